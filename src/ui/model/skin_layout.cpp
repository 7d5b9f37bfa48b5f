#include "ui/model/skin_layout.h"

namespace spintallies {

const std::array<SkinPiece, kSkinPartCount> kSkinPieces{{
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

const char* SkinPictureFile(int picture) {
    static constexpr const char* kFiles[kSkinPictureCount] = {
        "skin01_list.bmp",   "skin02_top.bmp",    "skin03_left.bmp",  "skin04_right.bmp",  "skin05_bottom.bmp",
        "skin06_track.bmp",  "skin07_artist.bmp", "skin08_album.bmp", "skin09_week.bmp",   "skin10_month.bmp",
        "skin11_alltime.bmp", "skin12_button.bmp", "skin13_pressed.bmp", "skin14_player.bmp"};
    return picture >= 1 && picture <= kSkinPictureCount ? kFiles[picture - 1] : nullptr;
}

const char* MovementPictureFile(int image) {
    static constexpr const char* kFiles[4] = {"move1_up.bmp", "move2_down.bmp", "move3_same.bmp", "move4_new.bmp"};
    return image >= 1 && image <= 4 ? kFiles[image - 1] : nullptr;
}

const SkinPiece& PieceOf(SkinPart part) { return kSkinPieces[static_cast<size_t>(part)]; }

SkinPart ButtonPart(ChartButton button) {
    return static_cast<SkinPart>(static_cast<int>(SkinPart::TracksButton) + static_cast<int>(button));
}

std::optional<ChartButton> ButtonOfPart(SkinPart part) {
    const int index = static_cast<int>(part) - static_cast<int>(SkinPart::TracksButton);
    if (index < 0 || index >= kChartButtonCount) return std::nullopt;
    return static_cast<ChartButton>(index);
}

LitIndicators IndicatorsOf(const ChartView& view) {
    LitIndicators lit;
    lit.kind = {view.kindIndicator == ChartKind::Tracks, view.kindIndicator == ChartKind::Artists,
                view.kindIndicator == ChartKind::Albums};
    lit.period = {view.periodIndicator == ChartPeriod::Week, view.periodIndicator == ChartPeriod::Month,
                  view.periodIndicator == ChartPeriod::AllTime};
    return lit;
}

}  // namespace spintallies
