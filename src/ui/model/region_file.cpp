/*
 * Converts between RGNDATA bytes and a list of rectangles. ReadOutline checks the header and the
 * count before it touches any rectangle, and it gives either a whole outline or a problem with no
 * rectangles. OutlineRegionData goes the other way and works out the header from the rectangles
 * alone. Both go through byte-wise helpers, so the result does not depend on the machine's byte
 * order.
 */
#include "ui/model/region_file.h"

#include <algorithm>

namespace spintallies {

namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kRectSize = 16;
constexpr uint32_t kRectanglesType = 1;

// The caller must have made sure that four bytes exist at `at`. Each goes through unsigned char
// first, since a negative char such as 0xff would otherwise spread its sign over the higher bytes.
// The bytes 20 00 00 00 (hex) give 32.
uint32_t U32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

int32_t I32(std::string_view b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool WithinLimit(int32_t v) { return v >= -kOutlineCoordinateLimit && v <= kOutlineCoordinateLimit; }

Outline Refused(std::string problem) {
    Outline o;
    o.problem = std::move(problem);
    return o;
}

}  // namespace

Outline ReadOutline(std::string_view bytes) {
    if (bytes.size() < kHeaderSize) return Refused("the file is shorter than a region header");
    if (U32(bytes, 0) != kHeaderSize) return Refused("the region header does not have its size of 32 bytes");
    if (U32(bytes, 4) != kRectanglesType) return Refused("the region is not made of rectangles");
    const uint64_t count = U32(bytes, 8);
    // Dividing the bytes that are there avoids multiplying an unchecked count. A file of 64 bytes
    // has room for (64 - 32) / 16 = 2 rectangles, so a count of 3 is refused; bytes left over
    // after the counted rectangles are ignored.
    if (count > (bytes.size() - kHeaderSize) / kRectSize) return Refused("the file holds fewer rectangles than its header counts");
    Outline outline;
    outline.rects.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = kHeaderSize + static_cast<size_t>(i) * kRectSize;
        const OutlineRect r{I32(bytes, at), I32(bytes, at + 4), I32(bytes, at + 8), I32(bytes, at + 12)};
        // Checked before empty rectangles are skipped, so even an empty one beyond the limit
        // refuses the whole file.
        if (!WithinLimit(r.left) || !WithinLimit(r.top) || !WithinLimit(r.right) || !WithinLimit(r.bottom)) {
            return Refused("a rectangle lies too far out to outline a window");
        }
        if (r.right <= r.left || r.bottom <= r.top) continue;  // empty: adds nothing
        outline.rects.push_back(r);
    }
    if (outline.rects.empty()) return Refused("the region holds no rectangle");
    return outline;
}

std::string OutlineRegionData(const std::vector<OutlineRect>& rects) {
    OutlineRect bound{};
    // The box grows from the first rectangle, not from zeros, which would pull it to the corner:
    // {10, 15, 20, 30} and {5, 20, 12, 40} give {5, 15, 20, 40}. With no rectangles it stays all
    // zero.
    if (!rects.empty()) bound = rects.front();
    for (const OutlineRect& r : rects) {
        bound.left = std::min(bound.left, r.left);
        bound.top = std::min(bound.top, r.top);
        bound.right = std::max(bound.right, r.right);
        bound.bottom = std::max(bound.bottom, r.bottom);
    }
    std::string out;
    out.reserve(kHeaderSize + rects.size() * kRectSize);
    Put32(out, kHeaderSize);
    Put32(out, kRectanglesType);
    Put32(out, static_cast<uint32_t>(rects.size()));
    Put32(out, static_cast<uint32_t>(rects.size() * kRectSize));
    for (int32_t v : {bound.left, bound.top, bound.right, bound.bottom}) Put32(out, static_cast<uint32_t>(v));
    for (const OutlineRect& r : rects) {
        for (int32_t v : {r.left, r.top, r.right, r.bottom}) Put32(out, static_cast<uint32_t>(v));
    }
    return out;
}

}  // namespace spintallies
