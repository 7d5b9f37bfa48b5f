// A plain transcription of the chart ranking rules, for tests and benchmarks
// only: every count level from the highest down to 1, a walk over the whole
// table at each level, groups found by comparing with every group made so far,
// and the previous period ranked afresh for every group row. Slow on purpose;
// the program's builders must give the very same calls to the list.
#pragma once

#include <string>

#include "charts/chart_list.h"
#include "support/chart_state.h"

namespace spintallies::oracle {

void ShowWeekTracks(const testing::ChartState& state, ChartList& list);
void ShowMonthTracks(const testing::ChartState& state, ChartList& list);
void ShowAllTimeTracks(const testing::ChartState& state, ChartList& list);
void ShowArtistChart(const testing::ChartState& state, ChartList& list);
void ShowAlbumChart(const testing::ChartState& state, ChartList& list);
long long LastPeriodGroupPosition(const testing::ChartState& state, const std::string& name);
void RefreshChart(const testing::ChartState& state, ChartList& list);

}  // namespace spintallies::oracle
