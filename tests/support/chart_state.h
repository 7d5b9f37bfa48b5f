// What a chart is built from in the chart tests and benchmarks: the table,
// its periods and the chart asked for.
#pragma once

#include "charts/chart_request.h"
#include "stats/song_table.h"

namespace spintallies::testing {

struct ChartState {
    SongTable table;
    Periods periods;
    ChartRequest request;
};

}  // namespace spintallies::testing
