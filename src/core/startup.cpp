/*
 * Builds the starting state in a copy and hands it over only after the statistics and then the
 * preferences have loaded, so an exception on the way leaves the caller's state as it was.
 */
#include "core/startup.h"

#include "prefs/prefs_file.h"
#include "stats/statistics_file.h"

namespace spintallies {

void LoadProgramData(AppState& state, const std::string& programFolder, const Clock& clock,
                     FileSystem& files) {
    AppState next = state;
    next.ProgramFolder = programFolder;
    // Stops at one character, so a folder of "/" stays "/".
    while (next.ProgramFolder.size() > 1 &&
           (next.ProgramFolder.back() == '/' || next.ProgramFolder.back() == '\\')) {
        next.ProgramFolder.pop_back();
    }
    next.CurrentChartKind = kKindTracks;
    next.CurrentChartPeriod = kPeriodWeek;

    LoadOrStartStatistics(next.table, next.periods, DataFilePath(next, kStatisticsFileName),
                          clock.Today(), files);

    const std::string prefs = DataFilePath(next, kPrefsFileName);
    next.settings = Settings{};
    if (files.Exists(prefs)) LoadPrefs(next.settings, prefs, files);

    state = std::move(next);
}

}  // namespace spintallies
