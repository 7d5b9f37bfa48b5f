// modFormShape: the main window's outline from SpinTallies.dat.

#include <windows.h>

#include <cstdint>
#include <string>

#include "app.h"
#include "ui/model/region_file.h"

namespace spintallies::win32 {
namespace {

constexpr uint64_t kLargestRegionFile = 16u * 1024 * 1024;

// Drawing settings of the shaped window: it paints from an off-screen image,
// in pixels, so nothing needs changing beyond a full repaint.
void SetShapedFormStyle(HWND window) { InvalidateRect(window, nullptr, FALSE); }

}  // namespace

bool ApplyFormShape(App& app, std::string& file, std::string& problem) {
    file = app.state.data.outline;
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        problem = (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
                      ? "the file was not found; it must lie beside SpinTallies.exe"
                      : "the file cannot be opened";
        return false;
    }
    LARGE_INTEGER size{};
    std::string bytes;
    bool ok = GetFileSizeEx(h, &size) != 0;
    if (ok && size.QuadPart == 0) {
        CloseHandle(h);
        problem = "the file is empty";
        return false;
    }
    if (ok && static_cast<uint64_t>(size.QuadPart) <= kLargestRegionFile) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
    }
    CloseHandle(h);
    if (!ok) {
        problem = "the file cannot be read";
        return false;
    }
    // Bytes that are no outline leave the window rectangular; the system
    // gets only the rectangles that passed the reader's checks.
    HRGN region = nullptr;
    const Outline outline = ReadOutline(bytes);
    if (outline.problem.empty()) {
        const std::string data = OutlineRegionData(outline.rects);
        region = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
    }
    SetShapedFormStyle(app.main);
    SetWindowRgn(app.main, region, TRUE);  // the region now belongs to the system
    return true;
}

}  // namespace spintallies::win32
