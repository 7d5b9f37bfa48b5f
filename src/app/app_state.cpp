#include "app/app_state.h"

#include "charts/build_chart.h"

namespace spintallies {

ChartRequest ChartOnShow(const AppState& state) {
    return ChartRequest{state.CurrentChartKind, state.CurrentChartPeriod, state.settings.Entries};
}

void RefreshChart(const AppState& state, ChartList& list) {
    BuildChart(state.store.table, state.store.periods, ChartOnShow(state), list);
}

PlayTarget PlayTargetOf(const Settings& settings) {
    return PlayTarget{settings.Unit == TargetUnit::Percentage, settings.Target};
}

}  // namespace spintallies
