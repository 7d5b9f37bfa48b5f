/*
 * Builds the whole start-up state in a copy and moves it over the caller's only as the last step,
 * so an exception from any load leaves the caller's state as it was.
 */
#include "app/startup.h"

#include "prefs/prefs_file.h"
#include "stats/statistics_store.h"
#include "stats/statistics_file.h"

namespace spintallies {

void LoadProgramData(AppState& state, const std::string& programFolder, const Clock& clock,
                     FileSystem& files) {
    // Starting from a copy also carries over the members that no step below sets.
    AppState next = state;
    next.data = DataFilesIn(programFolder);
    next.CurrentChartKind = ChartKind::Tracks;
    next.CurrentChartPeriod = ChartPeriod::Week;

    OpenStatistics(next.store, next.data.statistics, clock.Today(), files);

    next.settings = Settings{};
    if (files.Exists(next.data.prefs)) LoadPrefs(next.settings, next.data.prefs, files);
    next.rules = RulesOnDisk{};
    KeepRulesCurrent(next.rules, next.data.rules, files);

    state = std::move(next);
}

}  // namespace spintallies
