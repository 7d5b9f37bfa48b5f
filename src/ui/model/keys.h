// What the keyboard and a link's clicks do in both windows. Keys not named
// here (Up, Down, Page Up, Page Down, Home, End, Tab, Escape) are the lists'
// and dialogs' own.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/model/skin_layout.h"

namespace spintallies {

// The keys the windows act on themselves.
enum class Key : int { Other = 0, F10, Menu, Enter, Space, Left, Right, Home, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Delete };

struct KeyPress {
    Key key = Key::Other;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Shift+F10 and the menu key open a menu, as in any list: the current row's
// or the window's (ui/model/row_menu.h); with Ctrl or Alt held they do
// nothing here.
bool OpensWindowMenu(const KeyPress& press);

// Enter and Space open the About link that has the focus; with Ctrl or Alt
// held they do nothing here.
bool OpensLink(const KeyPress& press);

// The chart window's keys (the list's and the window's alike): Ctrl+1, 2, 3
// the top tracks, artists, albums; Ctrl+4, 5, 6 the week, month, all time;
// Left (or Alt+Left) the week or month before, Right (or Alt+Right) the one
// after, Alt+Home back to the current one. Home alone stays the list's (its
// first row). With Shift held, or other modifiers than these, none.
std::optional<ChartCommand> ChartCommandOf(const KeyPress& press);

// The key of a command as a tip names it: "Ctrl+2", "Left", "Alt+Home".
const char* KeyNameOf(ChartCommand command);

struct Point {
    int32_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// Where the menu opens when a key opens it, in the list's own
// coordinates: at the left end of the current row, just below it, when that
// row shows whole in a list `listWidth` x `listHeight`; at the list's
// top-left corner otherwise.
Point KeyboardMenuPoint(const std::optional<Place>& currentRow, int32_t listWidth, int32_t listHeight);

// The mouse on an About link: one click opens it once. A click is a press of
// the left button and its release over the link; a double-click is the
// first click and a second press that the window reports as a double-click,
// which (with its release) opens nothing more.
enum class LinkMouse : int { Press = 0, DoublePress, ReleaseOver, ReleaseOff };

struct LinkClick {
    bool armed = false;  // a single press waits for its release
};

// True when the event opens the link.
bool OnLinkMouse(LinkClick& click, LinkMouse event);

}  // namespace spintallies
