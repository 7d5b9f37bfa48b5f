// The Windows front end's own state: the one AppState and everything the
// windows hold (handles, pictures, the tray record, the chart view).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "list_view_chart.h"
#include "player/player_link.h"
#include "ui/model/chart_view.h"

namespace spintallies::win32 {

// Window-less pictures of the main window, in the order they are painted.
enum Picture : int {
    kImgTop, kImgLeft, kImgRight, kImgBottom,
    kImgTrack, kImgArtist, kImgAlbum, kImgWinampOn, kImgWeek, kImgMonth, kImgAlltime,
    kImgTrackOn, kImgArtistOn, kImgAlbumOn, kImgWeekOn, kImgMonthOn, kImgAlltimeOn,
    kImgTrackOff, kImgArtistOff, kImgAlbumOff, kImgWeekOff, kImgMonthOff, kImgAlltimeOff,
    kPictureCount
};

struct PictureControl {
    RECT place{};
    int skinPicture = 0;  // 1..14, ImageList1's numbering
    bool visible = false;
};

// Private messages of the main window.
inline constexpr UINT kMsgColumnClick = WM_APP + 1;  // wParam: the clicked column (0-based)

// Menu item identifiers.
enum MenuItem : UINT {
    kMnuPopupOpen = 1001, kMnuPopupAbout, kMnuPopupExit,
    kMnuMainOptions = 1011, kMnuMainAbout, kMnuMainExit,
};

struct App {
    HINSTANCE instance = nullptr;
    AppState state;
    SystemClock clock;
    DiskFileSystem files;
    std::unique_ptr<PlayerLink> player;

    // frmMain and its children
    HWND main = nullptr;
    HWND listView = nullptr;
    HWND header = nullptr;
    HWND hook = nullptr;  // picHook: receives the tray callbacks
    ListViewChart chart;
    ChartView view;
    std::vector<ChartColumn> shownColumns;  // the list's columns as last set
    std::array<HBITMAP, 15> skin{};  // ImageList1, 1..14
    HIMAGELIST smallIcons = nullptr;  // imlSmallIcons
    HFONT listFont = nullptr;
    HFONT headerFont = nullptr;
    HICON icon = nullptr;       // imgOne
    HICON smallIcon = nullptr;
    std::array<PictureControl, kPictureCount> pictures{};

    // mouse capture of a picture button or a hot spot
    int capturedButton = -1;  // ChartButton while a button is held
    int capturedHotSpot = 0;  // 1 minimise, 2 close while held

    // tray
    NOTIFYICONDATAA TrayIconData{};
    UINT taskbarCreatedMessage = 0;
    int TrayEventCode = 0;
    bool InTrayEvent = false;
    HMENU mnuPopup = nullptr;
    HMENU mnuMain = nullptr;

    // timer
    bool tickRunning = false;
    std::set<std::string> reportedTickFailures;  // unexpected tick failures already shown

    // dialogs (0 when not loaded)
    HWND options = nullptr;
    HWND about = nullptr;
    HCURSOR handCursor = nullptr;
};

// The one instance, created by WinMain.
App& TheApp();

// frmMain
bool CreateMainWindow(App& app);
void PutSkinInPlace(App& app);
void ApplyChartView(App& app, const ViewChange& change);
void AddTrayIcon(App& app);
void StartTimer1(App& app);
void ShowFromTray(App& app);
void HideToTray(App& app);
[[noreturn]] void ExitProgram(App& app);

// modFormShape: false with `problem` set when the region file cannot be read.
bool ApplyFormShape(App& app, std::string& file, std::string& problem);

// frmOptions and frmAbout, modeless
void ShowOptionsDialog(App& app);
void CloseOptionsDialog(App& app);
bool OptionsDialogMessage(App& app, MSG& msg);
void ShowAboutDialog(App& app);
void CloseAboutDialog(App& app);

// One message box naming the failure.
void ShowFailure(HWND owner, const std::string& text);

}  // namespace spintallies::win32
