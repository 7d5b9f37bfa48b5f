// The skinned main window's layout, the one both windows build from: its
// size, the place of every picture, spot and the chart list, which skin
// picture each shows, and which indicators a chart view lights.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ui/model/chart_view.h"

namespace spintallies {

struct Place {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool Contains(int32_t px, int32_t py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool operator==(const Place&) const = default;
};

inline constexpr int32_t kMainWindowWidth = 564;
inline constexpr int32_t kMainWindowHeight = 437;

inline constexpr Place kChartListPlace{10, 14, 464, 277};    // ListView1
inline constexpr Place kTrayHookPlace{496, 176, 57, 41};     // picHook, off the outline
inline constexpr Place kMinimiseSpot{464, 0, 9, 9};          // imgMinim: puts the window away
inline constexpr Place kCloseSpot{475, 0, 9, 7};             // imgClose: ends the program

// The movement pictures sit centred in cells of this size, before the position.
inline constexpr int32_t kMovementCellWidth = 16;
inline constexpr int32_t kMovementCellHeight = 12;

// The skin's fourteen pictures, numbered as they are stored (1 to 14).
inline constexpr int kSkinPictureCount = 14;
inline constexpr int kSkinListBackground = 1;
inline constexpr int kSkinButtonAtRest = 12;
inline constexpr int kSkinButtonPressed = 13;

// The file a skin picture is kept in ("skin02_top.bmp"); nullptr outside 1..14.
const char* SkinPictureFile(int picture);
// The movement pictures' files, by the chart's image number 1..4 (up, down,
// same place, new); nullptr otherwise.
const char* MovementPictureFile(int image);

// The window-less pictures of the main window, in the order they are drawn.
enum class SkinPart : int {
    Top, Left, Right, Bottom,                                  // the frame
    TracksIndicator, ArtistsIndicator, AlbumsIndicator,        // the kind on show
    PlayerIndicator,                                           // the player runs
    WeekIndicator, MonthIndicator, AllTimeIndicator,           // the period on show
    TracksButton, ArtistsButton, AlbumsButton, WeekButton, MonthButton, AllTimeButton,
};
inline constexpr int kSkinPartCount = 17;

struct SkinPiece {
    SkinPart part;
    const char* name;  // the control's name ("imgTrack"), as tests find it
    Place place;
    int picture;       // skin picture at rest
    bool frame;        // part of the frame: presses on it land on the window surface
    bool shownAtStart;
};

// Every piece, in drawing order (the order of SkinPart). The buttons show
// kSkinButtonPressed instead of their picture while pressed.
extern const std::array<SkinPiece, kSkinPartCount> kSkinPieces;

const SkinPiece& PieceOf(SkinPart part);
SkinPart ButtonPart(ChartButton button);
// The button a part is, when it is one.
std::optional<ChartButton> ButtonOfPart(SkinPart part);

// Which indicators are lit for a view: exactly one kind and one period.
struct LitIndicators {
    std::array<bool, 3> kind{};    // tracks, artists, albums
    std::array<bool, 3> period{};  // week, month, all time
};
LitIndicators IndicatorsOf(const ChartView& view);

// The indicator parts, in LitIndicators' order.
inline constexpr std::array<SkinPart, 3> kKindIndicators{SkinPart::TracksIndicator, SkinPart::ArtistsIndicator,
                                                         SkinPart::AlbumsIndicator};
inline constexpr std::array<SkinPart, 3> kPeriodIndicators{SkinPart::WeekIndicator, SkinPart::MonthIndicator,
                                                           SkinPart::AllTimeIndicator};

}  // namespace spintallies
