// The tips of the chart window's controls: the six buttons and the column
// header, in UTF-8, naming what a click does and the key that does the same.
#pragma once

#include <string>

#include "ui/model/chart_view.h"

namespace spintallies {

// "Top tracks — Ctrl+1", "Top artists — Ctrl+2", "Top albums — Ctrl+3";
// "This week — Ctrl+4. Left and Right: earlier and later weeks; Alt+Home:
// back to this week", the month's likewise; "All time — Ctrl+6".
std::string ChartButtonTip(ChartButton button);

// The header's tip on a chart of `kind`: what a click on a column does there.
// Tracks: "Click Artist or Album for the top artists or albums"; artists and
// albums: "Click Pos to go back to the top tracks".
std::string ColumnHeaderTip(ChartKind kind);

// The window's title: "SpinTallies - " and the caption of the period on show.
std::string MainWindowTitle(const std::string& caption);

}  // namespace spintallies
