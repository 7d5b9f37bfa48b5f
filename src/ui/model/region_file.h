// The window outline file, SpinTallies.dat: one Windows RGNDATA structure, a
// 32-byte header (dwSize 32, iType 1 for rectangles, nCount, nRgnSize,
// rcBound) followed by nCount rectangles of four little-endian 32-bit
// numbers (left, top, right, bottom). Both windows read it here and only
// hand the rectangles to their system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spintallies {

struct OutlineRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const OutlineRect&) const = default;
};

// Coordinates beyond this distance from the window's corner are no outline of a window.
inline constexpr int32_t kOutlineCoordinateLimit = 1 << 20;

struct Outline {
    // The rectangles whose union is the window's shape, empty ones left out;
    // never empty when `problem` is.
    std::vector<OutlineRect> rects;
    // Why the bytes are no outline; empty when they are one. A window keeps
    // its plain rectangle then.
    std::string problem;
};

Outline ReadOutline(std::string_view bytes);

// The rectangles as RGNDATA bytes again (header with the bounding box, then
// the rectangles), for a system that takes that form.
std::string OutlineRegionData(const std::vector<OutlineRect>& rects);

}  // namespace spintallies
