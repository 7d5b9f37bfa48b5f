// A plain transcription of the chart ranking rules, for tests and benchmarks
// only: every count level from the highest down to 1, a walk over the whole
// table at each level, groups found by comparing with every group made so far,
// and the previous period ranked afresh for every group row. Slow on purpose;
// the program's builders must give the very same calls to the list.
#pragma once

#include <string>

#include "charts/chart_list.h"
#include "core/app_state.h"

namespace spintallies::oracle {

void ShowWeekTracks(const AppState& state, ChartList& list);
void ShowMonthTracks(const AppState& state, ChartList& list);
void ShowAllTimeTracks(const AppState& state, ChartList& list);
void ShowArtistChart(const AppState& state, ChartList& list);
void ShowAlbumChart(const AppState& state, ChartList& list);
long long LastPeriodGroupPosition(const AppState& state, const std::string& name);
void RefreshChart(const AppState& state, ChartList& list);

// Any period: the counts of history slots first..last summed (slots below 1
// count nothing), of the week histories or the month histories. With
// `movement`, marks against the span of the same length right before it (new
// throughout when that span lies wholly before slot 1); without, no image on
// track rows and image 4 on group rows. `kind` is "Pos", "Artist" or "Album".
struct Span {
    bool weeks = true;
    int first = 1;
    int last = 1;
};
void ShowSpanChart(const SongTable& table, const std::string& kind, const Span& span, bool movement, int entries,
                   ChartList& list);

}  // namespace spintallies::oracle
