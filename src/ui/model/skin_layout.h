// The skinned main window's layout as the chart view uses it: which piece
// each chart button is and which indicators a view lights. The places and
// pictures themselves are in skin_geometry.h.
#pragma once

#include <array>
#include <optional>

#include "ui/model/chart_view.h"
#include "ui/model/skin_geometry.h"

namespace spintallies {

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
