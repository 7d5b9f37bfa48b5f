// The skin's geometry, the one the artwork is drawn to and both windows are
// built from: the window's size, the skin's outline, the place of every
// picture, spot and the chart list, and the files the pictures are kept in.
// Plain constants only, so the artwork tool uses them without the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace spintallies {

struct Place {
    int32_t x = 0, y = 0, width = 0, height = 0;
    constexpr bool Contains(int32_t px, int32_t py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    constexpr int32_t Right() const { return x + width; }
    constexpr int32_t Bottom() const { return y + height; }
    bool operator==(const Place&) const = default;
};

inline constexpr int32_t kMainWindowWidth = 564;
inline constexpr int32_t kMainWindowHeight = 437;

// The skin itself sits at the window's top-left; its two lower corners are
// rounded with this radius (the window outline follows them).
inline constexpr int32_t kSkinWidth = 485;
inline constexpr int32_t kSkinHeight = 339;
inline constexpr int32_t kSkinCornerRadius = 8;

inline constexpr Place kChartListPlace{10, 14, 464, 277};    // the chart list
inline constexpr Place kTrayHookPlace{496, 176, 57, 41};     // the tray's hook, off the outline
inline constexpr Place kMinimiseSpot{464, 0, 9, 9};          // puts the window away
inline constexpr Place kCloseSpot{475, 0, 9, 7};             // ends the program
// The caption of the period on show, in the top strip over its ridges: the
// text ends at the band's right edge, in a well reaching kCaptionMargin
// beyond it on either side, drawn in the lit labels' colour.
inline constexpr Place kPeriodCaptionPlace{70, 2, 382, 11};
inline constexpr int32_t kCaptionMargin = 4;

// The movement pictures sit centred in cells of this size, before the position.
inline constexpr int32_t kMovementCellWidth = 16;
inline constexpr int32_t kMovementCellHeight = 12;
// Where, from a row's left edge, the movement picture and the position after it begin.
inline constexpr int32_t kMovementPictureLeft = 2;
inline constexpr int32_t kPositionTextLeft = kMovementPictureLeft + kMovementCellWidth + 2;

// The skin's fourteen pictures, numbered as they are stored (1 to 14).
inline constexpr int kSkinPictureCount = 14;
inline constexpr int kSkinListBackground = 1;
inline constexpr int kSkinButtonAtRest = 12;
inline constexpr int kSkinButtonPressed = 13;

// The file a skin picture is kept in ("skin02_top.bmp"); nullptr outside 1..14.
constexpr const char* SkinPictureFile(int picture) {
    constexpr const char* kFiles[kSkinPictureCount] = {
        "skin01_list.bmp",    "skin02_top.bmp",    "skin03_left.bmp",    "skin04_right.bmp", "skin05_bottom.bmp",
        "skin06_track.bmp",   "skin07_artist.bmp", "skin08_album.bmp",   "skin09_week.bmp",  "skin10_month.bmp",
        "skin11_alltime.bmp", "skin12_button.bmp", "skin13_pressed.bmp", "skin14_player.bmp"};
    return picture >= 1 && picture <= kSkinPictureCount ? kFiles[picture - 1] : nullptr;
}

// The movement pictures' files, by the chart's image number 1..4 (up, down,
// same place, new); nullptr otherwise.
constexpr const char* MovementPictureFile(int image) {
    constexpr const char* kFiles[4] = {"move1_up.bmp", "move2_down.bmp", "move3_same.bmp", "move4_new.bmp"};
    return image >= 1 && image <= 4 ? kFiles[image - 1] : nullptr;
}

// The Linux program's player light reads "PLAYER" (ui/model/player_light.h):
// its lit picture, and its unlit label that covers the frame's "WINAMP";
// both of the light's size.
inline constexpr const char* kAnyPlayerLitFile = "skin14_player_any.bmp";
inline constexpr const char* kAnyPlayerUnlitFile = "skin14_player_any_unlit.bmp";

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
// kSkinButtonPressed instead of their picture while pressed; the indicators'
// pictures are their labels lit.
inline constexpr std::array<SkinPiece, kSkinPartCount> kSkinPieces{{
    {SkinPart::Top, "imgTop", {0, 0, 485, 15}, 2, true, true},
    {SkinPart::Left, "imgLeft", {0, 15, 10, 276}, 3, true, true},
    {SkinPart::Right, "imgRight", {474, 15, 11, 276}, 4, true, true},
    {SkinPart::Bottom, "imgBottom", {0, 291, 485, 48}, 5, true, true},
    {SkinPart::TracksIndicator, "imgTrack", {9, 303, 19, 5}, 6, false, true},
    {SkinPart::ArtistsIndicator, "imgArtist", {31, 303, 21, 5}, 7, false, false},
    {SkinPart::AlbumsIndicator, "imgAlbum", {55, 303, 19, 5}, 8, false, false},
    {SkinPart::PlayerIndicator, "imgWinampOn", {319, 303, 29, 5}, 14, false, false},
    {SkinPart::WeekIndicator, "imgWeek", {395, 303, 23, 5}, 9, false, true},
    {SkinPart::MonthIndicator, "imgMonth", {421, 303, 27, 5}, 10, false, false},
    {SkinPart::AllTimeIndicator, "imgAlltime", {451, 303, 25, 5}, 11, false, false},
    {SkinPart::TracksButton, "imgTrackOn", {8, 321, 16, 5}, kSkinButtonAtRest, false, true},
    {SkinPart::ArtistsButton, "imgArtistOn", {32, 321, 16, 5}, kSkinButtonAtRest, false, true},
    {SkinPart::AlbumsButton, "imgAlbumOn", {56, 321, 16, 5}, kSkinButtonAtRest, false, true},
    {SkinPart::WeekButton, "imgWeekOn", {408, 321, 16, 5}, kSkinButtonAtRest, false, true},
    {SkinPart::MonthButton, "imgMonthOn", {432, 321, 16, 5}, kSkinButtonAtRest, false, true},
    {SkinPart::AllTimeButton, "imgAlltimeOn", {456, 321, 16, 5}, kSkinButtonAtRest, false, true},
}};

constexpr const SkinPiece& PieceOf(SkinPart part) { return kSkinPieces[static_cast<size_t>(part)]; }

// A piece that is one of the six chart buttons.
constexpr bool IsSkinButton(const SkinPiece& piece) { return piece.picture == kSkinButtonAtRest; }

}  // namespace spintallies
