// A chart row's menu in the Windows window (ui/model/row_menu.h): a
// right-click on a row, or Shift+F10 and the menu key on the current row,
// open it; a right-click below the rows, or the keys with no current row,
// open the window's menu.
#pragma once

#include <windows.h>

namespace spintallies::win32 {

struct App;

// The list's NM_RCLICK: a right-click where the mouse was. On a row, that row
// is selected and its menu opens there; below the rows, the window's menu.
void OnListRightClick(App& app);

// Shift+F10 or the menu key: the current row, scrolled into view and
// selected, with its menu below it; with no current row the window's menu at
// the list's top-left corner.
void OpenMenuFromKeyboard(App& app);

}  // namespace spintallies::win32
