// The chart list's row tip: when a cell of the row under the mouse shows cut,
// the whole row is shown below the pointer after the usual delay
// (ui/model/list_text.h's RowTip), until the mouse goes to another row.
#pragma once

#include <windows.h>

#include "chart_list_view.h"

namespace spintallies::win32 {

// The tip window, placed by hand and several lines long; view.tip stays null
// when it cannot be made (the list then shows no tips).
void CreateRowTip(ChartListView& view, HWND parent, HINSTANCE instance);

// Follows one of the list's messages for the tip: the mouse moving over the
// rows or leaving them, clicks, scrolling, keys and emptying hide or move it.
// True when the message was the tip's own (its timer) and is handled.
bool FollowRowTip(ChartListView& view, UINT msg, WPARAM wParam, LPARAM lParam);

// The list goes: its tip's timer with it.
void StopRowTip(ChartListView& view);

}  // namespace spintallies::win32
