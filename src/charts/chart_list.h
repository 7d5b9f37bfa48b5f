// The list operations through which every chart build writes its rows.
#pragma once

#include <string>

#include "charts/chart_rows.h"

namespace spintallies {

struct ChartList {
    virtual ~ChartList() = default;
    // Removes every row.
    virtual void Clear() = 0;
    // Appends a row with its own text (the position) and its movement image.
    virtual void AddRow(const std::string& text, MovementImage image) = 0;
    // Sets cell `cell` (1-based, after the row's own text) of row `row` (1-based).
    virtual void SetCell(int row, int cell, const std::string& text) = 0;
    // Repaints the list at once. WriteChart calls it once after every count
    // level it finishes, also for levels that list nothing, so it may come many
    // times in a row with nothing in between; a list may skip a repaint when
    // nothing changed since the last one.
    virtual void Refresh() = 0;
};

// Writes the rows of a chart into a list that it does not clear: for each
// row the position as its text with its image, then its cells (tracks:
// Artist, Title, Album, plays; artists and albums: the name, plays). It
// repaints the list after every count level it finishes, from the highest
// count down to 1, but not after the level where the Entries cut falls.
void WriteChart(const Chart& chart, ChartList& list);

}  // namespace spintallies
