// The Windows front end's own state: the one AppState and everything its
// windows hold. Each part lives in the room that uses it: the skin surface,
// the chart list view, the tray; the dialogs keep their own state.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "chart_list_view.h"
#include "app/app_state.h"
#include "app/send_worker.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "gdi_owners.h"
#include "player/player_link.h"
#include "skin_surface.h"
#include "tray.h"
#include "ui/model/chart_view.h"
#include "ui/model/name_edit_dialog.h"
#include "ui/model/send_window.h"
#include "ui/model/tick_failure.h"

namespace spintallies::win32 {

// Private messages of the main window.
inline constexpr UINT kMsgColumnClick = WM_APP + 1;  // wParam: the clicked column (0-based)
inline constexpr UINT kMsgKeyboardMenu = WM_APP + 2;  // Shift+F10 or the menu key in the list

struct App {
    HINSTANCE instance = nullptr;
    AppState state;
    SystemClock clock;
    DiskFileSystem files;
    std::unique_ptr<PlayerLink> player;

    // the main window and its parts
    HWND main = nullptr;
    ChartView view;
    SkinSurface skin;
    ChartListView list;
    Tray tray;
    IconOwner icon;
    IconOwner smallIcon;
    CursorOwner handCursor;  // over the About dialog's links
    HWND lightTip = nullptr;  // the tips of the player light, the six buttons and the header

    // timer
    bool tickRunning = false;
    TickFailureReport tickFailures;

    // sending plays on: the worker (its own thread) from the first tick on;
    // the outcome of its last pass, for the options' Send plays page
    std::unique_ptr<SendWorker> sender;
    SendWindowState sending;

    // dialogs (0 when not open)
    HWND options = nullptr;
    HWND about = nullptr;
    HWND yearReview = nullptr;
    HWND recentPlays = nullptr;
    HWND nameEdit = nullptr;  // a row's rename or never-count dialog
    HWND importProgress = nullptr;  // while a large import reads its files

    // where "Import history…" opens its chooser: the folder of the files chosen last
    std::wstring importFolder;
    // where "Save as…" of the year in review opens: the folder of the page saved last
    std::string reviewSaveFolder;
};

// The main window.
bool CreateMainWindow(App& app);
void PutSkinInPlace(App& app);
void ApplyChartView(App& app, const ViewChange& change);
// The caption of the period on show, renewed (a new week or month may have
// begun): in the top strip and the window's title.
void RenewChartCaption(App& app);
// A key of the chart window (ui/model/keys.h) pressed in the window or its
// list runs its command; true when the message was one.
bool ChartKeyMessage(App& app, const MSG& msg);
// The timer and the sender of plays.
void StartTicking(App& app);
// A pass of the sender soon: the settings of sending may have changed.
void WakeSender(App& app);
// The HTTP client of the Windows build (WinHTTP), for the sender and Check.
std::unique_ptr<HttpClient> MakeSendClient();
void ShowFromTray(App& app);
void HideToTray(App& app);
[[noreturn]] void ExitProgram(App& app);
// The close mark: asks before ending the program, unless told not to ask again.
void CloseMarkClicked(App& app);
void RunMenuCommand(App& app, MenuCommand command);
// "Year in review…": the year dialog (open it, or bring it forward), or a
// word that nothing has been counted yet.
bool RegisterYearDialogClass(HINSTANCE instance);
void ShowYearInReview(App& app);
void CloseYearDialog(App& app);
// "Recent plays…": the plays window (open it, or bring it forward), its plays
// read afresh.
bool RegisterPlaysDialogClass(HINSTANCE instance);
void ShowRecentPlays(App& app);
void ClosePlaysDialog(App& app);
// The open plays window's plays read again (nothing when it is not open).
void RefreshPlaysDialog(App& app);

// A chart row's rename or never-count dialog for the row whose cells were
// `cells` in a list with `columns` (brought forward when one is open).
bool RegisterNameDialogClass(HINSTANCE instance);
void OpenNameDialog(App& app, NameDialogKind kind, const std::vector<ChartColumn>& columns,
                    const std::vector<std::string>& cells);
void CloseNameDialog(App& app);

// The window outline: false with `problem` set when the region file cannot be read.
bool ApplyFormShape(App& app, std::string& file, std::string& problem);

// The options and About dialogs, modeless; their window classes are registered once at start-up.
bool RegisterOptionsClasses(HINSTANCE instance);
void ShowOptionsDialog(App& app);
void CloseOptionsDialog(App& app);
bool OptionsDialogMessage(App& app, MSG& msg);
// After a pass of the sender: the open options dialog's Send plays page tells
// how sending stands as the pass told it (nothing when it is not open).
void RefreshSendStatus(App& app);
bool RegisterAboutClass(HINSTANCE instance);
void ShowAboutDialog(App& app);
void CloseAboutDialog(App& app);

// "Import history…": a file chooser, the import with its progress for large
// inputs, the chart rebuilt and a summary (or what stopped the import).
bool RegisterImportProgressClass(HINSTANCE instance);
void ImportFromMenu(App& app);

// One message box naming the failure.
void ShowFailure(HWND owner, const std::string& text);

}  // namespace spintallies::win32
