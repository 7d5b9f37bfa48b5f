// What the program's windows share in their making: the window class, the
// modeless dialog centred on the screen, and the model's words as the
// system's wide characters.
#pragma once

#include <windows.h>

#include <string>

namespace spintallies::win32 {

// A window class with the arrow cursor and the dialog colour behind.
bool RegisterWindowClass(HINSTANCE instance, WNDPROC proc, const char* name);

// Shows the modeless dialog held in `open` and brings it forward; when none
// is open, first makes one of class `cls` whose inside is width x height,
// centred on the screen, passing `creation` to its window procedure.
void OpenDialog(HWND& open, HINSTANCE instance, const char* cls, const char* title, int width, int height,
                DWORD exStyle, void* creation);

// A UTF-8 text (the model's words, a file's name) as wide characters, and back.
std::wstring WideOf(const std::string& utf8);
std::string Utf8Of(const std::wstring& wide);

// A control's text, as UTF-8; whether a check box is ticked (none: not).
std::string TextOf(HWND control);
bool Ticked(HWND box);

}  // namespace spintallies::win32
