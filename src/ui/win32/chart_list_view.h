// The chart list (ListView1): the list view with its flat, skin-coloured
// column header, its columns kept equal to the chart view's, and the
// movement pictures before the positions. Its rows are drawn here: a name too
// long for its column is cut with "…" between two letters, and the row's tip
// then shows the whole row (ui/model/list_text.h).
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
// that opens the window's menu as `keyboardMenuMessage`. The parent hands
// the list's WM_DRAWITEM to DrawChartRow.
bool CreateChartListView(ChartListView& view, HWND parent, HINSTANCE instance, UINT columnClickMessage,
                         UINT keyboardMenuMessage, const std::vector<ChartColumn>& columns);

// Draws one row of the list: movement picture, cells, selection and focus.
void DrawChartRow(const ChartListView& view, const DRAWITEMSTRUCT& item);

// Where the window's menu opens when a key opens it, on the screen: below the
// current row when it shows, at the list's top-left corner otherwise.
POINT KeyboardMenuPlace(const ChartListView& view);

// Makes the list's columns equal to `columns`: removed or appended at the
// end, then every caption and width set.
void SyncColumns(ChartListView& view, const std::vector<ChartColumn>& columns);

// Skin picture 1 behind the rows.
void SetListBackground(ChartListView& view, HINSTANCE instance);

}  // namespace spintallies::win32
