// "Recent plays…": a modeless window listing the latest plays of the journal,
// newest first (a line above them when some are not listed), with "Remove
// this play" and Close. Delete and the row's menu (a right-click on a row,
// Shift+F10 or the menu key on the current row) remove too; each asks first,
// naming the play. What is listed, asked and told is
// ui/model/recent_plays.h's; the controls come from one table.

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "dialog_window.h"
#include "gdi_owners.h"
#include "key_press.h"
#include "ui/model/recent_plays.h"
#include "window_state.h"

namespace spintallies::win32 {
namespace {

constexpr char kPlaysClass[] = "SpinTalliesRecentPlays";
constexpr int kListWidth = 760;
// The list with a 12-pixel margin on either side: 760 + 24 = 784.
constexpr int kClientWidth = kListWidth + 24, kClientHeight = 452;

// Close carries IDCANCEL, the id IsDialogMessage sends for Escape, so a loop that uses it brings
// that key to the same WM_COMMAND case as the button.
enum : int { kNote = 100, kList, kRemoveButton, kCloseButton = IDCANCEL };
constexpr UINT kFirstPlayMenuId = 1201;  // + PlayCommand
// Windows knows a subclass by its procedure and id together, so ListProc must be removed with the
// same number it was set with.
constexpr UINT_PTR kListSubclass = 3;
// Posted by the list: Delete (wParam 0) or a key that opens the row's menu (1).
constexpr UINT kMsgListKey = WM_APP + 1;

// One row of the control table. Positions are in client pixels, and BuildControls adds WS_CHILD
// and WS_VISIBLE to the style.
struct ControlSpec {
    const wchar_t* cls;
    const char* text;  // UTF-8
    DWORD style;
    int x, y, w, h;
    int id;
};

constexpr int kMargin = 12, kNoteTop = 10, kListTop = 44, kListBottom = 404;

// The order here is the order of creation and so the Tab order: list, Remove, Close. Close starts
// at 12 + 760 - 75 = 697, which puts its right edge at 772, level with the list's.
const ControlSpec kControls[] = {
    {L"STATIC", "", SS_LEFT | SS_NOPREFIX, kMargin, kNoteTop, kListWidth, 30, kNote},
    {WC_LISTVIEWW, "", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, kMargin, kListTop,
     kListWidth, kListBottom - kListTop, kList},
    {L"BUTTON", kRemovePlayButton, BS_PUSHBUTTON | WS_TABSTOP, 12, 414, 130, 25, kRemoveButton},
    {L"BUTTON", kRecentPlaysClose, BS_PUSHBUTTON | WS_TABSTOP, 12 + kListWidth - 75, 414, 75, 25, kCloseButton},
};

// The window's own state, made when it opens and freed when it goes.
struct PlaysWindow {
    // Used without a null check, down to WM_DESTROY, so it must be set before the handlers run.
    App* app = nullptr;
    // Filled by BuildControls. They are child windows, so they go with the dialog and are not
    // destroyed by hand.
    HWND note = nullptr, list = nullptr, remove = nullptr;
    // Row r here is item r of the list control. A selected item number is looked up in this
    // vector, so the two must be refilled together, as ShowPlays does.
    std::vector<RecentPlayRow> rows;
};

HFONT DialogFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }  // a stock object: never freed

// The search starts at -1, before the first item, and gives -1 when nothing is selected. The list
// is single-selection, so the first hit is the only one.
int CurrentRow(const PlaysWindow& w) {
    return static_cast<int>(SendMessageW(w.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectRow(HWND list, int row) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// Shows these plays; the play current before stays current (RowToKeepCurrent).
void ShowPlays(PlaysWindow& w, const RecentPlays& plays) {
    // The selection and the play's id have to be read first: the lines below replace the rows and
    // empty the control, and both are lost then. With no usable selection an empty id and index 0
    // are passed on.
    const int was = CurrentRow(w);
    const bool had = was >= 0 && static_cast<size_t>(was) < w.rows.size();
    const std::string id = had ? w.rows[static_cast<size_t>(was)].id : std::string();
    const size_t index = had ? static_cast<size_t>(was) : 0;
    w.rows = plays.rows;
    // Drawing is off while the rows are replaced, so the list does not flicker through each
    // insert.
    SendMessageW(w.list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(w.list, LVM_DELETEALLITEMS, 0, 0);
    for (size_t r = 0; r < w.rows.size(); ++r) {
        for (size_t c = 0; c < kPlayColumnCount; ++c) {
            std::wstring text = WideOf(w.rows[r].cells[c]);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(r);
            item.iSubItem = static_cast<int>(c);
            item.pszText = text.data();
            // Column 0 creates the item and the later columns set texts on it, so it has to come
            // first. For row 2, c = 0 inserts item 2, and c = 1 then fills its second cell.
            SendMessageW(w.list, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
        }
    }
    if (!w.rows.empty()) SelectRow(w.list, static_cast<int>(RowToKeepCurrent(w.rows, id, index)));
    SendMessageW(w.list, WM_SETREDRAW, TRUE, 0);
    // Changes made while drawing was off left nothing to repaint, so the whole list is marked once
    // it is on again.
    InvalidateRect(w.list, nullptr, TRUE);
    SetWindowTextW(w.note, WideOf(plays.note).c_str());
    ShowWindow(w.note, plays.note.empty() ? SW_HIDE : SW_SHOW);
    // Without a line above it the list takes its room.
    const int top = plays.note.empty() ? kNoteTop : kListTop;
    // The bottom edge stays at 404. With a note the list runs from 44 and is 360 high; without one
    // it runs from 10 and is 394 high.
    SetWindowPos(w.list, nullptr, kMargin, top, kListWidth, kListBottom - top, SWP_NOZORDER | SWP_NOACTIVATE);
    EnableWindow(w.remove, !w.rows.empty());
}

// The current row's question; Yes takes the play off the counts, the chart is
// rebuilt at once and the list read again.
void AskToRemove(HWND dlg, PlaysWindow& w) {
    const int row = CurrentRow(w);
    if (row < 0 || static_cast<size_t>(row) >= w.rows.size()) return;
    // A copy, not a reference: the message box runs its own message loop, and a refresh during it
    // would replace w.rows.
    const RecentPlayRow play = w.rows[static_cast<size_t>(row)];
    if (MessageBoxW(dlg, WideOf(RemovePlayQuestion(play)).c_str(), WideOf(kRemovePlayQuestionTitle).c_str(),
                    MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    App& app = *w.app;
    // The play is named by its id, so the removal does not depend on the row it had when the
    // question was asked.
    const RemovedPlay removed = RemoveRecentPlay(app.state, play.id, app.clock.Today(), app.files);
    if (removed.countsChanged) {
        NoteSaveSucceeded(app.tickFailures);
        RefreshChart(app.state, app.list.chart);
        app.list.chart.Refresh();
    }
    // The list is read again whether or not the removal worked, and before any failure is told, so
    // it is already current behind that message.
    ShowPlays(w, ReadRecentPlays(app.state.data.folder, app.files));
    if (removed.failure) ShowFailure(dlg, *removed.failure);
}

// Both the Delete key and the row's menu end here. A new PlayCommand needs a case of its own, or
// choosing it does nothing.
void RunCommand(HWND dlg, PlaysWindow& w, PlayCommand command) {
    switch (command) {
    case PlayCommand::Remove: AskToRemove(dlg, w); break;
    }
}

// Below the current row, from the keys: its left end, under it.
POINT KeyboardPlace(const PlaysWindow& w) {
    RECT client{};
    GetClientRect(w.list, &client);
    int top = 0;  // the rows begin below the header
    const HWND header = reinterpret_cast<HWND>(SendMessageW(w.list, LVM_GETHEADER, 0, 0));
    if (header && IsWindowVisible(header)) {
        RECT r{};
        GetWindowRect(header, &r);
        // The list's client area includes the header, so its height is taken off before
        // KeyboardMenuPoint and added back after. Under a 24-pixel header, a row at y 60 is passed
        // as 36, and a returned y of 50 becomes 74.
        top = r.bottom - r.top;
    }
    std::optional<Place> row;
    const int current = CurrentRow(w);
    if (current >= 0) {
        RECT r{};
        // LVM_GETITEMRECT reads from the left field which part of the item is wanted, then
        // overwrites the whole rectangle with the answer.
        r.left = LVIR_BOUNDS;
        if (SendMessageW(w.list, LVM_GETITEMRECT, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(&r))) {
            row = Place{r.left, r.top - top, r.right - r.left, r.bottom - r.top};
        }
    }
    const Point at = KeyboardMenuPoint(row, client.right, client.bottom - top);
    POINT pt{at.x, at.y + top};
    ClientToScreen(w.list, &pt);
    return pt;
}

// The row's menu, where it was asked for.
void OpenMenu(HWND dlg, PlaysWindow& w, MenuAsked asked, int row, POINT at) {
    if (!PlayMenuOpens(asked) || row < 0) return;
    // The command acts on the selected row, not on a row number handed to it, so the row under the
    // mouse must be selected before the menu opens.
    SelectRow(w.list, row);
    const MenuOwner menu(CreatePopupMenu());
    for (const PlayMenuEntry& e : kPlayRowMenu) {
        AppendMenuW(menu.get(), MF_STRING, kFirstPlayMenuId + static_cast<UINT>(e.command), WideOf(e.caption).c_str());
    }
    const bool fromKeyboard = asked == MenuAsked::KeyOnCurrentRow;
    // TPM_RETURNCMD makes the choice the return value and TPM_NONOTIFY keeps menu messages from
    // the window, so these ids do not reach WM_COMMAND.
    const UINT flags =
        TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY | (fromKeyboard ? TPM_TOPALIGN : 0);
    // A popup menu closes on a click elsewhere only if its owner is the foreground window; the
    // empty message posted afterwards completes that known arrangement.
    SetForegroundWindow(dlg);
    const UINT id = static_cast<UINT>(TrackPopupMenu(menu.get(), flags, at.x, at.y, 0, dlg, nullptr));
    PostMessageA(dlg, WM_NULL, 0, 0);
    for (const PlayMenuEntry& e : kPlayRowMenu) {
        // A dismissed menu returns 0. The ids start at 1201, so 0 matches no entry and nothing
        // runs.
        if (id == kFirstPlayMenuId + static_cast<UINT>(e.command)) RunCommand(dlg, w, e.command);
    }
}

// The list's keys: Delete, and Shift+F10 or the menu key, go to the window.
LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (msg) {
    // F10 arrives as WM_SYSKEYDOWN, while Delete and the menu key arrive as WM_KEYDOWN, so both
    // messages are looked at.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const KeyPress press = KeyPressOf(wParam);
        if (PlayCommandOfKey(press)) {
            // Posted, not sent, so the list is done with the key before a question or menu opens.
            // The repeats of a held key are swallowed without posting, so one press asks once.
            if (!IsRepeat(lParam)) PostMessageA(GetParent(hwnd), kMsgListKey, 0, 0);
            return 0;
        }
        if (OpensWindowMenu(press)) {
            if (!IsRepeat(lParam)) PostMessageA(GetParent(hwnd), kMsgListKey, 1, 0);
            return 0;
        }
        break;
    }
    case WM_KEYUP:
        if (wParam == VK_APPS) return 0;  // the menu is open already
        break;
    case WM_SYSKEYUP:
        // A negative state means Shift is down. Only the release of Shift+F10 is swallowed; F10
        // alone goes on to the default handling.
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) return 0;
        break;
    case WM_NCDESTROY:
        // The subclass has to come off before the list window is gone. The message itself still
        // goes down the chain below.
        RemoveWindowSubclass(hwnd, ListProc, kListSubclass);
        break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

void BuildControls(PlaysWindow& w, HWND dlg) {
    for (const ControlSpec& c : kControls) {
        // For a child window the menu argument carries the control's id, which WM_COMMAND later
        // reports.
        HWND made = CreateWindowExW(0, c.cls, WideOf(c.text).c_str(), WS_CHILD | WS_VISIBLE | c.style, c.x, c.y, c.w,
                                    c.h, dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                    GetModuleHandleA(nullptr), nullptr);
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
        if (c.id == kNote) w.note = made;
        if (c.id == kList) w.list = made;
        if (c.id == kRemoveButton) w.remove = made;
    }
    SendMessageW(w.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // The columns must exist before ShowPlays fills the rows, since the cells after the first are
    // subitems shown under them.
    for (size_t c = 0; c < kPlayColumns.size(); ++c) {
        std::wstring caption = WideOf(kPlayColumns[c].caption);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = caption.data();
        column.cx = kPlayColumns[c].width;
        column.iSubItem = static_cast<int>(c);
        SendMessageW(w.list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
    SetWindowSubclass(w.list, ListProc, kListSubclass, 0);
}

LRESULT CALLBACK PlaysProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    PlaysWindow* w = OwnedStateOf<PlaysWindow, App>(hwnd, msg, lParam);
    if (!w) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        // This makes the controls only. The rows come from the RefreshPlaysDialog call that
        // follows in ShowRecentPlays.
        BuildControls(*w, hwnd);
        return 0;
    case WM_SETFOCUS:
        // The focus is handed to the list, because Delete and the menu keys are caught in its
        // ListProc.
        SetFocus(w->list);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kRemoveButton:
            AskToRemove(hwnd, *w);
            return 0;
        case kCloseButton:
            DestroyWindow(hwnd);
            return 0;
        default:
            break;
        }
        break;
    case kMsgListKey:
        if (wParam == 0) {
            // The posted message says only that a command key was pressed, so Delete is mapped to
            // its command again by the function ListProc used.
            if (const auto command = PlayCommandOfKey(KeyPress{Key::Delete})) RunCommand(hwnd, *w, *command);
        } else {
            // The current row is read when the message is handled, not when the key was pressed.
            // With none, row is -1 and OpenMenu returns at once.
            const int row = CurrentRow(*w);
            OpenMenu(hwnd, *w, row >= 0 ? MenuAsked::KeyOnCurrentRow : MenuAsked::KeyWithoutCurrentRow, row,
                     KeyboardPlace(*w));
        }
        return 0;
    case WM_NOTIFY: {
        const NMHDR* nm = reinterpret_cast<const NMHDR*>(lParam);
        if (nm->hwndFrom == w->list && nm->code == NM_RCLICK) {
            const DWORD pos = GetMessagePos();
            // The casts keep the sign: a monitor left of the primary one has negative x. A low
            // word of 0xFF38 is 65336 unsigned but -200 as a short.
            POINT at{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
            LVHITTESTINFO hit{};
            hit.pt = at;
            ScreenToClient(w->list, &hit.pt);
            int row = static_cast<int>(SendMessageW(w->list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
            if (!(hit.flags & LVHT_ONITEM)) row = -1;
            OpenMenu(hwnd, *w, row >= 0 ? MenuAsked::RightClickOnRow : MenuAsked::RightClickOnListSpace, row, at);
            return TRUE;  // handled: no WM_CONTEXTMENU after it
        }
        if (nm->hwndFrom == w->list && nm->code == LVN_ITEMCHANGED) {
            // The selection is asked for afresh because this notice also comes when a row loses
            // it; a click on empty space therefore disables Remove.
            EnableWindow(w->remove, CurrentRow(*w) >= 0);
            return 0;
        }
        break;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        // Cleared only if it still names this window, so a handle to another one is left alone.
        if (w->app->recentPlays == hwnd) w->app->recentPlays = nullptr;
        return 0;
    case WM_NCDESTROY:
        // Freed here and not in WM_DESTROY, because the child controls are still destroyed in
        // between and may send messages that use the state. Nothing below touches w.
        FreeOwnedState<PlaysWindow>(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterPlaysDialogClass(HINSTANCE instance) { return RegisterWindowClass(instance, PlaysProc, kPlaysClass); }

void ShowRecentPlays(App& app) {
    OpenDialog(app.recentPlays, app.instance, kPlaysClass, kRecentPlaysTitle, kClientWidth, kClientHeight,
               WS_EX_DLGMODALFRAME, &app);
    RefreshPlaysDialog(app);  // read afresh each time it is asked for
}

// Does nothing while the window is closed, so callers need not check.
void RefreshPlaysDialog(App& app) {
    if (!app.recentPlays) return;
    if (auto* w = reinterpret_cast<PlaysWindow*>(GetWindowLongPtrA(app.recentPlays, GWLP_USERDATA))) {
        ShowPlays(*w, ReadRecentPlays(app.state.data.folder, app.files));
    }
}

void ClosePlaysDialog(App& app) {
    // WM_DESTROY is handled before this call returns, so PlaysProc uses app during it.
    if (app.recentPlays) DestroyWindow(app.recentPlays);
    app.recentPlays = nullptr;
}

}  // namespace spintallies::win32
