// Track charts: the songs of the table ranked by their plays in the current
// week, the current month or all time, written row by row into a chart list.
#pragma once

#include <cstdint>

#include "charts/chart_list.h"
#include "core/app_state.h"

namespace spintallies {

// Each builder expects an empty list and never clears it. It lists every song
// with at least one play in the period, most plays first, equal counts in table
// order, positions 1, 2, 3, ... never shared, and stops after Settings::Entries
// rows (no cut for 0 or less). Row text: the position; cells 1..4: Artist,
// Title, Album, the plays in the period. It repaints the list once after every
// count level it finishes, from the highest count down to 1, but not after the
// level where the cut falls. A WeekIndex or MonthIndex below 1 counts as 1.
void ShowWeekTracks(const AppState& state, ChartList& list);
void ShowMonthTracks(const AppState& state, ChartList& list);
void ShowAllTimeTracks(const AppState& state, ChartList& list);

// The track builder of `period` (1 week, 2 month, 3 all time); any other
// period builds nothing.
void ShowTracks(const AppState& state, int32_t period, ChartList& list);

// The movement image of a row at `position` whose entry stood at `previous` in
// the previous period's ranking (0: not ranked), when the current period has
// index `periodIndex`: new (4) throughout the first period.
int ChooseMovementImage(int32_t periodIndex, int64_t previous, int64_t position);

}  // namespace spintallies
