#include "chart_columns.h"

#include <commctrl.h>

#include "list_view_chart.h"

namespace spintallies::win32 {

int ColumnCount(HWND list) {
    HWND header = ListHeader(list);
    return header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

void SyncColumns(ChartListView& view, const std::vector<ChartColumn>& columns) {
    if (columns == view.shownColumns) return;
    int count = ColumnCount(view.list);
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
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            SendMessageA(view.list, LVM_SETCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
        }
    }
    view.shownColumns = columns;
    if (view.header) InvalidateRect(view.header, nullptr, FALSE);
}

}  // namespace spintallies::win32
