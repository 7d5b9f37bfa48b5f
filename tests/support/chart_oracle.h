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

// Any period: the counts of history slots first..last summed (slots below 1
// count nothing), of the week histories or the month histories. With
// `movement`, marks against the span of the same length right before it (new
// throughout when that span lies wholly before slot 1); without, no image on
// track rows and the new image on group rows.
struct Span {
    bool weeks = true;
    int first = 1;
    int last = 1;
};
void ShowSpanChart(const SongTable& table, ChartKind kind, const Span& span, bool movement, int entries,
                   ChartList& list);

}  // namespace spintallies::oracle
