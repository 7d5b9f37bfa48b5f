// spintallies-traypoke: sends a running SpinTallies the tray callback the shell
// sends when the mouse acts on its icon, for checking the program by hand or in
// scripts without a taskbar.
//
// Usage: spintallies-traypoke [dblclick|leftdown|rightup|CODE]
// (default dblclick: the icon double-clicked, which shows the window).

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    UINT code = WM_LBUTTONDBLCLK;
    if (argc > 1) {
        if (!std::strcmp(argv[1], "dblclick")) code = WM_LBUTTONDBLCLK;
        else if (!std::strcmp(argv[1], "leftdown")) code = WM_LBUTTONDOWN;
        else if (!std::strcmp(argv[1], "rightup")) code = WM_RBUTTONUP;
        else code = static_cast<UINT>(std::strtoul(argv[1], nullptr, 0));
    }
    HWND main = FindWindowA("SpinTalliesMain", nullptr);
    HWND hook = main ? FindWindowExA(main, nullptr, "SpinTalliesHook", nullptr) : nullptr;
    if (!hook) {
        std::fprintf(stderr, "spintallies-traypoke: SpinTallies is not running\n");
        return 1;
    }
    // As the shell does: the callback message (a mouse move) with the icon's id
    // in wParam and the mouse event in lParam.
    PostMessageA(hook, WM_MOUSEMOVE, 1, static_cast<LPARAM>(code));
    return 0;
}
