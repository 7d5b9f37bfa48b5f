// A chart list for tests: it keeps what a real list would show and every call
// made to it, in order, so a test can check rows, cells, images, clears and
// repaints. It needs no test framework, so benchmarks can use it too.
#pragma once

#include <string>
#include <vector>

#include "charts/chart_list.h"

namespace spintallies::testing {

struct ChartEvent {
    enum Kind { kClear, kAddRow, kSetCell, kRefresh };
    Kind kind = kClear;
    int row = 0;       // SetCell: the row addressed (1-based)
    int cell = 0;      // SetCell: the cell addressed (1-based)
    MovementImage image = MovementImage::None;  // AddRow: the movement image
    std::string text;  // AddRow: the row's text; SetCell: the cell's text

    bool operator==(const ChartEvent&) const = default;
};

struct RecordedRow {
    std::string text;                // the row's own text (the position)
    MovementImage image = MovementImage::None;
    std::vector<std::string> cells;  // cells 1, 2, ... at [0], [1], ...

    bool operator==(const RecordedRow&) const = default;
};

struct RecordingChartList : ChartList {
    std::vector<ChartEvent> events;   // every call since the start (or Forget), in order
    std::vector<RecordedRow> rows;    // what the list holds now
    int clears = 0;                   // Clear calls
    int repaints = 0;                 // Refresh calls
    std::vector<std::string> misuse;  // calls naming a row or cell that does not exist

    void Clear() override;
    void AddRow(const std::string& text, MovementImage image) override;
    void SetCell(int row, int cell, const std::string& text) override;
    void Refresh() override;

    // Forgets the calls and counters but keeps the rows, so a test can watch
    // what one more action does to a list that already holds a chart.
    void Forget();

    // Rows the list held at its last repaint (what the user saw last).
    size_t rowsAtLastRepaint = 0;
};

// One line per row, "1 [4] abc | def | ghi | 3", for failure messages.
std::string DescribeRows(const std::vector<RecordedRow>& rows);
// One line per call, for failure messages.
std::string DescribeEvents(const std::vector<ChartEvent>& events);

}  // namespace spintallies::testing
