/*
 * Opens the right popup menu for a right-click or a menu key on the chart list and carries out the
 * choice. Both entry points work out a row, or -1 for none, and a screen position, and pass them
 * to OpenMenu, where MenuFor decides between the row's menu, the window's menu and none. For a
 * row, its texts are copied before the menu opens; row commands work from that copy, while window
 * commands are posted to the main window.
 */
#include "row_menu.h"

#include <commctrl.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "chart_rows.h"
#include "gdi_owners.h"
#include "ui/model/name_edit_dialog.h"
#include "ui/model/row_menu.h"

namespace spintallies::win32 {
namespace {

// One text for each shown column, in the same order, so cells[i] belongs to shownColumns[i]. The
// two must be taken together.
std::vector<std::string> RowCells(const ChartListView& view, int row) {
    std::vector<std::string> cells;
    for (size_t c = 0; c < view.shownColumns.size(); ++c) cells.push_back(CellText(view.list, row, static_cast<int>(c)));
    return cells;
}

void SelectRow(HWND list, int row) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// A UTF-8 text as the clipboard's Unicode text.
void PutOnClipboard(HWND owner, const std::string& utf8) {
    // Given -1 as the length, the count includes the closing null: "abc" gives 4, so 8 bytes are
    // allocated. Measuring comes first, so a failed conversion leaves the clipboard as it was.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (n <= 0 || !OpenClipboard(owner)) return;
    // This empties the clipboard and makes the window its owner, which has to happen before data
    // is set.
    EmptyClipboard();
    // The clipboard takes only movable memory, so the block is locked just while the text is
    // written.
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(n) * sizeof(wchar_t))) {
        if (auto* text = static_cast<wchar_t*>(GlobalLock(memory))) {
            MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text, n);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);  // the clipboard owns it otherwise
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void RunRowCommand(App& app, RowCommand command, const std::vector<ChartColumn>& columns,
                   const std::vector<std::string>& cells) {
    switch (command) {
    case RowCommand::Copy:
        PutOnClipboard(app.main, RowCopyText(columns, cells));
        break;
    case RowCommand::RenameArtist:
    case RowCommand::RenameAlbum:
    case RowCommand::RenameSong:
    case RowCommand::NeverCountArtist:
    case RowCommand::NeverCountAlbum:
        // The dialog gets the texts copied before the menu opened, not those of the row now at
        // that position.
        if (const std::optional<NameDialogKind> kind = NameDialogOf(command)) OpenNameDialog(app, *kind, columns, cells);
        break;
    }
}

// The menu for where it was asked for, at `at` on the screen.
void OpenMenu(App& app, MenuAsked asked, int row, POINT at) {
    const bool fromKeyboard = asked == MenuAsked::KeyOnCurrentRow || asked == MenuAsked::KeyWithoutCurrentRow;
    switch (MenuFor(asked)) {
    case PopupMenu::Row: {
        if (row < 0) return;
        SelectRow(app.list.list, row);
        // The row's texts as they are now: a tick may rebuild the list while the menu is open.
        const std::vector<ChartColumn> columns = app.list.shownColumns;
        const std::vector<std::string> cells = RowCells(app.list, row);
        const MenuOwner menu(MakeRowMenu(app.view.kindIndicator));
        const UINT id = ChooseFromMenu(app, menu.get(), at, fromKeyboard);
        RowCommand rowCommand;
        MenuCommand windowCommand;
        if (RowCommandOf(id, rowCommand)) {
            RunRowCommand(app, rowCommand, columns, cells);
        } else if (MenuCommandOf(id, windowCommand)) {
            // As the window's menu sends it, once this message is done with.
            PostMessageA(app.main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        }
        return;
    }
    case PopupMenu::Window:
        // From the keys the menu opens at the place worked out for it; after a click
        // OpenWindowMenu is given no position.
        if (fromKeyboard) {
            OpenWindowMenuAt(app, at);
        } else {
            OpenWindowMenu(app);
        }
        return;
    case PopupMenu::None:
        return;
    }
}

}  // namespace

void OnListRightClick(App& app) {
    const DWORD pos = GetMessagePos();
    // Signed, since screen coordinates are negative on a monitor left of or above the primary one.
    POINT at{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    POINT inList = at;
    ScreenToClient(app.list.list, &inList);
    const int row = RowAt(app.list.list, inList);
    OpenMenu(app, row >= 0 ? MenuAsked::RightClickOnRow : MenuAsked::RightClickOnListSpace, row, at);
}

void OpenMenuFromKeyboard(App& app) {
    // The current row is the focused one, which need not be selected; OpenMenu selects it.
    const int row = static_cast<int>(
        SendMessageW(app.list.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    // Scrolling must come before KeyboardMenuPlace is called, because it moves the row the menu is
    // placed by.
    if (row >= 0) SendMessageW(app.list.list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    OpenMenu(app, row >= 0 ? MenuAsked::KeyOnCurrentRow : MenuAsked::KeyWithoutCurrentRow, row,
             KeyboardMenuPlace(app.list));
}

}  // namespace spintallies::win32
