// frmOptions: the settings dialog, modeless. What its buttons and boxes mean
// lives in prefs/options_logic; this file only shows it.

#include <windows.h>
#include <commctrl.h>

#include <exception>
#include <string>

#include "app.h"
#include "app/app_state.h"
#include "prefs/options_logic.h"
#include "app/options.h"

namespace spintallies::win32 {
namespace {

constexpr char kOptionsClass[] = "SpinTalliesOptions";
constexpr char kPanelClass[] = "SpinTalliesPanel";
constexpr int kClientWidth = 330, kClientHeight = 250;
constexpr int kTabCount = 2;

enum : int {
    kTbsOptions = 100, kPicOptions0, kPicOptions1,
    kFraLog1 = 110, kLabel1, kOption2, kLabel2, kOption1, kSlider1, kLblLog, kChkLog,
    kFraDisplay1 = 120, kLblTop100, kTxtEntries,
    kCmdOK = IDOK, kCmdCancel = IDCANCEL, kCmdApply = 130,
};

struct OptionsWindow {
    HWND dlg = nullptr;
    HWND tabs = nullptr;
    HWND panels[kTabCount] = {};
    HWND option1 = nullptr, option2 = nullptr, slider = nullptr, chkLog = nullptr, txtEntries = nullptr;
    HWND sliderTip = nullptr;
    HFONT font = nullptr;
};

OptionsWindow g_win;

HWND Make(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
          DWORD exStyle = 0) {
    HWND c = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(g_win.font), FALSE);
    return c;
}

// A panel forwards what its controls report to the dialog.
LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return SendMessageA(GetParent(hwnd), msg, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

TargetChoice SelectedChoice() {
    if (SendMessageA(g_win.option1, BM_GETCHECK, 0, 0) == BST_CHECKED) return TargetChoice::Percentage;
    if (SendMessageA(g_win.option2, BM_GETCHECK, 0, 0) == BST_CHECKED) return TargetChoice::Seconds;
    return TargetChoice::None;
}

void SetSliderTip(const char* text) {
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = GetParent(g_win.slider);
    ti.uId = reinterpret_cast<UINT_PTR>(g_win.slider);
    ti.lpszText = const_cast<char*>(text);
    SendMessageA(g_win.sliderTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

// Option1_Click and Option2_Click: the slider takes the button's configuration.
void ConfigureSlider(TargetChoice choice) {
    const SliderConfig c = SliderConfigFor(choice);
    SendMessageA(g_win.slider, TBM_SETRANGEMIN, FALSE, c.Minimum);
    if (choice == TargetChoice::Percentage) {
        SendMessageA(g_win.slider, TBM_SETSELSTART, FALSE, c.SelectionStart);
        SendMessageA(g_win.slider, TBM_SETTICFREQ, static_cast<WPARAM>(c.TickFrequency), 0);
        SendMessageA(g_win.slider, TBM_SETRANGEMAX, TRUE, c.Maximum);
    } else {
        SendMessageA(g_win.slider, TBM_SETSELSTART, FALSE, c.SelectionStart);
        SendMessageA(g_win.slider, TBM_SETRANGEMAX, TRUE, c.Maximum);
        SendMessageA(g_win.slider, TBM_SETTICFREQ, static_cast<WPARAM>(c.TickFrequency), 0);
    }
    // The slider holds its value within its new range. Marks and thumb are
    // placed afresh for the new range (some slider versions keep the old ones).
    const int pos = ClampToSlider(c, static_cast<int>(SendMessageA(g_win.slider, TBM_GETPOS, 0, 0)));
    SendMessageA(g_win.slider, TBM_SETTICFREQ, static_cast<WPARAM>(c.TickFrequency), 0);
    SendMessageA(g_win.slider, TBM_SETPOS, FALSE, pos == c.Minimum ? pos + 1 : pos - 1);
    SendMessageA(g_win.slider, TBM_SETPOS, TRUE, pos);
    InvalidateRect(g_win.slider, nullptr, TRUE);
    SetSliderTip(c.ToolTip);
}

// tbsOptions_Click: the selected tab's panel shown and enabled, the others hidden.
void ShowPanelOfTab() {
    const int selected = static_cast<int>(SendMessageA(g_win.tabs, TCM_GETCURSEL, 0, 0));
    for (int i = 0; i < kTabCount; ++i) {
        ShowWindow(g_win.panels[i], i == selected ? SW_SHOW : SW_HIDE);
        EnableWindow(g_win.panels[i], i == selected);
    }
}

std::string WindowText(HWND h) {
    const int n = GetWindowTextLengthA(h);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

// txtEntries_Change: the box keeps only what DigitsOnly lets through.
void FilterEntries() {
    const std::string text = WindowText(g_win.txtEntries);
    const std::string filtered = DigitsOnly(3, text);
    if (filtered == text) return;
    SetWindowTextA(g_win.txtEntries, filtered.c_str());  // changes again, settles
    const int end = GetWindowTextLengthA(g_win.txtEntries);
    SendMessageA(g_win.txtEntries, EM_SETSEL, static_cast<WPARAM>(end), end);
}

// Apply: settings and the play in progress, then save and rebuild the chart.
bool Apply(App& app) {
    OptionsInput input;
    input.Choice = SelectedChoice();
    input.SliderValue = static_cast<int>(SendMessageA(g_win.slider, TBM_GETPOS, 0, 0));
    input.LogChecked = SendMessageA(g_win.chkLog, BM_GETCHECK, 0, 0) == BST_CHECKED;
    input.EntriesText = WindowText(g_win.txtEntries);
    try {
        ApplyAndSaveOptions(app.state, input, app.files);
        RefreshChart(app.state, app.chart);
        app.chart.Refresh();
    } catch (const std::exception& e) {
        ShowFailure(g_win.dlg, e.what());
        return false;
    }
    // An empty box had no number: it shows the Entries that stay.
    if (WindowText(g_win.txtEntries).empty()) {
        SetWindowTextA(g_win.txtEntries, std::to_string(app.state.settings.Entries).c_str());
    }
    return true;
}

void BuildControls(App& app, HWND dlg) {
    g_win.dlg = dlg;
    if (!g_win.font) g_win.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    g_win.tabs = Make(dlg, WC_TABCONTROLA, "", WS_CLIPSIBLINGS | WS_TABSTOP | TCS_TOOLTIPS, 8, 8, 314, 196,
                      kTbsOptions);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("Logging");
    SendMessageA(g_win.tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.pszText = const_cast<char*>("Display");
    SendMessageA(g_win.tabs, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item));
    RECT area{0, 0, 314, 196};
    SendMessageA(g_win.tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (int i = 0; i < kTabCount; ++i) {
        g_win.panels[i] = CreateWindowExA(WS_EX_CONTROLPARENT, kPanelClass, "", WS_CHILD | WS_CLIPSIBLINGS,
                                          8 + area.left, 8 + area.top, area.right - area.left,
                                          area.bottom - area.top, dlg,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPicOptions0 + i)),
                                          app.instance, nullptr);
        SetWindowPos(g_win.panels[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }

    // Tab 1, "Logging".
    HWND p = g_win.panels[0];
    Make(p, "BUTTON", "Position To Log Current Track", BS_GROUPBOX, 6, 4, 286, 100, kFraLog1);
    Make(p, "STATIC", "Seconds:", SS_LEFT, 22, 28, 48, 16, kLabel1);
    g_win.option2 = Make(p, "BUTTON", "", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 72, 26, 16, 18, kOption2);
    Make(p, "STATIC", "Percentage:", SS_LEFT, 120, 28, 62, 16, kLabel2);
    g_win.option1 = Make(p, "BUTTON", "", BS_AUTORADIOBUTTON, 184, 26, 16, 18, kOption1);
    g_win.slider = Make(p, TRACKBAR_CLASSA, "", WS_TABSTOP | WS_GROUP | TBS_AUTOTICKS | TBS_BOTTOM | TBS_TOOLTIPS,
                        14, 52, 270, 40, kSlider1);
    Make(p, "STATIC", "Only Log Songs Which Have An ID Tag", SS_LEFT, 16, 114, 140, 30, kLblLog);
    g_win.chkLog = Make(p, "BUTTON", "", BS_AUTOCHECKBOX | WS_TABSTOP, 164, 119, 16, 18, kChkLog);

    // Tab 2, "Display".
    p = g_win.panels[1];
    Make(p, "BUTTON", "Chart Entries", BS_GROUPBOX, 6, 4, 286, 64, kFraDisplay1);
    Make(p, "STATIC", "Number Of Entries To Show In The Chart:", SS_LEFTNOWORDWRAP, 16, 32, 214, 16, kLblTop100);
    g_win.txtEntries = Make(p, "EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, 234, 29, 44, 21, kTxtEntries,
                            WS_EX_CLIENTEDGE);

    Make(dlg, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 86, 214, 75, 25, kCmdOK);
    Make(dlg, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 166, 214, 75, 25, kCmdCancel);
    Make(dlg, "BUTTON", "Apply", BS_PUSHBUTTON | WS_TABSTOP, 246, 214, 75, 25, kCmdApply);

    // The slider's tool tip.
    g_win.sliderTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dlg, nullptr,
                                      app.instance, nullptr);
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = g_win.panels[0];
    ti.uId = reinterpret_cast<UINT_PTR>(g_win.slider);
    ti.lpszText = const_cast<char*>("");
    SendMessageA(g_win.sliderTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// Form_Load: the controls from the settings, the dialog centred on the screen.
void LoadFromSettings(App& app) {
    const OptionsView v = OptionsViewFromSettings(app.state.settings);
    ConfigureSlider(TargetChoice::None);
    if (v.Choice == TargetChoice::Percentage) {
        SendMessageA(g_win.option1, BM_SETCHECK, BST_CHECKED, 0);
        ConfigureSlider(TargetChoice::Percentage);
    } else if (v.Choice == TargetChoice::Seconds) {
        SendMessageA(g_win.option2, BM_SETCHECK, BST_CHECKED, 0);
        ConfigureSlider(TargetChoice::Seconds);
    }
    SendMessageA(g_win.slider, TBM_SETPOS, TRUE, v.SliderValue);
    SendMessageA(g_win.chkLog, BM_SETCHECK, v.LogChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    SetWindowTextA(g_win.txtEntries, std::to_string(app.state.settings.Entries).c_str());
    SendMessageA(g_win.tabs, TCM_SETCURSEL, 0, 0);
    ShowPanelOfTab();
}

void SelectTab(int index) {
    SendMessageA(g_win.tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowPanelOfTab();
}

LRESULT CALLBACK OptionsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    App& app = TheApp();
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kOption1 && code == BN_CLICKED) ConfigureSlider(TargetChoice::Percentage);
        else if (id == kOption2 && code == BN_CLICKED) ConfigureSlider(TargetChoice::Seconds);
        else if (id == kTxtEntries && code == EN_CHANGE) FilterEntries();
        else if (id == kCmdApply && code == BN_CLICKED) Apply(app);
        else if (id == kCmdOK && code == BN_CLICKED) {
            if (Apply(app)) DestroyWindow(hwnd);
        } else if (id == kCmdCancel && code == BN_CLICKED) DestroyWindow(hwnd);
        return 0;
    }
    case WM_NOTIFY: {
        const NMHDR* nm = reinterpret_cast<const NMHDR*>(lParam);
        if (nm->hwndFrom == g_win.tabs && nm->code == TCN_SELCHANGE) {
            ShowPanelOfTab();
            return 0;
        }
        // The tabs' tool tips: "Logging" and "Display Options".
        if (nm->code == TTN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            if (nm->hwndFrom == reinterpret_cast<HWND>(SendMessageA(g_win.tabs, TCM_GETTOOLTIPS, 0, 0))) {
                info->lpszText = const_cast<char*>(nm->idFrom == 0 ? "Logging" : "Display Options");
                return 0;
            }
        }
        if (nm->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            if (nm->hwndFrom == reinterpret_cast<HWND>(SendMessageA(g_win.tabs, TCM_GETTOOLTIPS, 0, 0))) {
                info->lpszText = const_cast<wchar_t*>(nm->idFrom == 0 ? L"Logging" : L"Display Options");
                return 0;
            }
        }
        break;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);  // the close box is Cancel
        return 0;
    case WM_DESTROY:
        if (app.options == hwnd) app.options = nullptr;
        {
            HFONT font = g_win.font;
            g_win = OptionsWindow{};
            g_win.font = font;
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void RegisterClasses(HINSTANCE inst) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = OptionsProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kOptionsClass;
    RegisterClassExA(&wc);
    WNDCLASSEXA pc = wc;
    pc.lpfnWndProc = PanelProc;
    pc.lpszClassName = kPanelClass;
    RegisterClassExA(&pc);
    registered = true;
}

}  // namespace

void ShowOptionsDialog(App& app) {
    if (app.options) {
        ShowWindow(app.options, SW_SHOW);
        SetForegroundWindow(app.options);
        return;
    }
    RegisterClasses(app.instance);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT r{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    app.options = CreateWindowExA(exStyle, kOptionsClass, "Options...", style, x, y, w, h, nullptr, nullptr,
                                  app.instance, nullptr);
    if (!app.options) return;
    BuildControls(app, app.options);
    LoadFromSettings(app);
    ShowWindow(app.options, SW_SHOW);
    SetForegroundWindow(app.options);
}

void CloseOptionsDialog(App& app) {
    if (app.options) DestroyWindow(app.options);
    app.options = nullptr;
}

// The dialog sees key presses before its controls: Ctrl+Tab moves to the next
// tab; everything else goes through the usual dialog keys.
bool OptionsDialogMessage(App& app, MSG& msg) {
    if (!app.options) return false;
    if (msg.hwnd != app.options && !IsChild(app.options, msg.hwnd)) return false;
    if (msg.message == WM_KEYDOWN &&
        IsTabCycleKey(msg.wParam == VK_TAB, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0,
                      GetKeyState(VK_MENU) < 0)) {
        const int current = static_cast<int>(SendMessageA(g_win.tabs, TCM_GETCURSEL, 0, 0)) + 1;
        SelectTab(NextTab(current, kTabCount) - 1);
        return true;
    }
    return IsDialogMessageA(app.options, &msg) != 0;
}

}  // namespace spintallies::win32
