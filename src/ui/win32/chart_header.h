// The chart list's column header: flat and drawn in the skin's colours. Being
// flat it reports no clicks of its own, so it is watched here: a press and a
// release of the left, middle or right button on the same column (not on a
// divider) is posted to the list's parent.
#pragma once

#include <windows.h>

#include "chart_list_view.h"

namespace spintallies::win32 {

// Draws and watches the header of `view`'s list (view.header); a click on a
// column is posted as `columnClickMessage` with the column (0-based) as wParam.
void WatchChartHeader(ChartListView& view, UINT columnClickMessage);

}  // namespace spintallies::win32
