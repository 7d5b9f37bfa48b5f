/*
 * Maps chart buttons to skin parts and back, and works out which indicators are lit for a view.
 * The mapping is plain arithmetic, so ChartButton's values must run in the order of SkinPart's
 * buttons, from TracksButton on.
 */
#include "ui/model/skin_layout.h"

namespace spintallies {

SkinPart ButtonPart(ChartButton button) {
    return static_cast<SkinPart>(static_cast<int>(SkinPart::TracksButton) + static_cast<int>(button));
}

std::optional<ChartButton> ButtonOfPart(SkinPart part) {
    const int index = static_cast<int>(part) - static_cast<int>(SkinPart::TracksButton);
    // Parts before TracksButton give a negative index: PlayerIndicator is 7 and TracksButton 11,
    // so the index is -4 and there is no button.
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
