/*
 * Keeps two records side by side: a log of the calls with their arguments, and the rows a list
 * would hold after them. Each list method logs its event before it touches the rows, so even a
 * call that can't be applied appears in the log.
 */
#include "support/recording_chart_list.h"

namespace spintallies::testing {

namespace {

ChartEvent EventOf(ChartEvent::Kind kind) {
    ChartEvent e;
    e.kind = kind;
    return e;
}

}  // namespace

void RecordingChartList::Clear() {
    events.push_back(EventOf(ChartEvent::kClear));
    rows.clear();
    ++clears;
}

void RecordingChartList::AddRow(const std::string& text, MovementImage image) {
    ChartEvent e = EventOf(ChartEvent::kAddRow);
    e.text = text;
    e.image = image;
    events.push_back(e);
    rows.push_back({text, image, {}});
}

void RecordingChartList::SetCell(int row, int cell, const std::string& text) {
    ChartEvent e = EventOf(ChartEvent::kSetCell);
    e.row = row;
    e.cell = cell;
    e.text = text;
    events.push_back(e);
    // Valid rows run from 1 to the current row count, and cells start at 1 with no upper limit. A
    // bad call is noted in misuse and changes no row.
    if (row < 1 || static_cast<size_t>(row) > rows.size() || cell < 1) {
        misuse.push_back("SetCell(" + std::to_string(row) + ", " + std::to_string(cell) + ", \"" +
                         text + "\") with " + std::to_string(rows.size()) + " rows");
        return;
    }
    std::vector<std::string>& cells = rows[static_cast<size_t>(row) - 1].cells;
    // Cells grow on demand, so setting cell 3 first leaves cells 1 and 2 as empty strings.
    if (cells.size() < static_cast<size_t>(cell)) cells.resize(static_cast<size_t>(cell));
    cells[static_cast<size_t>(cell) - 1] = text;
}

void RecordingChartList::Refresh() {
    events.push_back(EventOf(ChartEvent::kRefresh));
    ++repaints;
    // Rows added after this point are not included until the next Refresh.
    rowsAtLastRepaint = rows.size();
}

// The rows stay, and so does rowsAtLastRepaint.
void RecordingChartList::Forget() {
    events.clear();
    clears = 0;
    repaints = 0;
    misuse.clear();
}

std::string DescribeRows(const std::vector<RecordedRow>& rows) {
    std::string out;
    for (const RecordedRow& r : rows) {
        out += r.text + " [" + std::to_string(static_cast<int>(r.image)) + "]";
        // The first cell follows a space and later ones a bar, so a row without cells ends right
        // after its image number.
        for (size_t i = 0; i < r.cells.size(); ++i) out += (i == 0 ? " " : " | ") + r.cells[i];
        out += "\n";
    }
    return out;
}

std::string DescribeEvents(const std::vector<ChartEvent>& events) {
    std::string out;
    for (const ChartEvent& e : events) {
        switch (e.kind) {
            case ChartEvent::kClear: out += "Clear\n"; break;
            case ChartEvent::kAddRow:
                out += "AddRow \"" + e.text + "\" image " + std::to_string(static_cast<int>(e.image)) + "\n";
                break;
            case ChartEvent::kSetCell:
                out += "SetCell " + std::to_string(e.row) + "," + std::to_string(e.cell) + " \"" +
                       e.text + "\"\n";
                break;
            case ChartEvent::kRefresh: out += "Refresh\n"; break;
        }
    }
    return out;
}

}  // namespace spintallies::testing
