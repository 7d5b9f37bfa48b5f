// The committed pictures, read back pixel by pixel: each has the size of its
// place in the skin's geometry, and the lettering of the "new" badge lies
// whole inside its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/model/skin_layout.h"

namespace spintallies {
namespace {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, top row first
    std::uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

std::uint32_t Le(const std::string& b, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(b[at + size_t(i)]);
    return v;
}

// Reads an uncompressed 24-bit bottom-up BMP, the only kind the artwork tool writes.
Bitmap ReadBmp24(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bitmap bmp;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Le(b, 28, 2) != 24) return bmp;
    const size_t offset = Le(b, 10, 4);
    bmp.width = int(Le(b, 18, 4));
    bmp.height = int(Le(b, 22, 4));
    const size_t stride = (size_t(bmp.width) * 3 + 3) / 4 * 4;
    if (b.size() < offset + stride * size_t(bmp.height)) return Bitmap{};
    for (int y = 0; y < bmp.height; ++y) {
        const size_t row = offset + stride * size_t(bmp.height - 1 - y);
        for (int x = 0; x < bmp.width; ++x) bmp.pixels.push_back(Le(b, row + size_t(x) * 3, 3));
    }
    return bmp;
}

std::string ResourcePath(const char* file) { return std::string(SPINTALLIES_SOURCE_DIR) + "/resources/" + file; }

TEST(SkinPicture, EachPieceShowsAPictureOfItsPlacesSize) {
    for (const SkinPiece& p : kSkinPieces) {
        const Bitmap bmp = ReadBmp24(ResourcePath(SkinPictureFile(p.picture)));
        EXPECT_EQ(bmp.width, p.place.width) << p.name;
        EXPECT_EQ(bmp.height, p.place.height) << p.name;
    }
    const Bitmap pressed = ReadBmp24(ResourcePath(SkinPictureFile(kSkinButtonPressed)));
    EXPECT_EQ(pressed.width, PieceOf(SkinPart::TracksButton).place.width);
    EXPECT_EQ(pressed.height, PieceOf(SkinPart::TracksButton).place.height);
    // The list's background covers the whole list.
    const Bitmap list = ReadBmp24(ResourcePath(SkinPictureFile(kSkinListBackground)));
    EXPECT_GE(list.width, kChartListPlace.width);
    EXPECT_GE(list.height, kChartListPlace.height);
}

TEST(SkinPicture, TheFramePiecesTileTheSkinAroundTheList) {
    // Every pixel of the skin's rectangle is either in the list or in exactly one frame piece.
    for (int32_t y = 0; y < kSkinHeight; ++y) {
        for (int32_t x = 0; x < kSkinWidth; ++x) {
            int covered = kChartListPlace.Contains(x, y) ? 1 : 0;
            for (const SkinPiece& p : kSkinPieces) covered += p.frame && p.place.Contains(x, y) ? 1 : 0;
            // The list overlaps the top strip by its first row.
            const int expected = (kChartListPlace.Contains(x, y) && PieceOf(SkinPart::Top).place.Contains(x, y)) ? 2 : 1;
            ASSERT_EQ(covered, expected) << "at " << x << "," << y;
        }
    }
}

TEST(MovementPicture, EachFitsItsCell) {
    for (int image = 1; image <= 4; ++image) {
        const Bitmap bmp = ReadBmp24(ResourcePath(MovementPictureFile(image)));
        EXPECT_EQ(bmp.width, kMovementCellWidth) << image;
        EXPECT_GT(bmp.height, 0) << image;
        EXPECT_LE(bmp.height, kMovementCellHeight) << image;
    }
}

TEST(MovementPicture, NewBadgeLettersLieWholeInsideWithAOnePixelMargin) {
    const Bitmap bmp = ReadBmp24(std::string(SPINTALLIES_SOURCE_DIR) + "/resources/" + MovementPictureFile(4));
    ASSERT_EQ(bmp.width, 16);
    ASSERT_GT(bmp.height, 0);
    constexpr std::uint32_t kInk = 0xffffff;

    int left = bmp.width, right = -1, top = bmp.height, bottom = -1;
    std::vector<bool> inkedColumn(size_t(bmp.width), false);
    for (int y = 0; y < bmp.height; ++y) {
        for (int x = 0; x < bmp.width; ++x) {
            if (bmp.At(x, y) != kInk) continue;
            inkedColumn[size_t(x)] = true;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "no lettering";
    EXPECT_GE(left, 1);
    EXPECT_LE(right, bmp.width - 2);
    EXPECT_GE(top, 1);
    EXPECT_LE(bottom, bmp.height - 2);

    // N, E and W: three runs of inked columns, each at least three pixels wide
    std::vector<int> letterWidths;
    for (int x = 0; x < bmp.width; ++x) {
        if (!inkedColumn[size_t(x)]) continue;
        if (x == 0 || !inkedColumn[size_t(x - 1)]) letterWidths.push_back(0);
        ++letterWidths.back();
    }
    EXPECT_EQ(letterWidths, (std::vector<int>{4, 3, 5}));
}

}  // namespace
}  // namespace spintallies
