// The main window: the borderless skinned window. It routes its messages to its
// rooms (the skin surface, the chart list view, the tray) and runs the timer.

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <string>

#include "app.h"
#include "app/player_tick.h"
#include "chart_columns.h"
#include "chart_rows.h"
#include "core/version.h"
#include "key_press.h"
#include "resource.h"
#include "row_menu.h"
#include "send/winhttp_client.h"
#include "ui/model/chart_tips.h"
#include "ui/model/player_light.h"
#include "ui/model/recent_plays.h"
#include "ui/model/send_window.h"
#include "ui/model/tray_tip.h"
#include "window_state.h"

namespace spintallies::win32 {
namespace {

constexpr char kMainClass[] = "SpinTalliesMain";
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 250;

// The tray tip, changed only when its text changes.
void SetTrayTip(App& app, const std::string& text) {
    NOTIFYICONDATAW& d = app.tray.TrayIconData;
    // A cbSize of 0 means the tray data is not filled in, so there is no icon to modify.
    // SetTipText writes into d itself, which is then sent whole.
    if (d.cbSize == 0 || !SetTipText(d, text.c_str())) return;
    Shell_NotifyIconW(NIM_MODIFY, &d);
}

// A UTF-8 text as the wide-character calls take it.
std::wstring WideText(const std::string& utf8) {
    // The length -1 makes n count the closing NUL: "ab" gives n = 3, three characters are written
    // and pop_back leaves two. When the conversion fails n is 0, and the single NUL put in its
    // place is popped, which leaves an empty text.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), n);
    wide.pop_back();  // the NUL counted in n
    return wide;
}

constexpr UINT_PTR kLightTool = 1;

// Window and id are all the tooltip control needs to find a tool again, so this serves for reading
// and changing the text but carries no place or flags for adding one.
TTTOOLINFOW LightTool(const App& app) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = app.main;
    tool.uId = kLightTool;
    return tool;
}

// Button 0 gets id 10, button 3 gets 13. The range must stay clear of kLightTool, because all
// these tools share one window and are told apart by id alone.
constexpr UINT_PTR kFirstButtonTool = 10;  // then one for each ChartButton

// The header's tool: the header window itself.
TTTOOLINFOW HeaderTool(const App& app) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = app.main;
    tool.uId = reinterpret_cast<UINT_PTR>(app.list.header);
    // Says that uId is a window handle and not a plain number. Updates must carry the same handle,
    // or the control does not find the tool.
    tool.uFlags = TTF_IDISHWND;
    return tool;
}

// A tool over a place on the window surface.
void AddPlaceTool(App& app, UINT_PTR id, const Place& p, const std::string& utf8) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = app.main;
    tool.uId = id;
    // The tooltip control watches the window's mouse messages itself, so MainProc has none to
    // relay.
    tool.uFlags = TTF_SUBCLASS;
    tool.rect = RECT{p.x, p.y, p.x + p.width, p.y + p.height};
    // Kept in a variable because lpszText only points at it; it has to live until SendMessageW has
    // returned.
    std::wstring text = WideText(utf8);
    tool.lpszText = text.data();
    SendMessageW(app.lightTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The tips of the window surface and the header: the player light's, the six
// buttons' (what they do and their key) and the header's.
void MakeSkinTips(App& app) {
    app.lightTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, app.main, nullptr,
                                   app.instance, nullptr);
    // Without a tooltip window the program runs on with no tips; SetHeaderTip and SetLightTip test
    // the same handle.
    if (!app.lightTip) return;
    SendMessageW(app.lightTip, TTM_SETMAXTIPWIDTH, 0, 360);  // the period buttons' tips take two lines
    // Starts with the text for an absent player; the first tick that is not skipped puts the real
    // state in.
    AddPlaceTool(app, kLightTool, PieceOf(SkinPart::PlayerIndicator).place,
                 PlayerLightTip(PlayerHost::Winamp, false, ""));
    for (int b = 0; b < kChartButtonCount; ++b) {
        const auto button = static_cast<ChartButton>(b);
        AddPlaceTool(app, kFirstButtonTool + static_cast<UINT_PTR>(b), PieceOf(ButtonPart(button)).place,
                     ChartButtonTip(button));
    }
    if (!app.list.header) return;
    TTTOOLINFOW tool = HeaderTool(app);
    tool.uFlags |= TTF_SUBCLASS;
    std::wstring text = WideText(ColumnHeaderTip(app.state.CurrentChartKind));
    tool.lpszText = text.data();
    SendMessageW(app.lightTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The header's tip follows the kind on show.
void SetHeaderTip(App& app) {
    if (!app.lightTip || !app.list.header) return;
    std::wstring text = WideText(ColumnHeaderTip(app.state.CurrentChartKind));
    TTTOOLINFOW tool = HeaderTool(app);
    tool.lpszText = text.data();
    SendMessageW(app.lightTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ShowCaption(App& app) {
    SetSkinCaption(app.skin, app.main, WideText(app.view.caption));
    SetWindowTextW(app.main, WideText(MainWindowTitle(app.view.caption)).c_str());
}

// Called on every tick that is not skipped, so it reads the text on show first and leaves the
// control alone when nothing has changed.
void SetLightTip(App& app, const std::string& utf8) {
    if (!app.lightTip) return;
    std::wstring text = WideText(utf8);
    wchar_t now[256] = {};
    TTTOOLINFOW tool = LightTool(app);
    tool.lpszText = now;
    SendMessageW(app.lightTip, TTM_GETTEXTW, sizeof now / sizeof now[0], reinterpret_cast<LPARAM>(&tool));
    if (text == now) return;
    tool.lpszText = text.data();
    SendMessageW(app.lightTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// After a tick: the sender's part (ui/model/send_window.h), which never waits
// for the network; the message for a refused token, when a pass just found one.
std::optional<std::string> SendingAfterTick(App& app, const TickResult& r) {
    if (!app.sender) return std::nullopt;
    SendPickUp pickUp = PickUpSending(*app.sender, r, app.sending);
    if (pickUp.ended) RefreshSendStatus(app);
    return std::move(pickUp.notice);
}

// The message for a refused token: a balloon at the tray icon, or a message
// box when there is no tray.
void TellSendNotice(App& app, const std::string& text) {
    if (ShowTrayBalloon(app.tray, text.c_str())) return;
    MessageBoxW(app.main && IsWindowVisible(app.main) ? app.main : nullptr, WideText(text).c_str(), L"SpinTallies",
                MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

void OnTickTimer(App& app) {
    if (app.tickRunning) return;  // a tick never runs inside another
    app.tickRunning = true;
    std::optional<std::string> failure;
    std::optional<std::string> notice;
    bool saved = false;
    try {
        TickResult r = PlayerTick(app.state, *app.player, app.clock, app.files, app.list.chart);
        if (!r.Skipped) {
            RenewChartCaption(app);
            SetPieceVisible(app.skin, app.main, SkinPart::PlayerIndicator, r.PlayerPresent);
            SetLightTip(app, PlayerLightTip(PlayerHost::Winamp, r.PlayerPresent, r.PlayerIdentity));
            SetTrayTip(app, TrayTipText(r.Song, r.NotSaved));
            notice = SendingAfterTick(app, r);
        }
        app.list.chart.Refresh();
        if (ReadPlaysAgainAfterTick(r)) RefreshPlaysDialog(app);
        saved = r.Saved;
        if (r.Error) failure = r.Error->what();
    } catch (const std::exception& e) {
        // Anything else that goes wrong in a tick is told like a failed recording; ticking goes on.
        failure = e.what();
    }
    app.tickRunning = false;
    // The message boxes run their own message loops: ticks go on counting while one is open.
    if (notice) TellSendNotice(app, *notice);
    if (const auto text = TickFailureToShow(app.tickFailures, failure, saved)) ShowFailure(app.main, *text);
}

void OnColumnClick(App& app, int column) {
    // Caught here because an exception must not travel out through the window procedure into the
    // system's code.
    try {
        ApplyChartView(app, ClickColumnHeader(app.state, app.view, column, app.list.chart));
    } catch (const std::exception& e) {
        ShowFailure(app.main, e.what());
    }
}

POINT PointOf(LPARAM lParam) {
    // The halves are signed: with the mouse captured, a point left of or above the window is
    // negative. 0xFFFB becomes -5 through the cast to short; without it, it would be 65531.
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    App* found = StateOf<App>(hwnd, msg, lParam);
    if (!found) return DefWindowProcA(hwnd, msg, wParam, lParam);
    App& app = *found;
    if (OnTaskbarCreated(app.tray, msg)) return 0;
    switch (msg) {
    case WM_PAINT:
        PaintSkin(app.skin, hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        OnSkinMouseDown(app, PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        OnSkinMouseUp(app, PointOf(lParam), msg == WM_RBUTTONUP);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != hwnd) OnSkinCaptureLost(app);
        return 0;
    case WM_TIMER:
        if (wParam == kTickTimer) OnTickTimer(app);
        return 0;
    case WM_COMMAND: {
        MenuCommand command;
        if (HIWORD(wParam) == 0 && MenuCommandOf(LOWORD(wParam), command)) RunMenuCommand(app, command);
        return 0;
    }
    case kMsgColumnClick:
        OnColumnClick(app, static_cast<int>(wParam));
        return 0;
    case kMsgKeyboardMenu:
        OpenMenuFromKeyboard(app);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The keys reach the window itself only when the list has no focus.
        if (OpensWindowMenu(KeyPressOf(wParam))) {
            if (!IsRepeat(lParam)) OpenMenuFromKeyboard(app);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (app.list.list) SetFocus(app.list.list);  // the keys move through the chart
        return 0;
    case WM_MEASUREITEM:
        if (MeasureChartRow(app.list, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
        break;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->hwndItem != app.list.list) break;
        DrawChartRow(app.list, *item);
        return TRUE;
    }
    case WM_NOTIFY: {
        const NMHDR* nm = reinterpret_cast<const NMHDR*>(lParam);
        if (nm->hwndFrom == app.list.list && nm->code == LVN_COLUMNCLICK) return 0;  // never sorts
        if (nm->hwndFrom == app.list.list && nm->code == NM_RCLICK) {
            OnListRightClick(app);
            return TRUE;  // handled: no WM_CONTEXTMENU after it
        }
        break;
    }
    case WM_CLOSE:
        HideToTray(app);  // Alt+F4 puts the window away; Exit ends the program
        return 0;
    case WM_ENDSESSION:
        if (wParam) {
            RemoveTrayIcon(app.tray);
            app.sender.reset();  // the request in flight gives up; what waits is sent next time
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool RegisterMainClass(App& app) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = MainProc;
    wc.hInstance = app.instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // The class takes the bare handles, so both icons must be loaded before this runs, and app
    // must keep them for as long as the class is in use.
    wc.hIcon = app.icon.get();
    wc.hIconSm = app.smallIcon.get();
    wc.lpszClassName = kMainClass;
    return RegisterClassExA(&wc) != 0;
}

}  // namespace

void ShowFailure(HWND owner, const std::string& text) {
    // A hidden window is not used as owner: the main window spends much of its time in the tray,
    // and the box must show even then. The call returns only when the box is closed.
    MessageBoxA(owner && IsWindowVisible(owner) ? owner : nullptr, text.c_str(), "SpinTallies",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

bool CreateMainWindow(App& app) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                             ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    app.icon.Reset(static_cast<HICON>(LoadImageA(app.instance, MAKEINTRESOURCEA(IDI_SPINTALLIES), IMAGE_ICON, 32, 32, 0)));
    app.smallIcon.Reset(static_cast<HICON>(LoadImageA(app.instance, MAKEINTRESOURCEA(IDI_SPINTALLIES), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    app.handCursor.Reset(static_cast<HCURSOR>(LoadImageA(app.instance, MAKEINTRESOURCEA(IDC_LINKHAND), IMAGE_CURSOR, 0, 0, 0)));
    // The classes come before any window. The chain stops at the first failure, and Run then ends
    // the program with a message.
    if (!RegisterMainClass(app) || !RegisterHookClass(app.instance) || !RegisterOptionsClasses(app.instance) ||
        !RegisterAboutClass(app.instance) || !RegisterYearDialogClass(app.instance) ||
        !RegisterPlaysDialogClass(app.instance) || !RegisterNameDialogClass(app.instance) ||
        !RegisterImportProgressClass(app.instance)) {
        return false;
    }

    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Centres in the work area, the screen without the taskbar. With a work area from 0 to 1920
    // and a window 300 wide, x would be 810.
    const int x = work.left + ((work.right - work.left) - kMainWindowWidth) / 2;
    const int y = work.top + ((work.bottom - work.top) - kMainWindowHeight) / 2;
    // The last argument is how MainProc gets its App. Without WS_VISIBLE the window starts hidden,
    // WS_EX_TOOLWINDOW keeps it off the taskbar, and WS_CLIPCHILDREN keeps the skin from painting
    // over the list.
    app.main = CreateWindowExA(WS_EX_TOOLWINDOW, kMainClass, "SpinTallies", WS_POPUP | WS_CLIPCHILDREN, x, y,
                               kMainWindowWidth, kMainWindowHeight, nullptr, nullptr, app.instance, &app);
    if (!app.main) return false;

    // Must precede the list, which is created with this view's columns.
    app.view = InitialChartView();
    if (!CreateChartListView(app.list, app.main, app.instance, kMsgColumnClick, kMsgKeyboardMenu, app.view.columns)) {
        return false;
    }
    // A build writes the cells of the column set it was started for, so the list takes that set first.
    app.list.chart.prepare = [&app] { SyncColumns(app.list, app.view.columns); };
    if (!CreateTray(app)) return false;

    // The control places and start-up visibility; pictures come with the skin.
    ResetSkinSurface(app.skin);
    return true;
}

void PutSkinInPlace(App& app) {
    LoadSkinPictures(app.skin, app.instance);
    MakeSkinTips(app);
    SetListBackground(app.list, app.instance);
    InvalidateRect(app.main, nullptr, FALSE);
}

void ApplyChartView(App& app, const ViewChange& change) {
    // Pressed looks and indicators follow the view.
    ShowViewOnSkin(app.skin, app.main, app.view);
    // Before the refresh, so that the rows are repainted under the columns they belong to.
    SyncColumns(app.list, app.view.columns);
    if (change.build != ChartBuild::None) app.list.chart.Refresh();
    if (change.caption) ShowCaption(app);
    if (change.columns) SetHeaderTip(app);
    UpdateWindow(app.main);
}

void RenewChartCaption(App& app) {
    if (RenewCaption(app.state, app.view)) ShowCaption(app);
}

bool ChartKeyMessage(App& app, const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    // Keys typed in the dialogs, which are windows of their own, are left to them; the list and
    // its header count as children.
    if (msg.hwnd != app.main && !IsChild(app.main, msg.hwnd)) return false;
    const std::optional<ChartCommand> command = ChartCommandOf(KeyPressOf(msg.wParam));
    if (!command) return false;
    try {
        ApplyChartView(app, RunChartCommand(app.state, app.view, *command, app.list.chart));
    } catch (const std::exception& e) {
        ShowFailure(app.main, e.what());
    }
    // True also after a failed command: the key is used up, and the message loop passes it on to
    // neither the list nor the translation into characters.
    return true;
}

std::unique_ptr<HttpClient> MakeSendClient() { return std::make_unique<WinHttpClient>(); }

void StartTicking(App& app) {
    if (!app.sender) {
        SendWorkerSetup setup;
        setup.folder = app.state.data.folder;
        setup.clientVersion = kVersion;
        setup.makeClient = MakeSendClient;
        setup.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
        app.sender = std::make_unique<SendWorker>(std::move(setup));
    }
    SetTimer(app.main, kTickTimer, kTickMs, nullptr);
}

void WakeSender(App& app) {
    if (app.sender) app.sender->Wake();
}

void ShowFromTray(App& app) {
    ShowWindow(app.main, SW_SHOW);
    SetForegroundWindow(app.main);
    SetFocus(app.list.list);
    // While the window was hidden, Refresh cleared its dirty mark without painting, so the list is
    // repainted here whatever that mark says.
    InvalidateRect(app.list.list, nullptr, TRUE);
    UpdateWindow(app.list.list);
    if (app.about) {
        ShowWindow(app.about, SW_SHOW);
        SetForegroundWindow(app.about);
    }
    // Comes last, so with both dialogs open the options end up in front.
    if (app.options) {
        ShowWindow(app.options, SW_SHOW);
        SetForegroundWindow(app.options);
    }
}

void HideToTray(App& app) {
    CloseAboutDialog(app);
    CloseOptionsDialog(app);
    CloseYearDialog(app);
    ClosePlaysDialog(app);
    CloseNameDialog(app);
    // The timer is left running, so plays are still followed while the window is away.
    ShowWindow(app.main, SW_HIDE);
}

void ExitProgram(App& app) {
    RemoveTrayIcon(app.tray);
    app.sender.reset();  // its pass ends before the next request, the request in flight gives up
    ExitProcess(0);
}

void RunMenuCommand(App& app, MenuCommand command) {
    switch (command) {
    case MenuCommand::Show: ShowFromTray(app); break;
    case MenuCommand::Preferences: ShowOptionsDialog(app); break;
    case MenuCommand::About: ShowAboutDialog(app); break;
    case MenuCommand::Import: ImportFromMenu(app); break;
    // Needs no break, because ExitProgram never returns.
    case MenuCommand::Exit: ExitProgram(app);
    case MenuCommand::YearInReview: ShowYearInReview(app); break;
    case MenuCommand::RecentPlays: ShowRecentPlays(app); break;
    }
}

}  // namespace spintallies::win32
