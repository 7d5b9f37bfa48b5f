// The chart list (ListView1): the list view with its flat, skin-coloured
// column header, its columns kept equal to the chart view's, and the
// movement pictures before the positions.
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
};

// The list at its place in `parent`, with `columns`. A click on a column
// (not on a divider) is posted to the parent as `columnClickMessage`.
bool CreateChartListView(ChartListView& view, HWND parent, HINSTANCE instance, UINT columnClickMessage,
                         const std::vector<ChartColumn>& columns);

// Makes the list's columns equal to `columns`: removed or appended at the
// end, then every caption and width set.
void SyncColumns(ChartListView& view, const std::vector<ChartColumn>& columns);

// The caption of a column, "" when there is none.
std::string ColumnCaption(const ChartListView& view, int column);

// Skin picture 1 behind the rows.
void SetListBackground(ChartListView& view, HINSTANCE instance);

}  // namespace spintallies::win32
