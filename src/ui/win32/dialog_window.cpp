/*
 * Makes the program's windows and carries text between their controls and the model. OpenDialog
 * needs its class registered beforehand. Text is UTF-8 on the model's side and UTF-16 on the
 * system's, converted through the core's name form.
 */
#include "dialog_window.h"

#include "core/name_storage.h"

namespace spintallies::win32 {

bool RegisterWindowClass(HINSTANCE instance, WNDPROC proc, const char* name) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = name;
    return RegisterClassExA(&wc) != 0;
}

void OpenDialog(HWND& open, HINSTANCE instance, const char* cls, const char* title, int width, int height,
                DWORD exStyle, void* creation) {
    // The caller's handle must be null again once its window is destroyed; nothing here clears it.
    if (!open) {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        RECT r{0, 0, width, height};
        // The frame grows outwards, leaving left and top negative, so the outer size is taken as
        // differences.
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
        const int w = r.right - r.left, h = r.bottom - r.top;
        const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
        open = CreateWindowExA(exStyle, cls, title, style, x, y, w, h, nullptr, nullptr, instance, creation);
        if (!open) return;
    }
    ShowWindow(open, SW_SHOW);
    SetForegroundWindow(open);
}

std::wstring WideOf(const std::string& utf8) {
    const std::u16string wide = NameToUtf16(NameFromUtf8(utf8));
    return std::wstring(wide.begin(), wide.end());
}

std::string Utf8Of(const std::wstring& wide) {
    return NameToUtf8(NameFromUtf16(std::u16string(wide.begin(), wide.end())));
}

std::string TextOf(HWND control) {
    const int n = GetWindowTextLengthW(control);
    // One place more for the closing NUL: "abc" gives n = 3, a buffer of 4, then cut back to 3.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(control, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return Utf8Of(s);
}

bool Ticked(HWND box) { return box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace spintallies::win32
