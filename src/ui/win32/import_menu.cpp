// "Import history…": the system's file chooser (several files at once), the
// import into the program's folder under the lock of local.dat, a progress
// window while large inputs are read, the chart rebuilt, and the summary.
// Files are chosen and read by their wide-character paths, so any name works.

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cwchar>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "dialog_window.h"
#include "app/import_run.h"
#include "import/play_times.h"
#include "ui/model/import_window.h"
#include "window_state.h"

namespace spintallies::win32 {
namespace {

// The full paths of the files chosen; none when the chooser was cancelled.
std::vector<std::wstring> ChooseFiles(HWND owner, const std::wstring& folder) {
    std::wstring filter;
    for (const ImportFilter& f : kImportFilters) {
        filter += WideOf(f.caption);
        filter += L'\0';
        filter += WideOf(f.patterns);
        filter += L'\0';
    }
    filter += WideOf(kAllFilesCaption);
    filter += L'\0';
    filter += L"*.*";
    filter += L'\0';
    const std::wstring title = WideOf(kImportChooserTitle);
    std::vector<wchar_t> buffer(1 << 16, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // Rockbox's .scrobbler.log, among others, may be a hidden file.
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                OFN_NOCHANGEDIR | OFN_FORCESHOWHIDDEN;
    if (!GetOpenFileNameW(&ofn)) return {};
    // One file: its path. Several: the folder, then each name, every part
    // ended by a NUL and the last by a second one.
    std::vector<std::wstring> parts;
    for (const wchar_t* p = buffer.data(); *p != L'\0'; p += std::wcslen(p) + 1) parts.emplace_back(p);
    if (parts.size() <= 1) return parts;
    std::wstring chosenFolder = parts[0];
    if (!chosenFolder.empty() && chosenFolder.back() != L'\\') chosenFolder += L'\\';
    std::vector<std::wstring> paths;
    for (size_t i = 1; i < parts.size(); ++i) paths.push_back(chosenFolder + parts[i]);
    return paths;
}

// A file's bytes; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(f, &size) != 0 && size.QuadPart < (1LL << 31);
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            DWORD n = 0;
            const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, size_t{1} << 24));
            ok = ReadFile(f, bytes.data() + done, want, &n, nullptr) != 0 && n > 0;
            done += n;
        }
    }
    CloseHandle(f);
    if (!ok) return std::nullopt;
    return bytes;
}

// The window over the main window while a large import reads its files:
// the file being read, the plays read so far, a running bar and Cancel. The
// import runs on this thread and lets the messages through between its
// steps (Pump), so the window paints and Cancel is heard; the main window is
// disabled meanwhile.
constexpr char kProgressClass[] = "SpinTalliesImportProgress";
enum : int { kFileLine = 100, kPlaysLine, kBar, kCancel = IDCANCEL };

struct ProgressWindow {
    App* app = nullptr;
    HWND window = nullptr;
    bool cancelled = false;

    void Open(App& owner, size_t inputs, const std::string& firstName) {
        app = &owner;
        RECT r{};
        GetWindowRect(app->main, &r);
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        RECT outside{0, 0, 340, 104};
        AdjustWindowRectEx(&outside, style, FALSE, WS_EX_DLGMODALFRAME);
        const int width = outside.right - outside.left, height = outside.bottom - outside.top;
        const int x = r.left + ((r.right - r.left) - width) / 2;
        const int y = r.top + ((r.bottom - r.top) - height) / 2;
        window = CreateWindowExW(WS_EX_DLGMODALFRAME, WideOf(kProgressClass).c_str(), WideOf(kImportProgressTitle).c_str(),
                                 style, x, y, width, height, app->main, nullptr, app->instance, this);
        if (!window) return;
        app->importProgress = window;
        const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        const struct {
            const wchar_t* cls;
            std::wstring text;
            DWORD style;
            int x, y, w, h, id;
        } controls[] = {
            {L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 12, 10, 316, 16, kFileLine},
            {L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 12, 28, 316, 16, kPlaysLine},
            {PROGRESS_CLASSW, L"", PBS_MARQUEE, 12, 48, 316, 14, kBar},
            {L"BUTTON", WideOf(kImportCancelCaption), BS_DEFPUSHBUTTON | WS_TABSTOP, 253, 70, 75, 25, kCancel},
        };
        for (const auto& c : controls) {
            HWND made = CreateWindowExW(0, c.cls, c.text.c_str(), WS_CHILD | WS_VISIBLE | c.style, c.x, c.y, c.w, c.h,
                                        window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), app->instance,
                                        nullptr);
            SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        SendDlgItemMessageW(window, kBar, PBM_SETMARQUEE, TRUE, 30);  // a file's plays are not known before it is read
        Show(ImportProgress{0, inputs, firstName, 0, 0.0});
        EnableWindow(app->main, FALSE);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
    }

    void Show(const ImportProgress& progress) {
        if (!window) return;
        SetDlgItemTextW(window, kFileLine, WideOf(ImportFileLine(progress)).c_str());
        SetDlgItemTextW(window, kPlaysLine, WideOf(ImportPlaysLine(progress)).c_str());
    }

    // Lets the waiting messages through: painting, the bar, Cancel.
    void Pump() {
        MSG msg;
        while (window && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));  // for the main loop
                break;
            }
            if (IsDialogMessageW(window, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    ~ProgressWindow() {
        if (!window) return;
        EnableWindow(app->main, TRUE);
        app->importProgress = nullptr;
        DestroyWindow(window);
    }
};

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* w = StateOf<ProgressWindow>(hwnd, msg, lParam);
    if (w) {
        // Cancel, Escape and the close box: stopped before anything is
        // written; the window stays until the import has returned.
        const bool cancel = (msg == WM_COMMAND && LOWORD(wParam) == kCancel) || msg == WM_CLOSE;
        if (cancel) {
            w->cancelled = true;
            EnableWindow(GetDlgItem(hwnd, kCancel), FALSE);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterImportProgressClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ProgressProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    const std::wstring name = WideOf(kProgressClass);
    wc.lpszClassName = name.c_str();
    return RegisterClassExW(&wc) != 0;
}

void ImportFromMenu(App& app) {
    if (app.importProgress) {  // one import at a time
        SetForegroundWindow(app.importProgress);
        return;
    }
    const std::vector<std::wstring> paths = ChooseFiles(app.main, app.importFolder);
    if (paths.empty()) return;
    const size_t lastSeparator = paths.front().find_last_of(L"\\/");
    if (lastSeparator != std::wstring::npos) app.importFolder = paths.front().substr(0, lastSeparator);  // the next import starts here
    std::vector<ImportInput> inputs;
    uint64_t bytes = 0;
    for (const std::wstring& path : paths) {
        const size_t cut = path.find_last_of(L"\\/");
        ImportInput input;
        input.name = Utf8Of(cut == std::wstring::npos ? path : path.substr(cut + 1));
        input.bytes = ReadWholeFile(path);
        if (!input.bytes) {
            MessageBoxW(app.main, WideOf(input.name + ": cannot be read; nothing was imported").c_str(), L"SpinTallies",
                        MB_OK | MB_ICONERROR);
            return;
        }
        bytes += input.bytes->size();
        inputs.push_back(std::move(input));
    }

    // No tick comes in between (the progress window lets messages through,
    // and a tick must never find the table half taken in).
    const bool wasTicking = app.tickRunning;
    app.tickRunning = true;
    std::optional<std::string> failure;
    std::string summary;
    {
        ProgressWindow progress;
        if (ImportShowsProgress(bytes)) progress.Open(app, inputs.size(), inputs.front().name);
        // Asked between the steps of the reading only: once the files are
        // read the import locks the folder and writes without a pause.
        const ImportWatch watch = [&progress](const ImportProgress& now) {
            if (!progress.window) return true;
            progress.Show(now);
            progress.Pump();
            return !progress.cancelled;
        };
        try {
            SystemTimeZone zone;
            const ImportReport report =
                ImportIntoProgram(app.state, std::move(inputs), app.clock.Today(), app.files, zone, watch);
            summary = ImportSummaryText(report);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    app.tickRunning = wasTicking;
    RefreshChart(app.state, app.list.chart);
    app.list.chart.Refresh();
    if (failure) {
        MessageBoxW(app.main, WideOf(*failure).c_str(), L"SpinTallies", MB_OK | MB_ICONERROR);
    } else {
        MessageBoxW(app.main, WideOf(summary).c_str(), L"SpinTallies", MB_OK | MB_ICONINFORMATION);
    }
}

}  // namespace spintallies::win32
