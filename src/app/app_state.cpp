#include "app/app_state.h"

#include "charts/build_chart.h"
#include "core/file_io.h"

namespace spintallies {

std::string DataFilePath(const AppState& state, const std::string& fileName) {
    return PathInFolder(state.ProgramFolder, fileName);
}

ChartRequest ChartOnShow(const AppState& state) {
    return ChartRequest{state.CurrentChartKind, state.CurrentChartPeriod, state.settings.Entries};
}

void RefreshChart(const AppState& state, ChartList& list) {
    BuildChart(state.table, state.periods, ChartOnShow(state), list);
}

PlayTarget PlayTargetOf(const Settings& settings) {
    return PlayTarget{settings.Unit == TargetUnit::Percentage, settings.Target};
}

}  // namespace spintallies
