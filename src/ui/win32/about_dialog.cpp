// The About dialog: the program's name and version and links to the README
// and the licence beside the program, modeless, built from the About box's
// table (a link whose file is not there is left out). A link opens its target once per click (a
// double-click too); Tab goes from link to link, Enter or Space opens the
// one with the focus, and Escape closes the dialog.

#include <windows.h>
#include <shellapi.h>

#include <array>
#include <string>

#include "app.h"
#include "dialog_window.h"
#include "gdi_owners.h"
#include "key_press.h"
#include "ui/model/about_box.h"
#include "ui/model/keys.h"
#include "window_state.h"

namespace spintallies::win32 {
namespace {

constexpr char kAboutClass[] = "SpinTalliesAbout";
constexpr char kLinkClass[] = "SpinTalliesLink";
constexpr int kFrameId = 10;
constexpr int kFirstLabelId = 11;  // + the label's index in kWinampAboutLabels

// The dialog's own state, made when it opens and freed when it goes.
struct AboutWindow {
    App* app = nullptr;
    FontOwner titleFont;
    FontOwner plainFont;
    HWND focus = nullptr;  // the link that had the focus when the dialog was left
    // What each label opens, by its index in the table; "" for none.
    std::array<std::string, kWinampAboutLabels.size()> targets;
};

// A link's window keeps its font and its click in its extra bytes.
constexpr int kLinkFontSlot = 0;
constexpr int kLinkArmedSlot = sizeof(LONG_PTR);
constexpr int kLinkExtraBytes = 2 * sizeof(LONG_PTR);

const std::string* LinkTarget(const AboutWindow& w, int id) {
    const int index = id - kFirstLabelId;
    if (index < 0 || index >= static_cast<int>(w.targets.size()) || w.targets[index].empty()) return nullptr;
    return &w.targets[index];
}

// The file a label opens, beside the program; "" when it is not there.
std::string TargetOf(const App& app, AboutDocument document) {
    const auto found = FindAboutDocument(AboutDocumentPlaces(document, PlayerHost::Winamp, app.state.data.folder, ""),
                                         [](const std::string& path) {
                                             const DWORD a = GetFileAttributesA(path.c_str());
                                             return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
                                         });
    return found.value_or("");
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
    for (size_t i = 0; i < kWinampAboutLabels.size(); ++i) {
        const AboutLabel& l = kWinampAboutLabels[i];
        const int id = kFirstLabelId + static_cast<int>(i);
        HFONT font = l.title ? w.titleFont.get() : w.plainFont.get();
        if (l.opens != AboutDocument::None) {
            w.targets[i] = TargetOf(*w.app, l.opens);
            if (!w.targets[i].empty()) Make(dlg, kLinkClass, l.text, WS_TABSTOP, l.place, id, font);
        } else {
            Make(dlg, "STATIC", l.text, SS_LEFT, l.place, id, font);
        }
    }
}

// The first link in the tab order.
HWND FirstLink(HWND dlg) { return GetNextDlgTabItem(dlg, nullptr, FALSE); }

// Tells the dialog that the link was worked, as a static control tells a click.
void OpenLink(HWND link) {
    SendMessageA(GetParent(link), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(link), STN_CLICKED),
                 reinterpret_cast<LPARAM>(link));
}

// A mouse event on the link, with the click it continues.
void OnMouse(HWND link, LinkMouse event) {
    LinkClick click{GetWindowLongPtrA(link, kLinkArmedSlot) != 0};
    const bool opens = OnLinkMouse(click, event);
    SetWindowLongPtrA(link, kLinkArmedSlot, click.armed ? 1 : 0);
    if (opens) OpenLink(link);
}

// Blue text on the dialog's colour; a dotted frame around it while it has the focus.
void PaintLink(HWND link) {
    PaintDc paint(link);
    RECT client;
    GetClientRect(link, &client);
    FillRect(paint.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
    char text[128] = {};
    GetWindowTextA(link, text, sizeof(text));
    Selected font(paint.get(), reinterpret_cast<HFONT>(GetWindowLongPtrA(link, kLinkFontSlot)));
    SetBkMode(paint.get(), TRANSPARENT);
    SetTextColor(paint.get(), RGB(0, 0, 255));
    const UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
    DrawTextA(paint.get(), text, -1, &client, format);
    if (GetFocus() == link) {
        RECT around = client;
        DrawTextA(paint.get(), text, -1, &around, format | DT_CALCRECT);
        InflateRect(&around, 1, 0);
        IntersectRect(&around, &around, &client);
        DrawFocusRect(paint.get(), &around);
    }
}

LRESULT CALLBACK LinkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFONT:
        SetWindowLongPtrA(hwnd, kLinkFontSlot, static_cast<LONG_PTR>(wParam));
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrA(hwnd, kLinkFontSlot);
    case WM_PAINT:
        PaintLink(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE: {
        // Enter comes to the link rather than to the dialog's default button.
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) return DLGC_WANTMESSAGE;
        return 0;
    }
    case WM_KEYDOWN:
        if (OpensLink(KeyPressOf(wParam))) {
            if (!IsRepeat(lParam)) OpenLink(hwnd);  // a key held down opens it once
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        SetCapture(hwnd);
        OnMouse(hwnd, LinkMouse::Press);
        return 0;
    case WM_LBUTTONDBLCLK:
        SetCapture(hwnd);
        OnMouse(hwnd, LinkMouse::DoublePress);
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() == hwnd) ReleaseCapture();
        RECT client;
        GetClientRect(hwnd, &client);
        const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        OnMouse(hwnd, PtInRect(&client, pt) ? LinkMouse::ReleaseOver : LinkMouse::ReleaseOff);
        return 0;
    }
    case WM_SETCURSOR: {
        const auto* w = reinterpret_cast<const AboutWindow*>(GetWindowLongPtrA(GetParent(hwnd), GWLP_USERDATA));
        if (w && w->app && w->app->handCursor) {
            SetCursor(w->app->handCursor.get());
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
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
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
        // Leaving the dialog, it notes the link with the focus; coming back, it
        // gives it the focus again (the first link the first time).
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && GetParent(focus) == hwnd) w->focus = focus;
        }
        break;  // activated, the window takes the focus and hands it on below
    case WM_SETFOCUS:
        SetFocus(w->focus ? w->focus : FirstLink(hwnd));
        return 0;
    case WM_COMMAND:
        // Escape comes as IDCANCEL with a notification code of 0, which is
        // also STN_CLICKED: it is looked at before the links.
        if (LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(hwnd);
            return 0;
        }
        if (HIWORD(wParam) == STN_CLICKED) {
            if (const std::string* target = LinkTarget(*w, LOWORD(wParam))) {
                ShellExecuteA(nullptr, nullptr, target->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            }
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

bool RegisterAboutClass(HINSTANCE instance) {
    WNDCLASSEXA link{};
    link.cbSize = sizeof(link);
    link.style = CS_DBLCLKS;  // the second press of a double-click tells itself apart
    link.lpfnWndProc = LinkProc;
    link.cbWndExtra = kLinkExtraBytes;
    link.hInstance = instance;
    link.hCursor = LoadCursor(nullptr, IDC_ARROW);
    link.lpszClassName = kLinkClass;
    return RegisterClassExA(&link) != 0 && RegisterWindowClass(instance, AboutProc, kAboutClass);
}

void ShowAboutDialog(App& app) {
    OpenDialog(app.about, app.instance, kAboutClass, kAboutTitle, kAboutWidth, kAboutHeight, WS_EX_DLGMODALFRAME, &app);
}

void CloseAboutDialog(App& app) {
    if (app.about) DestroyWindow(app.about);
    app.about = nullptr;
}

}  // namespace spintallies::win32
