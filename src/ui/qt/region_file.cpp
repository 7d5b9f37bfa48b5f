/*
 * Parses region bytes into a QRegion by checking the header, then uniting the rectangles that
 * follow it. Numbers are read as little-endian whatever the machine. A count of zero gives an
 * empty region, not nullopt.
 */
#include "ui/qt/region_file.h"

#include <cstdint>

namespace spintallies {

namespace {

uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

int32_t I32(const std::string& b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

}  // namespace

std::optional<QRegion> RegionFromRgnData(const std::string& bytes) {
    // RGNDATAHEADER: dwSize (32), iType (1, rectangles), nCount, nRgnSize, rcBound.
    constexpr size_t kHeader = 32;
    constexpr size_t kRect = 16;
    constexpr int64_t kLimit = 1 << 20;
    if (bytes.size() < kHeader) return std::nullopt;
    const uint32_t headerSize = U32(bytes, 0);
    if (headerSize != kHeader || U32(bytes, 4) != 1) return std::nullopt;
    const uint64_t count = U32(bytes, 8);
    // Dividing the bytes present avoids multiplying an unchecked count. With 56 bytes, (56 - 32) /
    // 16 allows one rectangle; the 8 bytes left over are ignored.
    if (count > (bytes.size() - kHeader) / kRect) return std::nullopt;
    QRegion region;
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = kHeader + static_cast<size_t>(i) * kRect;
        const int32_t left = I32(bytes, at), top = I32(bytes, at + 4);
        const int32_t right = I32(bytes, at + 8), bottom = I32(bytes, at + 12);
        // Subtracted in 64 bits, as two extreme 32-bit edges could overflow.
        const int64_t width = int64_t{right} - left, height = int64_t{bottom} - top;
        // Empty rectangles add nothing; absurd ones are no outline of a window.
        if (width <= 0 || height <= 0) continue;
        if (width > kLimit || height > kLimit || left < -kLimit || left > kLimit || top < -kLimit || top > kLimit) {
            return std::nullopt;
        }
        // Right and bottom are exclusive: left 10 and right 30 give width 20, pixels 10 to 29.
        region += QRect(left, top, static_cast<int>(width), static_cast<int>(height));
    }
    return region;
}

}  // namespace spintallies
