/*
 * Brings the list view's columns in line with the wanted ones, then narrows or widens them to the
 * room beside the rows. The wanted columns are remembered as given, before fitting, and each later
 * fit starts from them, so repeated fits do not build on one another's results. Windows messages
 * are sent only for what differs, which spares the list needless redrawing.
 */
#include "chart_columns.h"

#include <commctrl.h>

#include "list_view_chart.h"
#include "ui/model/column_fit.h"

namespace spintallies::win32 {
namespace {

// The width the columns have beside the rows: the list's inside, less the
// vertical scroll bar when there are more rows than show at once. Worked out
// from the list's size rather than from its scroll bars of the moment, which
// a horizontal bar shown for the columns themselves would mislead.
int RoomForColumns(const ChartListView& view) {
    RECT client{};
    GetClientRect(view.list, &client);
    const LONG style = GetWindowLongA(view.list, GWL_STYLE);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    // The client area leaves out scroll bars on show, so their size is added back: 283 inside plus
    // a bar of 17 gives 300 with or without the bar.
    const int width = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
    int height = client.bottom + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    if (view.header && IsWindowVisible(view.header)) {
        RECT header{};
        GetWindowRect(view.header, &header);
        // The header lies inside the list's client area and takes its height from the rows.
        height -= header.bottom - header.top;
    }
    const int rows = static_cast<int>(SendMessageW(view.list, LVM_GETITEMCOUNT, 0, 0));
    // Without a row there is none to measure, and no need of a vertical bar.
    if (rows == 0) return width;
    RECT row{};
    // The message reads from left which part of the row to measure, then overwrites the whole
    // rectangle.
    row.left = LVIR_BOUNDS;
    SendMessageW(view.list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    const int rowHeight = row.bottom - row.top;
    // With 20 rows of 14 pixels, 280 is more than a height of 270, so a width of 300 less a bar of
    // 17 leaves 283.
    return rowHeight > 0 && rows * rowHeight > height ? width - barWidth : width;
}

}  // namespace

int ColumnCount(HWND list) {
    HWND header = ListHeader(list);
    return header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

void SyncColumns(ChartListView& view, const std::vector<ChartColumn>& columns) {
    if (columns != view.shownColumns) {
        int count = ColumnCount(view.list);
        // Taken from the end, so the indexes of the columns that stay do not shift.
        while (count > static_cast<int>(columns.size())) {
            SendMessageA(view.list, LVM_DELETECOLUMN, static_cast<WPARAM>(count - 1), 0);
            --count;
        }
        for (size_t i = 0; i < columns.size(); ++i) {
            LVCOLUMNA col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
            col.fmt = LVCFMT_LEFT;
            col.cx = columns[i].width;
            col.pszText = const_cast<char*>(columns[i].caption.c_str());
            col.iSubItem = static_cast<int>(i);
            if (static_cast<int>(i) >= count) {
                SendMessageA(view.list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
                ++count;
            } else {
                // A column already there keeps its alignment and subitem; only caption and width
                // are renewed.
                col.mask = LVCF_TEXT | LVCF_WIDTH;
                SendMessageA(view.list, LVM_SETCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
            }
        }
        view.shownColumns = columns;
        if (view.header) InvalidateRect(view.header, nullptr, FALSE);
    }
    // Done even when the columns are unchanged, since the number of rows may have changed the need
    // for a scroll bar.
    FitListColumns(view);
}

void FitListColumns(ChartListView& view) {
    const std::vector<ChartColumn> fitted = FitColumns(view.shownColumns, RoomForColumns(view));
    bool changed = false;
    for (size_t i = 0; i < fitted.size(); ++i) {
        const auto c = static_cast<WPARAM>(i);
        if (SendMessageW(view.list, LVM_GETCOLUMNWIDTH, c, 0) != fitted[i].width) {
            SendMessageW(view.list, LVM_SETCOLUMNWIDTH, c, MAKELPARAM(fitted[i].width, 0));
            changed = true;
        }
    }
    if (changed && view.header) InvalidateRect(view.header, nullptr, FALSE);
}

}  // namespace spintallies::win32
