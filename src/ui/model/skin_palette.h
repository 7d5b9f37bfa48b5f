// The skin's colours: those the artwork is drawn in, and those both windows
// draw the chart list and its column header in, so the list matches the frame
// around it. Plain constants only, so the artwork tool uses them too.
#pragma once

#include <cstdint>

namespace spintallies {

struct SkinColour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const SkinColour&) const = default;
};

constexpr SkinColour Hex(uint32_t rgb) {
    return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
}

// The frame.
inline constexpr SkinColour kSkinOutline = Hex(0x06080c);      // the dark line along the outline
inline constexpr SkinColour kSkinFrameTop = Hex(0x2e3850);     // the top strip's upper edge
inline constexpr SkinColour kSkinFrameBottom = Hex(0x161b27);  // the bottom panel's lower edge
inline constexpr SkinColour kSkinBevelLight = Hex(0x50628a);
inline constexpr SkinColour kSkinBevelDark = Hex(0x0b0e15);
inline constexpr SkinColour kSkinListEdge = Hex(0x4b5b80);     // the light line under the list
// The wells behind the labels and buttons.
inline constexpr SkinColour kSkinWell = Hex(0x090c12);
inline constexpr SkinColour kSkinWellShadow = Hex(0x030406);
inline constexpr SkinColour kSkinWellLight = Hex(0x3a4764);
// The labels, unlit and lit (a lit label runs from its colour at the top to
// its low colour at the bottom); the player's label is lit green.
inline constexpr SkinColour kSkinUnlit = Hex(0x3b4760);
inline constexpr SkinColour kSkinLit = Hex(0x5ff0ff);
inline constexpr SkinColour kSkinLitLow = Hex(0x1fa8e0);
inline constexpr SkinColour kSkinPlayerLit = Hex(0x7dff7a);
inline constexpr SkinColour kSkinPlayerLitLow = Hex(0x2fc45a);
// The program's name on the top strip and the bottom panel.
inline constexpr SkinColour kSkinTitleTop = Hex(0xb8c8ea);
inline constexpr SkinColour kSkinTitleBottom = Hex(0x5d7096);
// Painted outside the rounded corners, and the movement pictures' see-through colour.
inline constexpr SkinColour kSkinOutside = Hex(0x0000ff);
inline constexpr SkinColour kMovementMaskKey = Hex(0xff00ff);

// The chart list: its rows' text and the colour behind them where the
// background picture does not reach, the selected row.
inline constexpr SkinColour kListText = Hex(0xd6deeb);
inline constexpr SkinColour kListBack = Hex(0x101520);
inline constexpr SkinColour kListSelected = Hex(0x2d4a78);
inline constexpr SkinColour kListSelectedText = Hex(0xffffff);
// Its column header: flat, running from the frame's top colour down, the
// captions in the lit labels' colour family, a dark line under it and a dark
// and a light line at each column's right edge.
inline constexpr SkinColour kHeaderTop = kSkinFrameTop;
inline constexpr SkinColour kHeaderBottom = Hex(0x1a202e);
inline constexpr SkinColour kHeaderText = Hex(0x8fe8ff);
inline constexpr SkinColour kHeaderLine = kSkinOutline;
inline constexpr SkinColour kHeaderLight = kSkinListEdge;

}  // namespace spintallies
