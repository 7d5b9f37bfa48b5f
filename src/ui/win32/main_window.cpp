// frmMain: the borderless skinned window with the chart list, its picture
// buttons and hot spots, the tray icon and both pop-up menus, and the timer.

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstring>
#include <exception>
#include <set>
#include <string>

#include "app.h"
#include "core/errors.h"
#include "app/player_tick.h"
#include "resource.h"

namespace spintallies::win32 {
namespace {

constexpr char kMainClass[] = "SpinTalliesMain";
constexpr char kHookClass[] = "SpinTalliesHook";
constexpr int kWindowWidth = 564, kWindowHeight = 437;
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT kTickMs = 250;
constexpr UINT_PTR kHeaderSubclass = 1;

// Colours of the chart list, matching the skin.
constexpr COLORREF kListText = RGB(0xd6, 0xde, 0xeb);
constexpr COLORREF kListBack = RGB(0x10, 0x15, 0x20);
constexpr COLORREF kHeaderTop = RGB(0x2e, 0x38, 0x50);
constexpr COLORREF kHeaderBottom = RGB(0x1a, 0x20, 0x2e);
constexpr COLORREF kHeaderText = RGB(0x8f, 0xe8, 0xff);
constexpr COLORREF kHeaderLine = RGB(0x06, 0x08, 0x0c);
constexpr COLORREF kHeaderLight = RGB(0x4b, 0x5b, 0x80);

struct PlaceOf {
    Picture picture;
    int x, y, w, h;
    int skin;
    bool visible;
};

// The picture controls: place, ImageList1 picture and whether shown at start.
constexpr PlaceOf kPlaces[] = {
    {kImgTop, 0, 0, 485, 15, 2, true},           {kImgLeft, 0, 15, 10, 276, 3, true},
    {kImgRight, 474, 15, 11, 276, 4, true},      {kImgBottom, 0, 291, 485, 48, 5, true},
    {kImgTrack, 9, 303, 19, 5, 6, true},         {kImgArtist, 31, 303, 21, 5, 7, false},
    {kImgAlbum, 55, 303, 19, 5, 8, false},       {kImgWinampOn, 319, 303, 29, 5, 14, false},
    {kImgWeek, 395, 303, 23, 5, 9, true},        {kImgMonth, 421, 303, 27, 5, 10, false},
    {kImgAlltime, 451, 303, 25, 5, 11, false},
    {kImgTrackOn, 8, 321, 16, 5, 12, true},      {kImgArtistOn, 32, 321, 16, 5, 12, true},
    {kImgAlbumOn, 56, 321, 16, 5, 12, true},     {kImgWeekOn, 408, 321, 16, 5, 12, true},
    {kImgMonthOn, 432, 321, 16, 5, 12, true},    {kImgAlltimeOn, 456, 321, 16, 5, 12, true},
    {kImgTrackOff, 8, 321, 16, 5, 13, false},    {kImgArtistOff, 32, 321, 16, 5, 13, false},
    {kImgAlbumOff, 56, 321, 16, 5, 13, false},   {kImgWeekOff, 408, 321, 16, 5, 13, false},
    {kImgMonthOff, 432, 321, 16, 5, 13, false},  {kImgAlltimeOff, 456, 321, 16, 5, 13, false},
};

constexpr RECT kListPlace{10, 14, 10 + 464, 14 + 277};
constexpr RECT kHookPlace{496, 176, 496 + 57, 176 + 41};
constexpr RECT kMinimSpot{464, 0, 464 + 9, 0 + 9};   // imgMinim
constexpr RECT kCloseSpot{475, 0, 475 + 9, 0 + 7};   // imgClose

Picture OnPicture(int button) { return static_cast<Picture>(kImgTrackOn + button); }
Picture OffPicture(int button) { return static_cast<Picture>(kImgTrackOff + button); }

void InvalidatePicture(App& app, Picture p) {
    InvalidateRect(app.main, &app.pictures[p].place, FALSE);
}

void SetPictureVisible(App& app, Picture p, bool visible) {
    if (app.pictures[p].visible == visible) return;
    app.pictures[p].visible = visible;
    InvalidatePicture(app, p);
}

// ---------------------------------------------------------------------------
// Painting: the window keeps no controls for its pictures; it draws them.

void PaintMain(App& app) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(app.main, &ps);
    RECT client;
    GetClientRect(app.main, &client);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ oldCanvas = SelectObject(mem, canvas);
    FillRect(mem, &client, GetSysColorBrush(COLOR_BTNFACE));
    HDC src = CreateCompatibleDC(dc);
    for (const PictureControl& pc : app.pictures) {
        if (!pc.visible || pc.skinPicture < 1 || !app.skin[pc.skinPicture]) continue;
        HGDIOBJ old = SelectObject(src, app.skin[pc.skinPicture]);
        BitBlt(mem, pc.place.left, pc.place.top, pc.place.right - pc.place.left,
               pc.place.bottom - pc.place.top, src, 0, 0, SRCCOPY);
        SelectObject(src, old);
    }
    DeleteDC(src);
    BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
           ps.rcPaint.bottom - ps.rcPaint.top, mem, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    SelectObject(mem, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(mem);
    EndPaint(app.main, &ps);
}

// The flat column header, drawn in the skin's colours.
void PaintHeader(App& app, HWND header) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(header, &ps);
    RECT client;
    GetClientRect(header, &client);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, client.right, client.bottom > 0 ? client.bottom : 1);
    HGDIOBJ oldCanvas = SelectObject(mem, canvas);
    TRIVERTEX v[2] = {
        {0, 0, COLOR16(GetRValue(kHeaderTop) << 8), COLOR16(GetGValue(kHeaderTop) << 8),
         COLOR16(GetBValue(kHeaderTop) << 8), 0},
        {client.right, client.bottom, COLOR16(GetRValue(kHeaderBottom) << 8),
         COLOR16(GetGValue(kHeaderBottom) << 8), COLOR16(GetBValue(kHeaderBottom) << 8), 0},
    };
    GRADIENT_RECT gr{0, 1};
    GradientFill(mem, v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
    HGDIOBJ oldFont = SelectObject(mem, app.headerFont ? app.headerFont : app.listFont);
    SetBkMode(mem, TRANSPARENT);
    HPEN dark = CreatePen(PS_SOLID, 1, kHeaderLine);
    HPEN light = CreatePen(PS_SOLID, 1, kHeaderLight);
    HGDIOBJ oldPen = SelectObject(mem, dark);
    MoveToEx(mem, 0, client.bottom - 1, nullptr);
    LineTo(mem, client.right, client.bottom - 1);
    const int count = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        RECT r;
        SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        char text[128] = {};
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        RECT tr = r;
        tr.left += 5;
        tr.right -= 3;
        SetTextColor(mem, kHeaderText);
        DrawTextA(mem, text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(mem, dark);
        MoveToEx(mem, r.right - 2, r.top + 2, nullptr);
        LineTo(mem, r.right - 2, r.bottom - 2);
        SelectObject(mem, light);
        MoveToEx(mem, r.right - 1, r.top + 2, nullptr);
        LineTo(mem, r.right - 1, r.bottom - 2);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldPen);
    SelectObject(mem, oldFont);
    DeleteObject(dark);
    DeleteObject(light);
    SelectObject(mem, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(mem);
    EndPaint(header, &ps);
}

// ---------------------------------------------------------------------------
// The column header: flat, so it reports no clicks of its own; it is watched
// here and every click on a column (not on a divider) goes to the window.

int HeaderItemAt(HWND header, LPARAM lParam) {
    HDHITTESTINFO hit{};
    hit.pt.x = static_cast<short>(LOWORD(lParam));
    hit.pt.y = static_cast<short>(HIWORD(lParam));
    int item = static_cast<int>(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    return (hit.flags & HHT_ONHEADER) ? item : -1;
}

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
    App& app = *reinterpret_cast<App*>(ref);
    static int pressedItem = -1;
    switch (msg) {
    case WM_PAINT:
        PaintHeader(app, hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        pressedItem = HeaderItemAt(hwnd, lParam);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const int item = HeaderItemAt(hwnd, lParam);
        if (pressedItem >= 0 && item == pressedItem) {
            PostMessageA(app.main, kMsgColumnClick, static_cast<WPARAM>(item), 0);
        }
        pressedItem = -1;
        if (msg == WM_RBUTTONUP) return 0;  // no context menu of the list's own
        break;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, HeaderProc, kHeaderSubclass);
        break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

std::string ColumnCaption(HWND list, int column) {
    char text[128] = {};
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = sizeof(text);
    if (!SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col)))
        return {};
    return text;
}

int ColumnCount(HWND list) {
    HWND header = ListHeader(list);
    return header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// Makes the list's columns equal to the view's: removed or appended at the
// end, then every caption and width set.
void SyncColumns(App& app) {
    const auto& columns = app.view.columns;
    if (columns == app.shownColumns) return;
    int count = ColumnCount(app.listView);
    while (count > static_cast<int>(columns.size())) {
        SendMessageA(app.listView, LVM_DELETECOLUMN, static_cast<WPARAM>(count - 1), 0);
        --count;
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        col.fmt = LVCFMT_LEFT;
        col.cx = columns[i].width;
        col.pszText = const_cast<char*>(columns[i].caption.c_str());
        col.iSubItem = static_cast<int>(i);
        if (static_cast<int>(i) >= count) {
            SendMessageA(app.listView, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
            ++count;
        } else {
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            SendMessageA(app.listView, LVM_SETCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
        }
    }
    app.shownColumns = columns;
    if (app.header) InvalidateRect(app.header, nullptr, FALSE);
}

// ---------------------------------------------------------------------------
// Mouse on the window's surface.

enum class Hit { Surface, Button, Minim, Close, Swallowed };

Hit HitTest(const App& app, POINT pt, int& button) {
    for (int b = 0; b < kChartButtonCount; ++b) {
        const PictureControl& on = app.pictures[OnPicture(b)];
        if (on.visible && PtInRect(&on.place, pt)) {
            button = b;
            return Hit::Button;
        }
    }
    if (PtInRect(&kMinimSpot, pt)) return Hit::Minim;
    if (PtInRect(&kCloseSpot, pt)) return Hit::Close;
    // Shown indicators and pressed looks take presses without acting on them.
    for (int p = kImgTrack; p < kPictureCount; ++p) {
        const PictureControl& pc = app.pictures[p];
        if (pc.visible && PtInRect(&pc.place, pt)) return Hit::Swallowed;
    }
    return Hit::Surface;
}

void DragForm(App& app, HWND window) {
    if (IsZoomed(window)) return;
    ReleaseCapture();
    // The system's move follows the left button; a press of another button
    // does not start it, so that button's release still reaches the window.
    if (GetKeyState(VK_LBUTTON) < 0) SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    (void)app;
}

void OpenMenuAtCursor(App& app, HMENU menu, UINT flags) {
    POINT pt;
    GetCursorPos(&pt);
    SetForegroundWindow(app.main);
    TrackPopupMenu(menu, flags, pt.x, pt.y, 0, app.main, nullptr);
    PostMessageA(app.main, WM_NULL, 0, 0);
}

void OnMouseDown(App& app, POINT pt) {
    if (app.capturedButton >= 0 || app.capturedHotSpot) return;  // a press is already held
    int button = -1;
    switch (HitTest(app, pt, button)) {
    case Hit::Button: {
        SetCapture(app.main);
        app.capturedButton = button;
        try {
            ViewChange change = PressChartButton(app.state, app.view, static_cast<ChartButton>(button), app.chart);
            ApplyChartView(app, change);
        } catch (const std::exception& e) {
            ShowFailure(app.main, e.what());
        }
        break;
    }
    case Hit::Minim:
        SetCapture(app.main);
        app.capturedHotSpot = 1;
        break;
    case Hit::Close:
        SetCapture(app.main);
        app.capturedHotSpot = 2;
        break;
    case Hit::Swallowed:
        break;
    case Hit::Surface:
        DragForm(app, app.main);
        break;
    }
}

void OnMouseUp(App& app, POINT pt, bool rightButton) {
    if (app.capturedButton >= 0) {
        const int button = app.capturedButton;
        app.capturedButton = -1;
        ReleaseCapture();
        try {
            ViewChange change = ReleaseChartButton(app.state, app.view, static_cast<ChartButton>(button), app.chart);
            ApplyChartView(app, change);
        } catch (const std::exception& e) {
            ShowFailure(app.main, e.what());
        }
        return;
    }
    if (app.capturedHotSpot) {
        const int spot = app.capturedHotSpot;
        app.capturedHotSpot = 0;
        ReleaseCapture();
        if (spot == 1 && PtInRect(&kMinimSpot, pt)) HideToTray(app);
        if (spot == 2 && PtInRect(&kCloseSpot, pt)) ExitProgram(app);
        return;
    }
    int button = -1;
    if (rightButton && HitTest(app, pt, button) == Hit::Surface) {
        OpenMenuAtCursor(app, app.mnuMain, TPM_LEFTALIGN | TPM_LEFTBUTTON);
    }
}

// ---------------------------------------------------------------------------
// Tray callback (picHook) and the timer.

void TrayCallback(App& app, int code) {
    app.TrayEventCode = code;
    if (app.InTrayEvent) return;
    app.InTrayEvent = true;
    switch (app.TrayEventCode) {
    case WM_LBUTTONDOWN:  // 0x201
        app.TrayIconData.hIcon = app.smallIcon ? app.smallIcon : app.icon;
        Shell_NotifyIconA(NIM_MODIFY, &app.TrayIconData);
        break;
    case WM_LBUTTONDBLCLK:  // 0x203
        ShowFromTray(app);
        break;
    case WM_RBUTTONUP:  // 0x205
        OpenMenuAtCursor(app, app.mnuPopup, TPM_RIGHTBUTTON);
        break;
    default:
        break;
    }
    app.InTrayEvent = false;
}

void Timer1Tick(App& app) {
    if (app.tickRunning) return;  // a tick never runs inside another
    app.tickRunning = true;
    std::string failure;
    try {
        TickResult r = PlayerTick(app.state, *app.player, app.clock, app.files, app.chart);
        if (!r.Skipped) SetPictureVisible(app, kImgWinampOn, r.PlayerPresent);
        app.chart.Refresh();
        if (r.Error) failure = r.Error->what();
    } catch (const std::exception& e) {
        // Anything else that goes wrong in a tick is told once; ticking goes on.
        if (app.reportedTickFailures.insert(e.what()).second) failure = e.what();
    }
    app.tickRunning = false;
    // The message box runs its own message loop: ticks go on counting while it is open.
    if (!failure.empty()) ShowFailure(app.main, failure);
}

void OnCommand(App& app, UINT id) {
    switch (id) {
    case kMnuPopupOpen: ShowFromTray(app); break;
    case kMnuPopupAbout:
    case kMnuMainAbout: ShowAboutDialog(app); break;
    case kMnuMainOptions: ShowOptionsDialog(app); break;
    case kMnuPopupExit:
    case kMnuMainExit: ExitProgram(app);
    default: break;
    }
}

void OnColumnClick(App& app, int column) {
    const std::string caption = ColumnCaption(app.listView, column);
    if (caption.empty()) return;
    try {
        ViewChange change = ClickColumnHeader(app.state, app.view, caption, app.chart);
        ApplyChartView(app, change);
    } catch (const std::exception& e) {
        ShowFailure(app.main, e.what());
    }
}

POINT PointOf(LPARAM lParam) {
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    App& app = TheApp();
    if (app.taskbarCreatedMessage && msg == app.taskbarCreatedMessage) {
        // The taskbar was restarted: the icon is gone with it, so add it again.
        Shell_NotifyIconA(NIM_ADD, &app.TrayIconData);
        return 0;
    }
    switch (msg) {
    case WM_PAINT:
        PaintMain(app);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        OnMouseDown(app, PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        OnMouseUp(app, PointOf(lParam), msg == WM_RBUTTONUP);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != hwnd && app.capturedButton >= 0) {
            // The press was taken away (another window grabbed the mouse): end it as a release.
            const int button = app.capturedButton;
            app.capturedButton = -1;
            try {
                ApplyChartView(app, ReleaseChartButton(app.state, app.view, static_cast<ChartButton>(button), app.chart));
            } catch (const std::exception& e) {
                ShowFailure(app.main, e.what());
            }
        }
        if (reinterpret_cast<HWND>(lParam) != hwnd) app.capturedHotSpot = 0;
        return 0;
    case WM_TIMER:
        if (wParam == kTimer1) Timer1Tick(app);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == 0) OnCommand(app, LOWORD(wParam));
        return 0;
    case kMsgColumnClick:
        OnColumnClick(app, static_cast<int>(wParam));
        return 0;
    case WM_NOTIFY: {
        const NMHDR* nm = reinterpret_cast<const NMHDR*>(lParam);
        if (nm->hwndFrom == app.listView && nm->code == LVN_COLUMNCLICK) return 0;  // never sorts
        break;
    }
    case WM_CLOSE:
        HideToTray(app);  // Alt+F4 puts the window away; Exit ends the program
        return 0;
    case WM_ENDSESSION:
        if (wParam) Shell_NotifyIconA(NIM_DELETE, &app.TrayIconData);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK HookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOUSEMOVE) {
        // A shell may send its callbacks rather than post them, and a sent one
        // can then arrive while this thread waits inside a shell call of its
        // own (the left press's NIM_MODIFY, say). It waits in the queue like a
        // posted one, so the events of a double-click are decoded in order.
        if (InSendMessageEx(nullptr) != ISMEX_NOSEND) {
            PostMessageA(hwnd, msg, wParam, lParam);
            return 0;
        }
        // The shell's callback: the mouse event over the icon stands in lParam,
        // where a mouse move has its horizontal position.
        TrayCallback(TheApp(), static_cast<int>(static_cast<short>(LOWORD(lParam))));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HBITMAP LoadSkinBitmap(HINSTANCE inst, int id) {
    return static_cast<HBITMAP>(LoadImageA(inst, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// imlSmallIcons: the movement pictures, each centred in a 16 x 12 cell.
HIMAGELIST MakeSmallIcons(HINSTANCE inst) {
    const COLORREF key = RGB(255, 0, 255);
    HIMAGELIST list = ImageList_Create(16, 12, ILC_COLOR24 | ILC_MASK, 4, 0);
    HDC screen = GetDC(nullptr);
    HDC cell = CreateCompatibleDC(screen);
    HDC src = CreateCompatibleDC(screen);
    for (int i = 0; i < 4; ++i) {
        HBITMAP picture = LoadSkinBitmap(inst, IDB_MOVE_FIRST + i);
        BITMAP bm{};
        GetObjectA(picture, sizeof(bm), &bm);
        HBITMAP canvas = CreateCompatibleBitmap(screen, 16, 12);
        HGDIOBJ oldCell = SelectObject(cell, canvas);
        HBRUSH brush = CreateSolidBrush(key);
        RECT all{0, 0, 16, 12};
        FillRect(cell, &all, brush);
        DeleteObject(brush);
        HGDIOBJ oldSrc = SelectObject(src, picture);
        BitBlt(cell, 0, (12 - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
        SelectObject(src, oldSrc);
        SelectObject(cell, oldCell);
        ImageList_AddMasked(list, canvas, key);
        DeleteObject(canvas);
        DeleteObject(picture);
    }
    DeleteDC(src);
    DeleteDC(cell);
    ReleaseDC(nullptr, screen);
    return list;
}

HMENU MakeMenu(std::initializer_list<std::pair<UINT, const char*>> items) {
    HMENU menu = CreatePopupMenu();
    for (auto [id, caption] : items) AppendMenuA(menu, MF_STRING, id, caption);
    return menu;
}

}  // namespace

void ShowFailure(HWND owner, const std::string& text) {
    MessageBoxA(owner && IsWindowVisible(owner) ? owner : nullptr, text.c_str(), "SpinTallies",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

bool CreateMainWindow(App& app) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                             ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    app.icon = static_cast<HICON>(LoadImageA(app.instance, MAKEINTRESOURCEA(IDI_SPINTALLIES), IMAGE_ICON, 32, 32, 0));
    app.smallIcon = static_cast<HICON>(LoadImageA(app.instance, MAKEINTRESOURCEA(IDI_SPINTALLIES), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = MainProc;
    wc.hInstance = app.instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = app.icon;
    wc.hIconSm = app.smallIcon;
    wc.lpszClassName = kMainClass;
    if (!RegisterClassExA(&wc)) return false;
    WNDCLASSEXA hc{};
    hc.cbSize = sizeof(hc);
    hc.lpfnWndProc = HookProc;
    hc.hInstance = app.instance;
    hc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    hc.lpszClassName = kHookClass;
    if (!RegisterClassExA(&hc)) return false;

    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + ((work.right - work.left) - kWindowWidth) / 2;
    const int y = work.top + ((work.bottom - work.top) - kWindowHeight) / 2;
    app.main = CreateWindowExA(WS_EX_TOOLWINDOW, kMainClass, "SpinTallies", WS_POPUP | WS_CLIPCHILDREN, x, y,
                               kWindowWidth, kWindowHeight, nullptr, nullptr, app.instance, nullptr);
    if (!app.main) return false;

    app.listView = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL |
                                   LVS_SHOWSELALWAYS, kListPlace.left, kListPlace.top,
                                   kListPlace.right - kListPlace.left, kListPlace.bottom - kListPlace.top,
                                   app.main, reinterpret_cast<HMENU>(100), app.instance, nullptr);
    app.hook = CreateWindowExA(0, kHookClass, "", WS_CHILD | WS_VISIBLE, kHookPlace.left, kHookPlace.top,
                               kHookPlace.right - kHookPlace.left, kHookPlace.bottom - kHookPlace.top, app.main,
                               nullptr, app.instance, nullptr);
    if (!app.listView || !app.hook) return false;
    app.chart.list = app.listView;
    app.chart.prepare = [&app] { SyncColumns(app); };

    // Arial bold 6.75 pt.
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(675, GetDeviceCaps(screen, LOGPIXELSY), 7200);
    ReleaseDC(nullptr, screen);
    app.listFont = CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    SendMessageA(app.listView, WM_SETFONT, reinterpret_cast<WPARAM>(app.listFont), FALSE);
    SendMessageA(app.listView, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    SendMessageA(app.listView, LVM_SETBKCOLOR, 0, kListBack);
    SendMessageA(app.listView, LVM_SETTEXTCOLOR, 0, kListText);
    SendMessageA(app.listView, LVM_SETTEXTBKCOLOR, 0, CLR_NONE);
    app.smallIcons = MakeSmallIcons(app.instance);
    SendMessageA(app.listView, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(app.smallIcons));

    app.view = InitialChartView();
    SyncColumns(app);

    // The control places and start-up visibility; pictures come with the skin.
    for (const PlaceOf& p : kPlaces) {
        PictureControl& pc = app.pictures[p.picture];
        pc.place = {p.x, p.y, p.x + p.w, p.y + p.h};
        pc.visible = p.visible;
    }

    app.mnuPopup = MakeMenu({{kMnuPopupOpen, "Show"}, {kMnuPopupAbout, "About"}, {kMnuPopupExit, "Exit"}});
    SetMenuDefaultItem(app.mnuPopup, kMnuPopupOpen, FALSE);
    app.mnuMain = MakeMenu({{kMnuMainOptions, "Preferences"}, {kMnuMainAbout, "About"}, {kMnuMainExit, "Exit"}});
    app.taskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
    app.handCursor = static_cast<HCURSOR>(LoadImageA(app.instance, MAKEINTRESOURCEA(IDC_LINKHAND), IMAGE_CURSOR, 0, 0, 0));

    // FlattenColumnHeaders, and the watch that reports the flat header's clicks.
    FlattenColumnHeaders(app.listView);
    app.header = ListHeader(app.listView);
    if (app.header) {
        SetWindowSubclass(app.header, HeaderProc, kHeaderSubclass, reinterpret_cast<DWORD_PTR>(&app));
        SendMessageA(app.header, WM_SETFONT, reinterpret_cast<WPARAM>(app.listFont), FALSE);
    }
    return true;
}

void PutSkinInPlace(App& app) {
    for (int i = 1; i <= 14; ++i) app.skin[i] = LoadSkinBitmap(app.instance, IDB_SKIN_FIRST + i - 1);
    for (const PlaceOf& p : kPlaces) app.pictures[p.picture].skinPicture = p.skin;
    // Picture 1 behind the list's rows; the list keeps its own copy.
    LVBKIMAGEA bk{};
    bk.ulFlags = LVBKIF_SOURCE_HBITMAP | LVBKIF_STYLE_NORMAL;
    bk.hbm = LoadSkinBitmap(app.instance, IDB_SKIN_FIRST);
    if (!SendMessageA(app.listView, LVM_SETBKIMAGEA, 0, reinterpret_cast<LPARAM>(&bk)) && bk.hbm) {
        DeleteObject(bk.hbm);
    }
    InvalidateRect(app.main, nullptr, FALSE);
}

void ApplyChartView(App& app, const ViewChange& change) {
    // Pressed looks and indicators follow the view.
    for (int b = 0; b < kChartButtonCount; ++b) {
        SetPictureVisible(app, OnPicture(b), !app.view.pressed[b]);
        SetPictureVisible(app, OffPicture(b), app.view.pressed[b]);
    }
    SetPictureVisible(app, kImgTrack, app.view.kindIndicator == ChartKind::Tracks);
    SetPictureVisible(app, kImgArtist, app.view.kindIndicator == ChartKind::Artists);
    SetPictureVisible(app, kImgAlbum, app.view.kindIndicator == ChartKind::Albums);
    SetPictureVisible(app, kImgWeek, app.view.periodIndicator == ChartPeriod::Week);
    SetPictureVisible(app, kImgMonth, app.view.periodIndicator == ChartPeriod::Month);
    SetPictureVisible(app, kImgAlltime, app.view.periodIndicator == ChartPeriod::AllTime);
    SyncColumns(app);
    if (change.build != ChartBuild::None) app.chart.Refresh();
    UpdateWindow(app.main);
}

void AddTrayIcon(App& app) {
    NOTIFYICONDATAA& d = app.TrayIconData;
    std::memset(&d, 0, sizeof(d));
    // The record's first form, as this build's headers define it (88 bytes
    // for 32-bit programs, 104 bytes for 64-bit ones).
    d.cbSize = NOTIFYICONDATAA_V1_SIZE;
    d.hWnd = app.hook;
    d.uID = 1;
    d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    d.uCallbackMessage = WM_MOUSEMOVE;
    d.hIcon = app.smallIcon ? app.smallIcon : app.icon;
    std::memset(d.szTip, ' ', 64);
    std::memcpy(d.szTip, "SpinTallies", 12);  // the text and its NUL, spaces after
    Shell_NotifyIconA(NIM_ADD, &d);
}

void StartTimer1(App& app) { SetTimer(app.main, kTimer1, kTickMs, nullptr); }

void ShowFromTray(App& app) {
    ShowWindow(app.main, SW_SHOW);
    SetForegroundWindow(app.main);
    InvalidateRect(app.listView, nullptr, TRUE);
    UpdateWindow(app.listView);
    if (app.about) {
        ShowWindow(app.about, SW_SHOW);
        SetForegroundWindow(app.about);
    }
    if (app.options) {
        ShowWindow(app.options, SW_SHOW);
        SetForegroundWindow(app.options);
    }
}

void HideToTray(App& app) {
    CloseAboutDialog(app);
    CloseOptionsDialog(app);
    ShowWindow(app.main, SW_HIDE);
}

void ExitProgram(App& app) {
    Shell_NotifyIconA(NIM_DELETE, &app.TrayIconData);
    ExitProcess(0);
}

}  // namespace spintallies::win32
