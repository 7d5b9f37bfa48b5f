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
#include "app/import_run.h"
#include "core/name_storage.h"
#include "import/play_times.h"
#include "ui/model/import_window.h"

namespace spintallies::win32 {
namespace {

std::wstring Wide(const std::string& utf8) {
    const std::u16string wide = NameToUtf16(NameFromUtf8(utf8));
    return std::wstring(wide.begin(), wide.end());
}

std::string Utf8(const std::wstring& wide) {
    return NameToUtf8(NameFromUtf16(std::u16string(wide.begin(), wide.end())));
}

// The full paths of the files chosen; none when the chooser was cancelled.
std::vector<std::wstring> ChooseFiles(HWND owner, const std::wstring& folder) {
    std::wstring filter;
    for (const ImportFilter& f : kImportFilters) {
        filter += Wide(f.caption);
        filter += L'\0';
        filter += Wide(f.patterns);
        filter += L'\0';
    }
    filter += Wide(kAllFilesCaption);
    filter += L'\0';
    filter += L"*.*";
    filter += L'\0';
    const std::wstring title = Wide(kImportChooserTitle);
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

// A small window with a progress bar over the main window, painted as the
// import reports its share done (the import runs on this thread).
struct ProgressWindow {
    HWND window = nullptr;
    HWND bar = nullptr;

    void Open(HWND owner, HINSTANCE instance) {
        RECT r{};
        GetWindowRect(owner, &r);
        const int width = 320, height = 80;
        const int x = r.left + ((r.right - r.left) - width) / 2;
        const int y = r.top + ((r.bottom - r.top) - height) / 2;
        window = CreateWindowExW(WS_EX_DLGMODALFRAME, L"STATIC", L"", WS_POPUP | WS_CAPTION | WS_VISIBLE, x, y,
                                 width, height, owner, nullptr, instance, nullptr);
        if (!window) return;
        SetWindowTextW(window, (Wide(kImportChooserTitle) + L"\u2026").c_str());
        RECT inside{};
        GetClientRect(window, &inside);
        bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 12, (inside.bottom - 18) / 2,
                              inside.right - 24, 18, window, nullptr, instance, nullptr);
        SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        UpdateWindow(window);
    }

    void Show(double share) {
        if (!bar) return;
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(share * 100), 0);
        UpdateWindow(window);
        UpdateWindow(bar);
    }

    ~ProgressWindow() {
        if (window) DestroyWindow(window);
    }
};

}  // namespace

void ImportFromMenu(App& app) {
    const std::vector<std::wstring> paths = ChooseFiles(app.main, app.importFolder);
    if (paths.empty()) return;
    const size_t lastSeparator = paths.front().find_last_of(L"\\/");
    if (lastSeparator != std::wstring::npos) app.importFolder = paths.front().substr(0, lastSeparator);  // the next import starts here
    std::vector<ImportInput> inputs;
    uint64_t bytes = 0;
    for (const std::wstring& path : paths) {
        const size_t cut = path.find_last_of(L"\\/");
        ImportInput input;
        input.name = Utf8(cut == std::wstring::npos ? path : path.substr(cut + 1));
        input.bytes = ReadWholeFile(path);
        if (!input.bytes) {
            MessageBoxW(app.main, Wide(input.name + ": cannot be read; nothing was imported").c_str(), L"SpinTallies",
                        MB_OK | MB_ICONERROR);
            return;
        }
        bytes += input.bytes->size();
        inputs.push_back(std::move(input));
    }

    // No tick comes in between (the progress window's painting lets none in,
    // but a tick must never find the table half taken in).
    const bool wasTicking = app.tickRunning;
    app.tickRunning = true;
    std::optional<std::string> failure;
    std::string summary;
    {
        ProgressWindow progress;
        if (ImportShowsProgress(bytes)) progress.Open(app.main, app.instance);
        try {
            SystemTimeZone zone;
            const ImportReport report = ImportIntoProgram(app.state, std::move(inputs), app.clock.Today(), app.files,
                                                          zone, [&progress](double share) { progress.Show(share); });
            summary = ImportSummaryText(report);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    app.tickRunning = wasTicking;
    RefreshChart(app.state, app.list.chart);
    app.list.chart.Refresh();
    if (failure) {
        MessageBoxW(app.main, Wide(*failure).c_str(), L"SpinTallies", MB_OK | MB_ICONERROR);
    } else {
        MessageBoxW(app.main, Wide(summary).c_str(), L"SpinTallies", MB_OK | MB_ICONINFORMATION);
    }
}

}  // namespace spintallies::win32
