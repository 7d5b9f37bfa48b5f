#include "app/startup.h"

#include "prefs/prefs_file.h"
#include "stats/shared_statistics.h"
#include "stats/statistics_file.h"

namespace spintallies {

void LoadProgramData(AppState& state, const std::string& programFolder, const Clock& clock,
                     FileSystem& files) {
    AppState next = state;
    next.ProgramFolder = WithoutTrailingSeparators(programFolder);
    next.CurrentChartKind = ChartKind::Tracks;
    next.CurrentChartPeriod = ChartPeriod::Week;

    OpenStatistics(next.table, next.periods, next.statistics, DataFilePath(next, kStatisticsFileName),
                   clock.Today(), files);

    const std::string prefs = DataFilePath(next, kPrefsFileName);
    next.settings = Settings{};
    if (files.Exists(prefs)) LoadPrefs(next.settings, prefs, files);

    state = std::move(next);
}

}  // namespace spintallies
