// frmAbout: the program's name and version and three links, modeless.

#include <windows.h>
#include <shellapi.h>

#include "core/version.h"
#include "ui/model/about_links.h"
#include "app.h"

namespace spintallies::win32 {
namespace {

constexpr char kAboutClass[] = "SpinTalliesAbout";
constexpr int kClientWidth = 255, kClientHeight = 135;

enum : int { kLabel2 = 10, kFrame1, kLabel7, kLabel1, kLabel6, kLabel3, kLabel4, kLabel5 };

HFONT g_titleFont = nullptr;
HFONT g_plainFont = nullptr;

bool IsLink(int id) { return id == kLabel1 || id == kLabel6 || id == kLabel4; }

const char* LinkTarget(int id) {
    switch (id) {
    case kLabel1: return kAboutWebsite;
    case kLabel6: return kAboutEmail;
    case kLabel4: return kAboutThankedEmail;
    default: return nullptr;
    }
}

HFONT MakeFont(int tenthsOfPoints, const char* face) {
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(tenthsOfPoints, GetDeviceCaps(screen, LOGPIXELSY), 720);
    ReleaseDC(nullptr, screen);
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

HWND Make(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
          HFONT font) {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
}

void BuildControls(HWND dlg) {
    if (!g_titleFont) g_titleFont = MakeFont(98, "MS Sans Serif");
    if (!g_plainFont) g_plainFont = MakeFont(80, "MS Sans Serif");
    Make(dlg, "STATIC", "SpinTallies Winamp Plugin", SS_LEFT, 42, 8, 176, 17, kLabel2, g_titleFont);
    Make(dlg, "BUTTON", "", BS_GROUPBOX, 8, 24, 241, 81, kFrame1, g_plainFont);
    // The frame's labels, placed relative to the frame at (8, 24).
    Make(dlg, "STATIC", kVersionLine, SS_LEFT, 8 + 16, 24 + 32, 89, 17, kLabel7, g_plainFont);
    Make(dlg, "STATIC", "SpinTallies Website", SS_LEFT | SS_NOTIFY, 8 + 120, 24 + 24, 105, 17, kLabel1, g_plainFont);
    Make(dlg, "STATIC", "SpinTallies E-mail", SS_LEFT | SS_NOTIFY, 8 + 123, 24 + 48, 94, 17, kLabel6, g_plainFont);
    Make(dlg, "STATIC", "Thanks to", SS_LEFT, 8, 112, 57, 17, kLabel3, g_plainFont);
    Make(dlg, "STATIC", kAboutThankedName, SS_LEFT | SS_NOTIFY, 60, 112, 33, 17, kLabel4, g_plainFont);
    Make(dlg, "STATIC", kAboutHostLine, SS_LEFT, 96, 112, 153, 17, kLabel5, g_plainFont);
}

LRESULT CALLBACK AboutProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    App& app = TheApp();
    switch (msg) {
    case WM_CREATE:
        BuildControls(hwnd);
        return 0;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, IsLink(id) ? RGB(0, 0, 255) : GetSysColor(COLOR_BTNTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR:
        if (IsLink(GetDlgCtrlID(reinterpret_cast<HWND>(wParam))) && app.handCursor) {
            SetCursor(app.handCursor);
            return TRUE;
        }
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == STN_CLICKED || HIWORD(wParam) == STN_DBLCLK) {
            if (const char* target = LinkTarget(LOWORD(wParam))) {
                ShellExecuteA(nullptr, nullptr, target, nullptr, nullptr, SW_SHOWMAXIMIZED);
            }
            return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(hwnd);
            return 0;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        if (app.about == hwnd) app.about = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void ShowAboutDialog(App& app) {
    if (app.about) {
        ShowWindow(app.about, SW_SHOW);
        SetForegroundWindow(app.about);
        return;
    }
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = AboutProc;
        wc.hInstance = app.instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = kAboutClass;
        registered = RegisterClassExA(&wc) != 0;
    }
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    RECT r{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    app.about = CreateWindowExA(exStyle, kAboutClass, "About...", style, x, y, w, h, nullptr, nullptr,
                                app.instance, nullptr);
    if (!app.about) return;
    ShowWindow(app.about, SW_SHOW);
    SetForegroundWindow(app.about);
}

void CloseAboutDialog(App& app) {
    if (app.about) DestroyWindow(app.about);
    app.about = nullptr;
}

}  // namespace spintallies::win32
