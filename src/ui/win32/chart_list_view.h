// The chart list: the list view in its place on the skin, with what it is
// made of: the flat header (chart_header.h), the columns kept equal to the
// chart view's (chart_columns.h), the owner-drawn rows with their movement
// pictures (chart_rows.h) and the row tip (chart_row_tip.h). This file makes
// the list and routes its own messages.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "gdi_owners.h"
#include "list_view_chart.h"
#include "ui/model/chart_view.h"

namespace spintallies::win32 {

struct ChartListView {
    HWND list = nullptr;
    HWND header = nullptr;
    ListViewChart chart;
    std::vector<ChartColumn> shownColumns;  // the list's columns as last set
    FontOwner font;                          // Arial bold 6.75 pt, rows and header
    ImageListOwner movementPictures;         // imlSmallIcons
    int pressedHeaderItem = -1;              // a header column held down
    HWND tip = nullptr;                      // the rows' tip, placed by hand
    int tipRow = -1;                         // the row under the mouse (its tip shown or due)
    bool watchingLeave = false;              // the list hears when the mouse leaves it
    UINT keyboardMenuMessage = 0;            // posted to the parent for Shift+F10 and the menu key
};

// The list at its place in `parent`, with `columns`. A click on a column
// (not on a divider) is posted to the parent as `columnClickMessage`; a key
// that opens a menu as `keyboardMenuMessage`. The parent hands
// the list's WM_DRAWITEM to DrawChartRow (chart_rows.h).
bool CreateChartListView(ChartListView& view, HWND parent, HINSTANCE instance, UINT columnClickMessage,
                         UINT keyboardMenuMessage, const std::vector<ChartColumn>& columns);

// The row at a point of the list's client area, -1 when none.
int RowAt(HWND list, POINT pt);

// Where a menu opens when a key opens it, on the screen: below the current
// row when it shows, at the list's top-left corner otherwise.
POINT KeyboardMenuPlace(const ChartListView& view);

// Skin picture 1 behind the rows.
void SetListBackground(ChartListView& view, HINSTANCE instance);

}  // namespace spintallies::win32
