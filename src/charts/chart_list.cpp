/*
 * Writes a finished chart to a list, relying on rows sorted by falling plays. Cells are addressed
 * by chart position, so they land on their own rows only if the list was empty.
 */
#include "charts/chart_list.h"

#include "core/text.h"

namespace spintallies {

void WriteChart(const Chart& chart, ChartList& list) {
    if (chart.rows.empty()) return;
    int64_t level = chart.rows.front().plays;
    for (const ChartRow& row : chart.rows) {
        // Plays of 5, 5, 3 repaint twice before the third row and three times at the end.
        for (; level > row.plays; --level) list.Refresh();
        list.AddRow(ToDecimal(row.position), row.image);
        if (chart.kind == ChartKind::Tracks) {
            list.SetCell(row.position, 1, row.artist);
            list.SetCell(row.position, 2, row.title);
            list.SetCell(row.position, 3, row.album);
            list.SetCell(row.position, 4, ToDecimal(row.plays));
        } else {
            list.SetCell(row.position, 1, row.name);
            list.SetCell(row.position, 2, ToDecimal(row.plays));
        }
    }
    if (chart.cut) return;
    for (; level >= 1; --level) list.Refresh();
}

}  // namespace spintallies
