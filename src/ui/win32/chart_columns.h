// The chart list's columns, kept equal to the chart view's.
#pragma once

#include <windows.h>

#include <vector>

#include "chart_list_view.h"
#include "ui/model/chart_view.h"

namespace spintallies::win32 {

// How many columns the list has now.
int ColumnCount(HWND list);

// Makes the list's columns equal to `columns`: removed or appended at the
// end, then every caption and width set.
void SyncColumns(ChartListView& view, const std::vector<ChartColumn>& columns);

}  // namespace spintallies::win32
