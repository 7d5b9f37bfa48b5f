#include "tray.h"

#include <cstring>
#include <string>

#include "app.h"
#include "dialog_window.h"
#include "ui/model/skin_layout.h"
#include "ui/model/tray_tip.h"
#include "window_state.h"

namespace spintallies::win32 {
namespace {

constexpr char kHookClass[] = "SpinTalliesHook";
constexpr UINT kFirstMenuId = 1001;     // + MenuCommand
constexpr UINT kFirstRowMenuId = 1101;  // + RowCommand, apart from the window's commands

// A UTF-8 caption as the wide-character calls take it.
std::wstring Wide(const char* utf8) {
    // The length -1 makes n count the closing NUL: the two bytes of "é" give n = 2, one character
    // and the NUL. When the conversion fails, n is 0 and the one-character string below shrinks to
    // an empty one.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
    wide.pop_back();  // the NUL counted in n
    return wide;
}

// The caller owns the menu returned; CreateTray hands each one to a MenuOwner.
template <size_t N>
HMENU MakeMenu(const std::array<MenuEntry, N>& entries) {
    HMENU menu = CreatePopupMenu();
    for (const MenuEntry& e : entries) {
        AppendMenuW(menu, MF_STRING, kFirstMenuId + static_cast<UINT>(e.command), Wide(e.caption).c_str());
    }
    return menu;
}

void OpenMenuAt(App& app, HMENU menu, UINT flags, POINT pt) {
    // Without the foreground, the menu would stay open when the user clicks elsewhere. The empty
    // message posted afterwards makes the window's queue turn once, so that the next menu does not
    // vanish as soon as it opens.
    SetForegroundWindow(app.main);
    // Without TPM_RETURNCMD the choice is not returned here but arrives at app.main as a
    // WM_COMMAND with the item's identifier.
    TrackPopupMenu(menu, flags, pt.x, pt.y, 0, app.main, nullptr);
    PostMessageA(app.main, WM_NULL, 0, 0);
}

void OpenMenuAtCursor(App& app, HMENU menu, UINT flags) {
    POINT pt;
    GetCursorPos(&pt);
    OpenMenuAt(app, menu, flags, pt);
}

void TrayCallback(App& app, int code) {
    Tray& tray = app.tray;
    tray.TrayEventCode = code;
    // An open menu runs its own message loop, so callbacks can come in before the first has
    // finished. They are dropped here, which keeps a second menu from opening over the first.
    if (tray.InTrayEvent) return;
    tray.InTrayEvent = true;
    switch (tray.TrayEventCode) {
    case WM_LBUTTONDOWN:  // 0x201
        tray.TrayIconData.hIcon = app.smallIcon ? app.smallIcon.get() : app.icon.get();
        Shell_NotifyIconW(NIM_MODIFY, &tray.TrayIconData);
        break;
    case WM_LBUTTONDBLCLK:  // 0x203
        ShowFromTray(app);
        break;
    case WM_RBUTTONUP:  // 0x205
        OpenMenuAtCursor(app, tray.mnuPopup.get(), TPM_RIGHTBUTTON);
        break;
    default:
        break;
    }
    tray.InTrayEvent = false;
}

LRESULT CALLBACK HookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // CreateTray passes the App as the creation argument; messages before WM_NCCREATE find none
    // and take the default path.
    App* app = StateOf<App>(hwnd, msg, lParam);
    if (app && msg == WM_MOUSEMOVE) {
        // A shell may send its callbacks rather than post them, and a sent one
        // can then arrive while this thread waits inside a shell call of its
        // own (the left press's NIM_MODIFY, say). It waits in the queue like a
        // posted one, so the events of a double-click are decoded in order.
        if (InSendMessageEx(nullptr) != ISMEX_NOSEND) {
            PostMessageA(hwnd, msg, wParam, lParam);
            return 0;
        }
        // The shell's callback: the mouse event over the icon stands in lParam,
        // where a mouse move has its horizontal position.
        TrayCallback(*app, static_cast<int>(static_cast<short>(LOWORD(lParam))));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool SetTipText(NOTIFYICONDATAW& d, const char* utf8) {
    std::wstring tip = Wide(utf8);
    constexpr size_t kRoom = sizeof d.szTip / sizeof d.szTip[0] - 1;
    static_assert(kRoom >= kTrayTipLimit);
    // One place of the field is kept for the NUL: with 128 places, a longer tip is cut to 127
    // UTF-16 units.
    if (tip.size() > kRoom) tip.resize(kRoom);
    if (tip == d.szTip) return false;
    // Only the record changes here; the shell shows the new tip once it is given the record again.
    std::memset(d.szTip, 0, sizeof d.szTip);
    std::memcpy(d.szTip, tip.c_str(), tip.size() * sizeof(wchar_t));
    return true;
}

bool RegisterHookClass(HINSTANCE instance) { return RegisterWindowClass(instance, HookProc, kHookClass); }

bool CreateTray(App& app) {
    Tray& tray = app.tray;
    const Place& p = kTrayHookPlace;
    tray.hook = CreateWindowExA(0, kHookClass, "", WS_CHILD | WS_VISIBLE, p.x, p.y, p.width, p.height, app.main,
                                nullptr, app.instance, &app);
    // On failure neither menu has been made and the taskbar message stays 0.
    if (!tray.hook) return false;
    tray.mnuPopup.Reset(MakeMenu(kTrayMenu));
    // FALSE says that the item is named by its identifier, not by its position.
    SetMenuDefaultItem(tray.mnuPopup.get(), kFirstMenuId + static_cast<UINT>(kTrayMenuDefault), FALSE);
    tray.mnuMain.Reset(MakeMenu(kWindowMenu));
    tray.taskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
    return true;
}

void AddTrayIcon(App& app) {
    NOTIFYICONDATAW& d = app.tray.TrayIconData;
    std::memset(&d, 0, sizeof(d));
    // The record's second form (Windows 2000 and later): a tip of up to 127
    // characters (kTrayTipLimit), in wide characters so names in every script show.
    d.cbSize = NOTIFYICONDATAW_V2_SIZE;
    d.hWnd = app.tray.hook;
    d.uID = 1;
    d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    d.uCallbackMessage = WM_MOUSEMOVE;
    d.hIcon = app.smallIcon ? app.smallIcon.get() : app.icon.get();
    SetTipText(d, "SpinTallies");
    app.tray.shown = Shell_NotifyIconW(NIM_ADD, &d) != FALSE;
}

void RemoveTrayIcon(Tray& tray) {
    if (tray.TrayIconData.cbSize) Shell_NotifyIconW(NIM_DELETE, &tray.TrayIconData);
    tray.shown = false;
}

bool ShowTrayBalloon(Tray& tray, const char* utf8) {
    if (!tray.shown) return false;
    // A copy of the icon's record: the balloon's flag must not go with the
    // tip's later changes, or each of them would show the balloon again.
    NOTIFYICONDATAW d = tray.TrayIconData;
    d.uFlags = NIF_INFO;
    std::wstring text = Wide(utf8);
    constexpr size_t kRoom = sizeof d.szInfo / sizeof d.szInfo[0] - 1;
    if (text.size() > kRoom) text.resize(kRoom);
    std::memset(d.szInfo, 0, sizeof d.szInfo);
    std::memcpy(d.szInfo, text.c_str(), text.size() * sizeof(wchar_t));
    std::memset(d.szInfoTitle, 0, sizeof d.szInfoTitle);
    std::memcpy(d.szInfoTitle, L"SpinTallies", sizeof L"SpinTallies");
    d.dwInfoFlags = NIIF_WARNING;
    d.uTimeout = 10000;  // ms, the shortest; newer systems take the user's setting instead
    return Shell_NotifyIconW(NIM_MODIFY, &d) != FALSE;
}

bool OnTaskbarCreated(Tray& tray, UINT msg) {
    if (!tray.taskbarCreatedMessage || msg != tray.taskbarCreatedMessage) return false;
    tray.shown = Shell_NotifyIconW(NIM_ADD, &tray.TrayIconData) != FALSE;
    return true;
}

void OpenWindowMenu(App& app) { OpenMenuAtCursor(app, app.tray.mnuMain.get(), TPM_LEFTALIGN | TPM_LEFTBUTTON); }

void OpenWindowMenuAt(App& app, POINT at) {
    OpenMenuAt(app, app.tray.mnuMain.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at);
}

bool MenuCommandOf(UINT id, MenuCommand& command) {
    // Both ends are included, and `command` is left untouched on false. Identifier 1003 gives the
    // command with value 2.
    if (id < kFirstMenuId || id > kFirstMenuId + static_cast<UINT>(kLastMenuCommand)) return false;
    command = static_cast<MenuCommand>(id - kFirstMenuId);
    return true;
}

HMENU MakeRowMenu(ChartKind kind) {
    // Keeps the two ranges apart, as one row menu holds items of both: window commands may reach
    // value 99 (identifier 1100) before they meet the rows at 1101.
    static_assert(kFirstMenuId + static_cast<UINT>(kLastMenuCommand) < kFirstRowMenuId);
    HMENU menu = CreatePopupMenu();
    for (const PopupItem& item : RowMenu(kind)) {
        switch (item.kind) {
        case PopupItemKind::Row:
            AppendMenuW(menu, MF_STRING, kFirstRowMenuId + static_cast<UINT>(item.row), Wide(item.caption).c_str());
            break;
        case PopupItemKind::Separator:
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            break;
        case PopupItemKind::Window:
            AppendMenuW(menu, MF_STRING, kFirstMenuId + static_cast<UINT>(item.window), Wide(item.caption).c_str());
            break;
        }
    }
    return menu;
}

UINT ChooseFromMenu(App& app, HMENU menu, POINT at, bool fromKeyboard) {
    const UINT flags = TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY | (fromKeyboard ? TPM_TOPALIGN : 0);
    SetForegroundWindow(app.main);
    // TPM_RETURNCMD brings the identifier back here, and TPM_NONOTIFY keeps the menu from sending
    // messages to app.main. As identifiers start at 1001, 0 can stand for no choice.
    const UINT id = static_cast<UINT>(TrackPopupMenu(menu, flags, at.x, at.y, 0, app.main, nullptr));
    PostMessageA(app.main, WM_NULL, 0, 0);
    return id;
}

bool RowCommandOf(UINT id, RowCommand& command) {
    if (id < kFirstRowMenuId || id > kFirstRowMenuId + static_cast<UINT>(kLastRowCommand)) return false;
    command = static_cast<RowCommand>(id - kFirstRowMenuId);
    return true;
}

}  // namespace spintallies::win32
