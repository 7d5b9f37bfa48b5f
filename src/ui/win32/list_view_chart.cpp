#include "list_view_chart.h"

#include <commctrl.h>

namespace spintallies::win32 {

void ListViewChart::Clear() {
    if (prepare) prepare();
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    dirty = true;
}

void ListViewChart::AddRow(const std::string& text, MovementImage image) {
    if (prepare) prepare();
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    item.iSubItem = 0;
    item.pszText = const_cast<char*>(text.c_str());
    item.iImage = image == MovementImage::None ? I_IMAGENONE : static_cast<int>(image) - 1;
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    dirty = true;
}

void ListViewChart::SetCell(int row, int cell, const std::string& text) {
    LVITEMA item{};
    item.iSubItem = cell;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row - 1), reinterpret_cast<LPARAM>(&item));
    dirty = true;
}

void ListViewChart::Refresh() {
    // A build repaints after every count level, often with nothing new in
    // between; only a change is worth a repaint.
    if (!dirty) return;
    dirty = false;
    if (!IsWindowVisible(list)) return;
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
}

HWND ListHeader(HWND list) {
    return reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
}

void FlattenColumnHeaders(HWND list) {
    HWND header = ListHeader(list);
    if (!header) return;
    LONG style = GetWindowLongA(header, GWL_STYLE);
    style &= ~static_cast<LONG>(HDS_BUTTONS);
    SetWindowLongA(header, GWL_STYLE, style);
}

}  // namespace spintallies::win32
