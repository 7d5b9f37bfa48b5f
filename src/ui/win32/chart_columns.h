// The chart list's columns, kept equal to the chart view's, fitted to the
// room the list has (ui/model/column_fit.h).
#pragma once

#include <windows.h>

#include <vector>

#include "chart_list_view.h"
#include "ui/model/chart_view.h"

namespace spintallies::win32 {

// How many columns the list has now.
int ColumnCount(HWND list);

// Makes the list's columns equal to `columns`: removed or appended at the
// end, then every caption and width set; then fits them (FitListColumns).
void SyncColumns(ChartListView& view, const std::vector<ChartColumn>& columns);

// Fits the columns on show to the list's width, less the vertical scroll
// bar when its rows need one: run when the rows or the columns change.
void FitListColumns(ChartListView& view);

}  // namespace spintallies::win32
