/*
 * Narrows one column, the widest, when the columns together exceed the room.
 */
#include "ui/model/column_fit.h"

namespace spintallies {

std::vector<ChartColumn> FitColumns(std::vector<ChartColumn> columns, int32_t room) {
    int32_t total = 0;
    size_t widest = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        total += columns[i].width;
        // With >= the later of two equal columns wins.
        if (columns[i].width >= columns[widest].width) widest = i;
    }
    const int32_t over = total - room;
    // The empty test guards the indexing below.
    if (over <= 0 || columns.empty()) return columns;
    if (columns[widest].width - over < kFittedColumnMinWidth) return columns;
    // Widths 36, 100, 142, 142, 28 make 448; in a room of 431 the second 142 becomes 125.
    columns[widest].width -= over;
    return columns;
}

}  // namespace spintallies
