// One chart built from the song table into a list.
#pragma once

#include "charts/chart_list.h"
#include "charts/chart_request.h"
#include "stats/song_table.h"

namespace spintallies {

// Builds the chart `request` names into the list: a track chart clears the
// list first and is built only for a week, month or all-time period; an artist
// or album chart clears the list itself. Any other kind leaves the list alone.
void BuildChart(const SongTable& table, const Periods& periods, const ChartRequest& request,
                ChartList& list);

}  // namespace spintallies
