// SpinTallies.exe: start-up and the message loop.

#include <windows.h>

#include <exception>
#include <memory>
#include <string>

#include "app.h"
#include "core/errors.h"
#include "app/startup.h"
#include "ui/model/chart_view.h"
#include "winamp_player.h"

namespace spintallies::win32 {

namespace {

constexpr char kSingleCopyMutex[] = "SpinTallies.SingleCopy";

// The folder of the program file, without a trailing backslash.
std::string ProgramFolderOfThisProgram() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

// Start-up failed: one message naming the file and the problem; nothing was written.
int FailStartUp(App& app, const std::string& text) {
    RemoveTrayIcon(app.tray);
    MessageBoxA(nullptr, ("SpinTallies cannot start.\n\n" + text).c_str(), "SpinTallies",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return 1;
}

int Run(App& app, HINSTANCE instance) {
    // 1. One copy only: a second one ends at once, silently.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kSingleCopyMutex);
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) return 0;

    app.instance = instance;
    app.player = MakeWinampPlayer();

    // 2, 3. The window, its flat header and the skin pictures.
    if (!CreateMainWindow(app)) return FailStartUp(app, "the main window cannot be created");
    PutSkinInPlace(app);

    try {
        // 4-7. Program folder, weekly track chart on show, statistics, preferences.
        LoadProgramData(app.state, ProgramFolderOfThisProgram(), app.clock, app.files);
        // 8. The first chart.
        BuildFirstChart(app.state, app.list.chart);
        app.list.chart.Refresh();
        RenewChartCaption(app);
    } catch (const SpinTalliesError& e) {
        return FailStartUp(app, e.what());
    } catch (const std::exception& e) {
        return FailStartUp(app, e.what());
    }

    // 9, 10. The tray icon; the window stays hidden.
    AddTrayIcon(app);
    ShowWindow(app.main, SW_HIDE);

    // 11. The outline.
    std::string file, problem;
    if (!ApplyFormShape(app, file, problem)) return FailStartUp(app, file + ": " + problem);

    StartTicking(app);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (OptionsDialogMessage(app, msg)) continue;
        if (app.about && IsDialogMessageA(app.about, &msg)) continue;
        if (app.yearReview && IsDialogMessageA(app.yearReview, &msg)) continue;
        if (app.recentPlays && IsDialogMessageA(app.recentPlays, &msg)) continue;
        if (app.nameEdit && IsDialogMessageA(app.nameEdit, &msg)) continue;
        if (ChartKeyMessage(app, msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

}  // namespace

}  // namespace spintallies::win32

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    spintallies::win32::App app;  // its windows find it through their user data
    return spintallies::win32::Run(app, instance);
}
