#include "list_view_chart.h"

#include <commctrl.h>

#include "core/name_storage.h"

namespace spintallies::win32 {

void ListViewChart::Clear() {
    if (prepare) prepare();
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    dirty = true;
}

namespace {

// Names go to the list through the wide-character messages, so every letter
// shows, also those outside the system's code page.
std::wstring WideName(const std::string& stored) {
    const std::u16string wide = NameToUtf16(stored);
    return std::wstring(wide.begin(), wide.end());
}

}  // namespace

void ListViewChart::AddRow(const std::string& text, MovementImage image) {
    if (prepare) prepare();
    std::wstring wide = WideName(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.iSubItem = 0;
    item.pszText = wide.data();
    item.iImage = image == MovementImage::None ? I_IMAGENONE : static_cast<int>(image) - 1;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    dirty = true;
}

void ListViewChart::SetCell(int row, int cell, const std::string& text) {
    std::wstring wide = WideName(text);
    LVITEMW item{};
    item.iSubItem = cell;
    item.pszText = wide.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row - 1), reinterpret_cast<LPARAM>(&item));
    dirty = true;
}

void ListViewChart::Refresh() {
    // A build repaints after every count level, often with nothing new in
    // between; only a change is worth a repaint.
    if (!dirty) return;
    dirty = false;
    if (rowsChanged) rowsChanged();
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
