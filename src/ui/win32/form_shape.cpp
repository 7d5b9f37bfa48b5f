// modFormShape: the main window's outline from SpinTallies.dat.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app.h"

namespace spintallies::win32 {
namespace {

constexpr uint64_t kLargestRegionFile = 16u * 1024 * 1024;

uint32_t Read32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// True when the bytes have a region-data header whose rectangles lie within
// them; only such bytes are handed to the system, which checks the rest.
bool LooksLikeRegionData(const std::string& bytes) {
    if (bytes.size() < sizeof(RGNDATAHEADER)) return false;
    const uint64_t headerSize = Read32(bytes, 0);
    const uint64_t type = Read32(bytes, 4);
    const uint64_t count = Read32(bytes, 8);
    if (headerSize < sizeof(RGNDATAHEADER) || type != RDH_RECTANGLES) return false;
    return headerSize + count * sizeof(RECT) <= bytes.size();
}

// Drawing settings of the shaped window: it paints from an off-screen image,
// in pixels, so nothing needs changing beyond a full repaint.
void SetShapedFormStyle(HWND window) { InvalidateRect(window, nullptr, FALSE); }

}  // namespace

bool ApplyFormShape(App& app, std::string& file, std::string& problem) {
    file = DataFilePath(app.state, "SpinTallies.dat");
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
    // Bytes that are no region leave the window rectangular.
    HRGN region = nullptr;
    if (LooksLikeRegionData(bytes)) {
        region = ExtCreateRegion(nullptr, static_cast<DWORD>(bytes.size()),
                                 reinterpret_cast<const RGNDATA*>(bytes.data()));
    }
    SetShapedFormStyle(app.main);
    SetWindowRgn(app.main, region, TRUE);  // the region now belongs to the system
    return true;
}

}  // namespace spintallies::win32
