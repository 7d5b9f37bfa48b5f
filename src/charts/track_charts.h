// Track charts: the songs of the table ranked by their plays in the current
// week, the current month or all time, written row by row into a chart list.
#pragma once

#include <cstdint>

#include "charts/chart_list.h"
#include "charts/chart_request.h"
#include "stats/song_table.h"

namespace spintallies {

// The track chart of `period` (week, month or all time; any other period
// builds nothing). It expects an empty list and never clears it. It lists
// every song with at least one play in the period, most plays first, equal
// counts in table order, positions 1, 2, 3, ... never shared, and stops after
// `entries` rows (no cut for 0 or less). Row text: the position; cells 1..4:
// Artist, Title, Album, the plays in the period. It repaints the list once
// after every count level it finishes, from the highest count down to 1, but
// not after the level where the cut falls. A WeekIndex or MonthIndex below 1
// counts as 1.
void ShowTracks(const SongTable& table, const Periods& periods, ChartPeriod period, int32_t entries,
                ChartList& list);

// The movement image of a row at `position` whose entry stood at `previous` in
// the previous period's ranking (0: not ranked), when the current period has
// index `periodIndex`: new throughout the first period.
MovementImage ChooseMovementImage(int32_t periodIndex, int64_t previous, int64_t position);

}  // namespace spintallies
