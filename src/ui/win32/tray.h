// The tray: the icon, the small hidden window (picHook) that receives the
// shell's callbacks for it, and the pop-up menus: the icon's, the window's
// and a chart row's.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "gdi_owners.h"
#include "ui/model/menus.h"
#include "ui/model/row_menu.h"

namespace spintallies::win32 {

struct App;

struct Tray {
    HWND hook = nullptr;
    NOTIFYICONDATAW TrayIconData{};
    bool shown = false;  // the shell took the icon (a system without a tray does not)
    UINT taskbarCreatedMessage = 0;
    int TrayEventCode = 0;
    bool InTrayEvent = false;
    MenuOwner mnuPopup;  // the icon's menu
    MenuOwner mnuMain;   // the window's menu
};

// Puts a UTF-8 text into the icon's tip field (cut to its room); false when
// the field holds that text already.
bool SetTipText(NOTIFYICONDATAW& d, const char* utf8);

bool RegisterHookClass(HINSTANCE instance);
// picHook inside the main window, and both menus.
bool CreateTray(App& app);
void AddTrayIcon(App& app);
void RemoveTrayIcon(Tray& tray);
// A balloon beside the icon with a warning's sign, a UTF-8 text cut to its
// room; false when there is no icon to show it beside.
bool ShowTrayBalloon(Tray& tray, const char* utf8);
// The taskbar was restarted: the icon is gone with it, so it is added again.
bool OnTaskbarCreated(Tray& tray, UINT msg);

// The window's menu at the mouse, from a right-click on the surface.
void OpenWindowMenu(App& app);
// The window's menu at a place on the screen, from the keyboard.
void OpenWindowMenuAt(App& app, POINT at);
// The command of a menu item, when `id` is one.
bool MenuCommandOf(UINT id, MenuCommand& command);

// The menu of a row of the `kind` chart (ui/model/row_menu.h); the caller
// destroys it.
HMENU MakeRowMenu(ChartKind kind);
// Opens `menu` at `at` on the screen (its top-left corner there when
// `fromKeyboard`) and returns the identifier of the item chosen, 0 for none.
UINT ChooseFromMenu(App& app, HMENU menu, POINT at, bool fromKeyboard);
// The row command of a row menu's item, when `id` is one.
bool RowCommandOf(UINT id, RowCommand& command);

}  // namespace spintallies::win32
