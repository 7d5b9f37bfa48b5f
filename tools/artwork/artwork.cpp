// Draws SpinTallies' artwork into a folder: the fourteen skin pictures, the four
// movement pictures, the tray icon, the link cursor, the window outline
// (SpinTallies.dat, region data as GetRegionData writes it, traced from the
// skin's own mask) and a composed picture of the whole skin for the docs.
//
// Usage: artwork <output folder>
// Everything is plain pixel work with a tiny hand-made 5-pixel font; the output
// is the same on every run.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/model/skin_geometry.h"
#include "ui/model/player_light.h"
#include "ui/model/skin_palette.h"

using namespace spintallies;

namespace {

using Rgb = SkinColour;

constexpr Rgb kOutsideBlue = kSkinOutside;      // painted outside the curved corners
constexpr Rgb kMaskKey = kMovementMaskKey;      // transparent colour of the movement pictures

Rgb Mix(Rgb a, Rgb b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    std::vector<uint8_t> alpha;  // used by the icon and the cursor only
    Image(int width, int height, Rgb fill = {}) : w(width), h(height), px(size_t(width) * height, fill),
                                                  alpha(size_t(width) * height, 255) {}
    bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Rgb& At(int x, int y) { return px[size_t(y) * w + x]; }
    Rgb Get(int x, int y) const { return px[size_t(y) * w + x]; }
    void Set(int x, int y, Rgb c) {
        if (In(x, y)) At(x, y) = c;
    }
    void Fill(int x0, int y0, int ww, int hh, Rgb c) {
        for (int y = y0; y < y0 + hh; ++y)
            for (int x = x0; x < x0 + ww; ++x) Set(x, y, c);
    }
    Image Crop(int x0, int y0, int ww, int hh) const {
        Image out(ww, hh);
        for (int y = 0; y < hh; ++y)
            for (int x = 0; x < ww; ++x) out.At(x, y) = Get(x0 + x, y0 + y);
        return out;
    }
};

// ---------------------------------------------------------------------------
// The 5-pixel font. Each glyph is five rows of equal width; '#' is ink.

const std::map<char, std::vector<std::string>>& Font() {
    static const std::map<char, std::vector<std::string>> font = {
        {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
        {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
        {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
        {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
        {'I', {"#", "#", "#", "#", "#"}},           {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
        {'L', {"#..", "#..", "#..", "#..", "###"}}, {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
        {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
        {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
        {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'S', {".##", "#..", ".#.", "..#", "##."}},
        {'T', {"###", ".#.", ".#.", ".#.", ".#."}}, {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
        {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}}, {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
        {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'0', {"###", "#.#", "#.#", "#.#", "###"}},
        {'1', {".#", "##", ".#", ".#", ".#"}},      {'2', {"##.", "..#", ".#.", "#..", "###"}},
        {'.', {".", ".", ".", ".", "#"}},           {' ', {"..", "..", "..", "..", ".."}},
        {'-', {"...", "...", "###", "...", "..."}},
    };
    return font;
}

int TextWidth(const std::string& text) {
    int width = 0;
    for (char c : text) {
        auto it = Font().find(c);
        if (it == Font().end()) throw std::runtime_error(std::string("no glyph for ") + c);
        width += int(it->second[0].size()) + 1;
    }
    return text.empty() ? 0 : width - 1;
}

// Draws text with its top-left at (x, y), each font pixel scale x scale.
void DrawText(Image& img, int x, int y, const std::string& text, Rgb ink, int scale = 1,
              Rgb bottomInk = {}, bool gradient = false) {
    for (char c : text) {
        const auto& g = Font().at(c);
        for (int row = 0; row < 5; ++row) {
            for (size_t col = 0; col < g[row].size(); ++col) {
                if (g[row][col] != '#') continue;
                for (int sy = 0; sy < scale; ++sy) {
                    Rgb colour = ink;
                    if (gradient) colour = Mix(ink, bottomInk, double(row * scale + sy) / (5 * scale - 1));
                    for (int sx = 0; sx < scale; ++sx)
                        img.Set(x + int(col) * scale + sx, y + row * scale + sy, colour);
                }
            }
        }
        x += (int(g[0].size()) + 1) * scale;
    }
}

// ---------------------------------------------------------------------------
// The skin: kSkinWidth x kSkinHeight pixels at the window's top-left, its
// pieces where skin_geometry.h places them, in the colours of skin_palette.h.

constexpr int kSkinW = kSkinWidth, kSkinH = kSkinHeight;
constexpr int kCornerRadius = kSkinCornerRadius;

constexpr Rgb kOutline = kSkinOutline;
constexpr Rgb kFrameTop = kSkinFrameTop;
constexpr Rgb kFrameBottom = kSkinFrameBottom;
constexpr Rgb kBevelLight = kSkinBevelLight;
constexpr Rgb kBevelDark = kSkinBevelDark;
constexpr Rgb kWell = kSkinWell;
constexpr Rgb kWellShadow = kSkinWellShadow;
constexpr Rgb kWellLight = kSkinWellLight;
constexpr Rgb kUnlit = kSkinUnlit;
constexpr Rgb kLit = kSkinLit;
constexpr Rgb kLitLow = kSkinLitLow;
constexpr Rgb kPlayerLit = kSkinPlayerLit;
constexpr Rgb kPlayerLitLow = kSkinPlayerLitLow;
constexpr Rgb kTitleTop = kSkinTitleTop;
constexpr Rgb kTitleBottom = kSkinTitleBottom;

// The frame's rows: the top strip ends where the left edge begins, the list's
// frame runs around kChartListPlace, the bottom panel begins under it.
constexpr int kTopStripEnd = PieceOf(SkinPart::Left).place.y;         // 15
constexpr int kPanelTop = PieceOf(SkinPart::Bottom).place.y;          // 291
constexpr int kLeftEdgeEnd = PieceOf(SkinPart::Left).place.Right();   // 10
constexpr int kRightEdgeStart = PieceOf(SkinPart::Right).place.x;     // 474
static_assert(kChartListPlace.Bottom() == kPanelTop && kChartListPlace.Right() == kRightEdgeStart &&
              kChartListPlace.x == kLeftEdgeEnd && kChartListPlace.y + 1 == kTopStripEnd);

bool InsideSkin(int x, int y) {
    if (x < 0 || y < 0 || x >= kSkinW || y >= kSkinH) return false;
    const int r = kCornerRadius;
    if (y < kSkinH - r) return true;
    double dy = (y + 0.5) - (kSkinH - r);
    double dx = 0;
    if (x < r) dx = r - (x + 0.5);
    else if (x >= kSkinW - r) dx = (x + 0.5) - (kSkinW - r);
    else return true;
    return dx * dx + dy * dy <= double(r) * r;
}

// A raised plate: light on its top and left, dark on its bottom and right.
void Raised(Image& img, int x, int y, int w, int h, Rgb face, Rgb light, Rgb dark) {
    img.Fill(x, y, w, h, face);
    for (int i = x; i < x + w; ++i) {
        img.Set(i, y, light);
        img.Set(i, y + h - 1, dark);
    }
    for (int j = y; j < y + h; ++j) {
        img.Set(x, j, light);
        img.Set(x + w - 1, j, dark);
    }
}

// A recessed well: a plate lit the other way round, dark inside, shadow on its
// top and left, light on its bottom and right, the two corners where they meet
// half of each.
void Well(Image& img, int x, int y, int w, int h) {
    Raised(img, x, y, w, h, kWell, kWellShadow, kWellLight);
    img.Set(x + w - 1, y, Mix(kWellShadow, kWellLight, 0.5));
    img.Set(x, y + h - 1, Mix(kWellShadow, kWellLight, 0.5));
}

// The labels of the bottom panel: the indicator pieces, each with its text;
// their lit pictures are cut from the lit skin at the pieces' places.
struct Label {
    SkinPart part;
    const char* text;
};

constexpr Label kLabels[] = {
    {SkinPart::TracksIndicator, "TRACK"}, {SkinPart::ArtistsIndicator, "ARTIST"},
    {SkinPart::AlbumsIndicator, "ALBUM"}, {SkinPart::PlayerIndicator, PlayerLightLabel(PlayerHost::Winamp)},
    {SkinPart::WeekIndicator, "WEEK"},    {SkinPart::MonthIndicator, "MONTH"},
    {SkinPart::AllTimeIndicator, "TOTAL"},
};

// The places of the six buttons.
std::vector<Place> ButtonPlaces() {
    std::vector<Place> places;
    for (const SkinPiece& p : kSkinPieces)
        if (IsSkinButton(p)) places.push_back(p.place);
    return places;
}

void DrawButton(Image& img, const Place& at, bool pressed) {
    const int x = at.x, y = at.y;
    if (!pressed) {
        Raised(img, x, y, 16, 5, Hex(0x4a5a7e), Hex(0x8ea2cc), Hex(0x1a2030));
        img.Fill(x + 6, y + 2, 4, 1, Hex(0x7fd8ff));  // a small light on the cap
    } else {
        Raised(img, x, y, 16, 5, Hex(0x222a3c), Hex(0x0a0d14), Hex(0x44516e));
        img.Fill(x + 6, y + 2, 4, 1, Hex(0x2a7fa8));
    }
}

// The minimise and close marks, at their spots on the top edge.
void DrawSpots(Image& img) {
    const Place& m = kMinimiseSpot;
    Raised(img, m.x, m.y, m.width, m.height, Hex(0x34405c), Hex(0x6f83ad), Hex(0x0d1119));
    img.Fill(m.x + 2, m.y + 5, 5, 2, Hex(0xd8e2f5));
    const Place& c = kCloseSpot;
    Raised(img, c.x, c.y, c.width, c.height, Hex(0x5a2630), Hex(0xb0505f), Hex(0x1d0a0e));
    for (int i = 0; i < 5; ++i) {
        img.Set(c.x + 2 + i, c.y + 1 + i, Hex(0xffd0d6));
        img.Set(c.x + 6 - i, c.y + 1 + i, Hex(0xffd0d6));
    }
}

// Draws the whole skin; `lit` lights every label (the lit pictures are cut
// from it). The player light reads `playerLabel`.
Image DrawSkin(bool lit, const char* playerLabel = PlayerLightLabel(PlayerHost::Winamp)) {
    Image img(kSkinW, kSkinH, kFrameBottom);

    // Frame body: a vertical gradient over the top strip, the edges and the bottom panel.
    for (int y = 0; y < kSkinH; ++y) {
        Rgb row;
        if (y < kTopStripEnd) row = Mix(kFrameTop, Hex(0x1f2636), y / double(kTopStripEnd - 1));
        else if (y < kPanelTop) row = Hex(0x1c2232);
        else row = Mix(Hex(0x2a3349), kFrameBottom, (y - kPanelTop) / double(kSkinH - 1 - kPanelTop));
        for (int x = 0; x < kSkinW; ++x) img.At(x, y) = row;
    }
    // Side edges: a rounded bar look, light towards the outside, dark towards the list.
    for (int y = kTopStripEnd; y < kPanelTop; ++y) {
        for (int x = 0; x < kLeftEdgeEnd; ++x)
            img.At(x, y) = Mix(Hex(0x34405c), Hex(0x151a26), x / double(kLeftEdgeEnd - 1));
        for (int x = kRightEdgeStart; x < kSkinW; ++x)
            img.At(x, y) = Mix(Hex(0x151a26), Hex(0x34405c), (x - kRightEdgeStart) / double(kSkinW - 1 - kRightEdgeStart));
        // a thin groove down the middle of each edge
        img.At(4, y) = Hex(0x121621);
        img.At(5, y) = Hex(0x3d4a68);
        img.At(479, y) = Hex(0x121621);
        img.At(480, y) = Hex(0x3d4a68);
    }
    // Frame around the list: dark line just outside it.
    for (int y = 13; y < 292; ++y) {
        img.Set(9, y, kBevelDark);
        img.Set(474, y, kBevelDark);
    }
    for (int x = 9; x < 475; ++x) {
        img.Set(x, 13, kBevelDark);
        img.Set(x, 291, kSkinListEdge);
    }

    // Top strip: title, a few ridges, the minimise and close marks.
    DrawText(img, 12, 5, "SPINTALLIES", kTitleTop, 1, kTitleBottom, true);
    for (int x = 62; x < 452; ++x) {
        for (int y : {5, 7, 9}) {
            img.Set(x, y, Hex(0x151a26));
            img.Set(x, y + 1, Hex(0x3a4764));
        }
    }
    DrawSpots(img);

    // Bottom panel, panel top at y 291.
    // wells behind the three label groups and the button grooves
    Well(img, 4, 299, 75, 13);
    Well(img, 314, 299, 39, 13);
    Well(img, 390, 299, 91, 13);
    Well(img, 5, 318, 70, 11);
    Well(img, 405, 318, 70, 11);
    // the program's name, large, between the groups
    const std::string name = "SPINTALLIES";
    int nameW = TextWidth(name) * 2;
    int nameX = 84 + (310 - 84 - nameW) / 2;
    DrawText(img, nameX + 1, 302, name, Hex(0x06080c), 2);  // shadow
    DrawText(img, nameX, 301, name, kTitleTop, 2, kTitleBottom, true);
    const std::string tag = "PLAY COUNTER";
    DrawText(img, nameX + (nameW - TextWidth(tag)) / 2, 316, tag, Hex(0x55668a));
    // a speaker grille under the player label
    for (int y = 318; y < 331; y += 3) {
        for (int x = 316; x < 352; x += 3) {
            img.Set(x, y, Hex(0x0a0d13));
            img.Set(x, y + 1, Hex(0x3b4866));
        }
    }
    // ridges along the panel's bottom
    for (int x = 96; x < 298; ++x) {
        img.Set(x, 326, Hex(0x141925));
        img.Set(x, 327, Hex(0x34405a));
        img.Set(x, 329, Hex(0x141925));
        img.Set(x, 330, Hex(0x34405a));
    }
    // labels, unlit or lit
    for (const Label& l : kLabels) {
        const Place& at = PieceOf(l.part).place;
        const std::string text = l.part == SkinPart::PlayerIndicator ? playerLabel : l.text;
        int tx = at.x + (at.width - TextWidth(text)) / 2;
        if (!lit) DrawText(img, tx, at.y, text, kUnlit);
        else if (l.part == SkinPart::PlayerIndicator) DrawText(img, tx, at.y, text, kPlayerLit, 1, kPlayerLitLow, true);
        else DrawText(img, tx, at.y, text, kLit, 1, kLitLow, true);
    }
    for (const Place& at : ButtonPlaces()) DrawButton(img, at, false);

    // The outline: a dark line along the mask's edge and a light one inside it,
    // then the pixels outside the curved corners in blue.
    Image copy = img;
    for (int y = 0; y < kSkinH; ++y) {
        for (int x = 0; x < kSkinW; ++x) {
            if (!InsideSkin(x, y)) continue;
            bool edge = false, nearEdge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (!InsideSkin(x + dx, y + dy)) edge = true;
            for (int dy = -2; dy <= 2 && !edge; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (!InsideSkin(x + dx, y + dy)) nearEdge = true;
            if (edge) img.At(x, y) = kOutline;
            else if (nearEdge && (y < 291 ? (x < 3 || y < 3) : true) && y > 0)
                img.At(x, y) = Mix(copy.Get(x, y), kBevelLight, 0.55);
        }
    }
    // the hot-spot marks keep their own faces on the top edge
    DrawSpots(img);
    for (int y = 0; y < kSkinH; ++y) {
        for (int x = 0; x < kSkinW; ++x) {
            if (!InsideSkin(x, y)) img.At(x, y) = kOutsideBlue;
            else if (img.At(x, y) == kOutsideBlue) img.At(x, y) = Hex(0x00000a);
        }
    }
    return img;
}

// The chart list's background: 640 x 480, dark, with a faint record in the corner.
Image DrawListBackground() {
    Image img(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            Rgb c = Mix(Hex(0x121826), Hex(0x0a0d14), std::min(1.0, (x * 0.4 + y) / 420.0));
            if (y % 2 == 1) c = Mix(c, Hex(0x000000), 0.18);  // scan lines
            // a faint record with grooves, centred off the lower right of the visible list
            double dx = x - 372, dy = y - 196, d = std::sqrt(dx * dx + dy * dy);
            if (d < 120) {
                double groove = (int(d) % 4 == 0) ? 0.10 : 0.04;
                if (d < 34) groove = 0.07;
                if (d < 4) groove = 0.0;
                c = Mix(c, Hex(0x4a6fa8), groove);
            }
            img.At(x, y) = c;
        }
    }
    return img;
}

// ---------------------------------------------------------------------------
// Movement pictures, on the mask colour.

Image DrawArrow(int h, bool up, Rgb face, Rgb light, Rgb dark) {
    Image img(16, h, kMaskKey);
    // triangle head, 11 wide, then a 5-wide stem
    const int head = 6, stem = h - head - 1;
    for (int i = 0; i < head; ++i) {
        int half = i;
        int y = up ? 1 + i : h - 2 - i;
        for (int x = 8 - half - 1; x <= 7 + half; ++x) {
            if (x < 2 || x > 13) continue;
            Rgb c = face;
            if (x == 8 - half - 1) c = light;
            if (x == 7 + half) c = dark;
            img.Set(x, y, c);
        }
    }
    for (int j = 0; j < stem; ++j) {
        int y = up ? 1 + head + j : h - 2 - head - j;
        for (int x = 6; x <= 9; ++x) img.Set(x, y, x == 6 ? light : (x == 9 ? dark : face));
    }
    return img;
}

Image DrawSame() {
    Image img(16, 10, kMaskKey);
    const Rgb face = Hex(0x4d8dff), light = Hex(0xa9c8ff), dark = Hex(0x1f3f8a);
    // two-headed horizontal arrow
    for (int x = 4; x <= 11; ++x) {
        img.Set(x, 4, light);
        img.Set(x, 5, face);
        img.Set(x, 6, dark);
    }
    for (int i = 0; i < 4; ++i) {
        for (int y = 5 - i - 1; y <= 5 + i + 1; ++y) {
            img.Set(1 + i, y, face);
            img.Set(14 - i, y, face);
        }
    }
    img.Set(1, 5, light);
    img.Set(14, 5, dark);
    return img;
}

Image DrawNew() {
    Image img(16, 11, kMaskKey);
    const Rgb face = Hex(0xe0289c), light = Hex(0xff86d2), dark = Hex(0x7a0f52);
    Raised(img, 0, 1, 16, 9, face, light, dark);
    // cut the badge's corners
    for (auto [x, y] : {std::pair{0, 1}, {15, 1}, {0, 9}, {15, 9}}) img.Set(x, y, kMaskKey);
    // "NEW" is 14 pixels wide: it fills the badge between its two edge columns
    DrawText(img, (16 - TextWidth("NEW")) / 2, 3, "NEW", Hex(0xffffff));
    return img;
}

// ---------------------------------------------------------------------------
// Icon: a record with a rising bar chart on it.

Image DrawIcon(int size) {
    Image img(size, size);
    const double s = size / 32.0;
    const double c = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = x + 0.5 - c, dy = y + 0.5 - c, d = std::sqrt(dx * dx + dy * dy);
            img.alpha[size_t(y) * size + x] = 0;
            img.At(x, y) = {};
            if (d > 15.5 * s) continue;
            Rgb col = Hex(0x161b27);
            if (size >= 32 && int(d) % 3 == 0) col = Hex(0x2a3348);
            if (d > 14.5 * s) col = Hex(0x05070a);
            // light sheen on the upper left
            if (dx < 0 && dy < 0 && std::fabs(dx + dy) > 10 * s && d < 14 * s) col = Mix(col, Hex(0x8ea2cc), 0.35);
            if (d < 6.5 * s) col = Hex(0x1fa8e0);
            if (d < 1.6 * s) col = Hex(0x05070a);
            img.At(x, y) = col;
            img.alpha[size_t(y) * size + x] = 255;
        }
    }
    // three rising bars over the lower right
    struct Bar { double x, h; Rgb col; };
    const Bar bars[] = {{17, 7, Hex(0x7dff7a)}, {22, 11, Hex(0x5ff0ff)}, {27, 16, Hex(0xff86d2)}};
    for (const Bar& b : bars) {
        int x0 = int(std::lround(b.x * s)), w = std::max(2, int(std::lround(4 * s)));
        int y1 = int(std::lround(30 * s)), y0 = int(std::lround((30 - b.h) * s));
        for (int y = y0 - 1; y <= y1; ++y)
            for (int x = x0 - 1; x <= x0 + w; ++x)
                if (img.In(x, y)) {
                    img.At(x, y) = Hex(0x05070a);
                    img.alpha[size_t(y) * size + x] = 255;
                }
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (img.In(x, y)) img.At(x, y) = (x == x0) ? Mix(b.col, Hex(0xffffff), 0.4) : b.col;
    }
    return img;
}

// A pointing hand, 32 x 32, finger tip at (12, 1).
Image DrawHandCursor() {
    static const char* rows[] = {
        "           ##                   ",
        "          #..#                  ",
        "          #..#                  ",
        "          #..#                  ",
        "          #..#                  ",
        "          #..###                ",
        "          #..#..###             ",
        "          #..#..#..##           ",
        "          #..#..#..#.#          ",
        "       ## #..#..#..#..#         ",
        "      #..##........#..#         ",
        "      #...#...........#         ",
        "       #..............#         ",
        "        #.............#         ",
        "        #............#          ",
        "         #...........#          ",
        "         #..........#           ",
        "          #.........#           ",
        "          #.........#           ",
        "          ###########           ",
    };
    Image img(32, 32);
    for (size_t y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            char ch = y < sizeof(rows) / sizeof(rows[0]) ? rows[y][x] : ' ';
            img.alpha[y * 32 + x] = ch == ' ' ? 0 : 255;
            img.At(x, int(y)) = ch == '#' ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
        }
    }
    // the tip of the finger is at column 11-12 of row 0; move it to (12, 1)
    Image moved(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            moved.alpha[size_t(y) * 32 + x] = 0;
            int sx = x - 0, sy = y - 1;
            if (sx >= 0 && sy >= 0 && sx < 32 && sy < 32) {
                moved.At(x, y) = img.Get(sx, sy);
                moved.alpha[size_t(y) * 32 + x] = img.alpha[size_t(sy) * 32 + sx];
            }
        }
    return moved;
}

// ---------------------------------------------------------------------------
// Writers.

void Put16(std::string& out, uint32_t v) { out.push_back(char(v & 0xFF)); out.push_back(char((v >> 8) & 0xFF)); }
void Put32(std::string& out, uint32_t v) { Put16(out, v & 0xFFFF); Put16(out, v >> 16); }

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

// The icon at any size with its alpha, as a PAM picture (RGB_ALPHA), for the
// Linux icon theme (scripts/package.sh makes PNGs of it).
std::string Pam(const Image& img) {
    std::string out = "P7\nWIDTH " + std::to_string(img.w) + "\nHEIGHT " + std::to_string(img.h) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (size_t i = 0; i < img.px.size(); ++i) {
        out += char(img.px[i].r);
        out += char(img.px[i].g);
        out += char(img.px[i].b);
        out += char(img.alpha[i]);
    }
    return out;
}

// 24-bit bottom-up BMP, rows padded to four bytes.
std::string Bmp(const Image& img) {
    const int stride = (img.w * 3 + 3) & ~3;
    const uint32_t dataSize = uint32_t(stride) * img.h;
    std::string out;
    out += "BM";
    Put32(out, 14 + 40 + dataSize);
    Put32(out, 0);
    Put32(out, 14 + 40);
    Put32(out, 40);
    Put32(out, uint32_t(img.w));
    Put32(out, uint32_t(img.h));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, dataSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = img.h - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < img.w; ++x) {
            Rgb c = img.Get(x, y);
            out.push_back(char(c.b));
            out.push_back(char(c.g));
            out.push_back(char(c.r));
        }
        while ((out.size() - start) % 4) out.push_back(0);
    }
    return out;
}

// The image part of an icon or cursor entry: 32-bit colour with alpha, then the AND mask.
std::string IconImage(const Image& img) {
    std::string out;
    Put32(out, 40);
    Put32(out, uint32_t(img.w));
    Put32(out, uint32_t(img.h * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = img.h - 1; y >= 0; --y)
        for (int x = 0; x < img.w; ++x) {
            Rgb c = img.Get(x, y);
            uint8_t a = img.alpha[size_t(y) * img.w + x];
            out.push_back(char(a ? c.b : 0));
            out.push_back(char(a ? c.g : 0));
            out.push_back(char(a ? c.r : 0));
            out.push_back(char(a));
        }
    const int maskStride = ((img.w + 31) / 32) * 4;
    for (int y = img.h - 1; y >= 0; --y) {
        std::string row(size_t(maskStride), '\0');
        for (int x = 0; x < img.w; ++x)
            if (img.alpha[size_t(y) * img.w + x] == 0) row[size_t(x / 8)] |= char(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

// An .ico (type 1) or .cur (type 2, with hot spots) holding the given images.
std::string IconFile(const std::vector<Image>& images, int type, int hotX = 0, int hotY = 0) {
    std::string out;
    Put16(out, 0);
    Put16(out, uint32_t(type));
    Put16(out, uint32_t(images.size()));
    std::vector<std::string> bodies;
    for (const Image& img : images) bodies.push_back(IconImage(img));
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(char(images[i].w >= 256 ? 0 : images[i].w));
        out.push_back(char(images[i].h >= 256 ? 0 : images[i].h));
        out.push_back(0);  // no palette
        out.push_back(0);
        if (type == 1) {
            Put16(out, 1);   // planes
            Put16(out, 32);  // bits per pixel
        } else {
            Put16(out, uint32_t(hotX));
            Put16(out, uint32_t(hotY));
        }
        Put32(out, uint32_t(bodies[i].size()));
        Put32(out, offset);
        offset += uint32_t(bodies[i].size());
    }
    for (const std::string& b : bodies) out += b;
    return out;
}

// Region data as GetRegionData writes it: a 32-byte RGNDATAHEADER (dwSize 32,
// iType RDH_RECTANGLES, nCount, nRgnSize, rcBound) and then the rectangles in
// y-x banded order: bands from top to bottom, each band's rectangles from left
// to right, all of a band sharing its top and bottom, touching rows with the
// same spans joined into one band.
std::string RegionData(int w, int h, bool (*inside)(int, int)) {
    struct Rect { int32_t l, t, r, b; };
    std::vector<Rect> rects;
    std::vector<std::pair<int, int>> bandSpans;
    int bandTop = 0;
    auto spansOf = [&](int y) {
        std::vector<std::pair<int, int>> spans;
        for (int x = 0; x < w;) {
            if (!inside(x, y)) { ++x; continue; }
            int start = x;
            while (x < w && inside(x, y)) ++x;
            spans.push_back({start, x});
        }
        return spans;
    };
    auto flush = [&](int bottom) {
        for (auto [l, r] : bandSpans) rects.push_back({l, bandTop, r, bottom});
    };
    for (int y = 0; y < h; ++y) {
        auto spans = spansOf(y);
        if (y == 0) { bandSpans = spans; bandTop = 0; continue; }
        if (spans != bandSpans) {
            flush(y);
            bandSpans = spans;
            bandTop = y;
        }
    }
    flush(h);
    Rect bound{w, h, 0, 0};
    for (const Rect& r : rects) {
        bound.l = std::min(bound.l, r.l);
        bound.t = std::min(bound.t, r.t);
        bound.r = std::max(bound.r, r.r);
        bound.b = std::max(bound.b, r.b);
    }
    std::string out;
    Put32(out, 32);
    Put32(out, 1);
    Put32(out, uint32_t(rects.size()));
    Put32(out, uint32_t(rects.size() * 16));
    for (int32_t v : {bound.l, bound.t, bound.r, bound.b}) Put32(out, uint32_t(v));
    for (const Rect& r : rects)
        for (int32_t v : {r.l, r.t, r.r, r.b}) Put32(out, uint32_t(v));
    return out;
}


// Reads region data back and checks it against the skin: the header as
// GetRegionData writes it, y-x banded rectangles, and a union that covers
// exactly the skin's pixels that are not the outside blue.
void CheckRegion(const std::string& bytes, const Image& skin) {
    auto get = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(bytes[at + size_t(i)]);
        return int32_t(v);
    };
    auto fail = [](const std::string& what) { throw std::runtime_error("SpinTallies.dat: " + what); };
    if (bytes.size() < 32 || get(0) != 32 || get(4) != 1) fail("bad header");
    const int32_t count = get(8);
    if (get(12) != count * 16 || bytes.size() != size_t(32 + count * 16)) fail("bad sizes");
    std::vector<uint8_t> covered(size_t(skin.w) * skin.h, 0);
    int32_t lastTop = -1, lastBottom = 0, lastRight = -1;
    int32_t minL = INT32_MAX, minT = INT32_MAX, maxR = INT32_MIN, maxB = INT32_MIN;
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = 32 + size_t(i) * 16;
        const int32_t l = get(at), t = get(at + 4), r = get(at + 8), b = get(at + 12);
        if (l >= r || t >= b || l < 0 || t < 0 || r > skin.w || b > skin.h) fail("bad rectangle");
        if (t == lastTop) {
            if (b != lastBottom || l <= lastRight) fail("band out of order");
        } else if (t < lastBottom) {
            fail("bands overlap");
        }
        lastTop = t;
        lastBottom = b;
        lastRight = r;
        minL = std::min(minL, l); minT = std::min(minT, t); maxR = std::max(maxR, r); maxB = std::max(maxB, b);
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) covered[size_t(y) * skin.w + x] = 1;
    }
    if (get(16) != minL || get(20) != minT || get(24) != maxR || get(28) != maxB) fail("bad bounds");
    for (int y = 0; y < skin.h; ++y)
        for (int x = 0; x < skin.w; ++x)
            if (bool(covered[size_t(y) * skin.w + x]) != !(skin.Get(x, y) == kOutsideBlue))
                fail("outline differs from the skin's mask");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--icons") {
        // artwork --icons DIR SIZE...: the icon at each size, DIR/icon-SIZE.pam
        try {
            for (int i = 3; i < argc; ++i) {
                const int size = std::stoi(argv[i]);
                if (size < 16 || size > 1024) throw std::runtime_error(std::string("bad icon size ") + argv[i]);
                WriteFile(std::string(argv[2]) + "/icon-" + std::to_string(size) + ".pam", Pam(DrawIcon(size)));
            }
        } catch (const std::exception& e) {
            std::cerr << "artwork: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: artwork <output folder> | artwork --icons <folder> <size>...\n";
        return 2;
    }
    const std::string dir = argv[1];
    try {
        Image skin = DrawSkin(false);
        Image litSkin = DrawSkin(true);
        const std::vector<Place> buttons = ButtonPlaces();
        for (const Place& at : buttons) DrawButton(litSkin, at, true);

        auto save = [&](const std::string& name, const Image& img) { WriteFile(dir + "/" + name, Bmp(img)); };
        auto cut = [](const Image& from, const Place& at) { return from.Crop(at.x, at.y, at.width, at.height); };
        save(SkinPictureFile(kSkinListBackground), DrawListBackground());
        // The frame at rest, the indicators lit, cut at their pieces' places.
        for (const SkinPiece& p : kSkinPieces) {
            if (IsSkinButton(p)) continue;
            save(SkinPictureFile(p.picture), cut(p.frame ? skin : litSkin, p.place));
        }
        save(SkinPictureFile(kSkinButtonAtRest), cut(skin, buttons.front()));
        save(SkinPictureFile(kSkinButtonPressed), cut(litSkin, buttons.front()));
        // The Linux program's player light, "PLAYER", lit and unlit.
        const Place& light = PieceOf(SkinPart::PlayerIndicator).place;
        const char* any = PlayerLightLabel(PlayerHost::Mpris);
        save(kAnyPlayerLitFile, cut(DrawSkin(true, any), light));
        save(kAnyPlayerUnlitFile, cut(DrawSkin(false, any), light));

        save(MovementPictureFile(1), DrawArrow(12, true, Hex(0x3fd14a), Hex(0x9dff9f), Hex(0x137a22)));
        save(MovementPictureFile(2), DrawArrow(12, false, Hex(0xe8383a), Hex(0xff9a94), Hex(0x7d1013)));
        save(MovementPictureFile(3), DrawSame());
        save(MovementPictureFile(4), DrawNew());

        WriteFile(dir + "/SpinTallies.ico", IconFile({DrawIcon(32), DrawIcon(16)}, 1));
        WriteFile(dir + "/hand.cur", IconFile({DrawHandCursor()}, 2, 12, 1));
        const std::string region = RegionData(kSkinW, kSkinH, InsideSkin);
        CheckRegion(region, skin);
        WriteFile(dir + "/SpinTallies.dat", region);

        // The composed skin with the list background in place, for the docs.
        Image composed = skin;
        Image list = DrawListBackground();
        const Place& at = kChartListPlace;
        for (int y = at.y; y < at.Bottom(); ++y)
            for (int x = at.x; x < at.Right(); ++x) composed.At(x, y) = list.Get(x - at.x, y - at.y);
        save("skin-composed.bmp", composed);
    } catch (const std::exception& e) {
        std::cerr << "artwork: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
