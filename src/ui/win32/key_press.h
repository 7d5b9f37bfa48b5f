// A Windows key message as the window model names keys (ui/model/keys.h).
#pragma once

#include <windows.h>

#include "ui/model/keys.h"

namespace spintallies::win32 {

// The key of a WM_KEYDOWN or WM_SYSKEYDOWN, with the shift keys held now.
inline KeyPress KeyPressOf(WPARAM virtualKey) {
    KeyPress press;
    switch (virtualKey) {
    case VK_F10: press.key = Key::F10; break;
    case VK_APPS: press.key = Key::Menu; break;
    case VK_RETURN: press.key = Key::Enter; break;
    case VK_SPACE: press.key = Key::Space; break;
    case VK_LEFT: press.key = Key::Left; break;
    case VK_RIGHT: press.key = Key::Right; break;
    case VK_HOME: press.key = Key::Home; break;
    case '1': case VK_NUMPAD1: press.key = Key::Digit1; break;
    case '2': case VK_NUMPAD2: press.key = Key::Digit2; break;
    case '3': case VK_NUMPAD3: press.key = Key::Digit3; break;
    case '4': case VK_NUMPAD4: press.key = Key::Digit4; break;
    case '5': case VK_NUMPAD5: press.key = Key::Digit5; break;
    case '6': case VK_NUMPAD6: press.key = Key::Digit6; break;
    case VK_DELETE: press.key = Key::Delete; break;
    default: press.key = Key::Other; break;
    }
    press.shift = GetKeyState(VK_SHIFT) < 0;
    press.ctrl = GetKeyState(VK_CONTROL) < 0;
    press.alt = GetKeyState(VK_MENU) < 0;
    return press;
}

// A key held down repeats its WM_KEYDOWN; only the first one acts.
inline bool IsRepeat(LPARAM lParam) { return (lParam & (LPARAM{1} << 30)) != 0; }

}  // namespace spintallies::win32
