// frmAbout: the program's name and version and three links, modeless, built
// from the About box's table.

#include <windows.h>
#include <shellapi.h>

#include "app.h"
#include "dialog_window.h"
#include "gdi_owners.h"
#include "ui/model/about_box.h"
#include "window_state.h"

namespace spintallies::win32 {
namespace {

constexpr char kAboutClass[] = "SpinTalliesAbout";
constexpr int kFrameId = 10;
constexpr int kFirstLabelId = 11;  // + the label's index in kAboutLabels

// The dialog's own state, made when it opens and freed when it goes.
struct AboutWindow {
    App* app = nullptr;
    FontOwner titleFont;
    FontOwner plainFont;
};

const AboutLabel* LabelOf(int id) {
    const int index = id - kFirstLabelId;
    return index >= 0 && index < static_cast<int>(kAboutLabels.size()) ? &kAboutLabels[index] : nullptr;
}

const char* LinkTarget(int id) {
    const AboutLabel* label = LabelOf(id);
    return label ? label->target : nullptr;
}

HFONT MakeFont(int tenthsOfPoints, const char* face) {
    ScreenDc screen;
    const int height = -MulDiv(tenthsOfPoints, GetDeviceCaps(screen.get(), LOGPIXELSY), 720);
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

HWND Make(HWND parent, const char* cls, const char* text, DWORD style, const Place& p, int id, HFONT font) {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, p.x, p.y, p.width, p.height, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
}

void BuildControls(AboutWindow& w, HWND dlg) {
    w.titleFont.Reset(MakeFont(98, "MS Sans Serif"));
    w.plainFont.Reset(MakeFont(80, "MS Sans Serif"));
    Make(dlg, "BUTTON", "", BS_GROUPBOX, kAboutFramePlace, kFrameId, w.plainFont.get());
    for (size_t i = 0; i < kAboutLabels.size(); ++i) {
        const AboutLabel& l = kAboutLabels[i];
        Make(dlg, "STATIC", l.text, SS_LEFT | (l.target ? SS_NOTIFY : 0), l.place, kFirstLabelId + static_cast<int>(i),
             l.title ? w.titleFont.get() : w.plainFont.get());
    }
}

LRESULT CALLBACK AboutProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    AboutWindow* w = OwnedStateOf<AboutWindow, App>(hwnd, msg, lParam);
    if (!w) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        BuildControls(*w, hwnd);
        return 0;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, LinkTarget(id) ? RGB(0, 0, 255) : GetSysColor(COLOR_BTNTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR:
        if (LinkTarget(GetDlgCtrlID(reinterpret_cast<HWND>(wParam))) && w->app->handCursor) {
            SetCursor(w->app->handCursor.get());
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
        if (w->app->about == hwnd) w->app->about = nullptr;
        return 0;
    case WM_NCDESTROY:
        FreeOwnedState<AboutWindow>(hwnd);  // after its controls, which used its fonts, are gone
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterAboutClass(HINSTANCE instance) { return RegisterWindowClass(instance, AboutProc, kAboutClass); }

void ShowAboutDialog(App& app) {
    OpenDialog(app.about, app.instance, kAboutClass, kAboutTitle, kAboutWidth, kAboutHeight, WS_EX_DLGMODALFRAME, &app);
}

void CloseAboutDialog(App& app) {
    if (app.about) DestroyWindow(app.about);
    app.about = nullptr;
}

}  // namespace spintallies::win32
