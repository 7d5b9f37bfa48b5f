// The week and month calendar: which history slot is the current one, and each
// song's place in the previous week's and month's ranking.
#pragma once

#include <cstdint>
#include <vector>

#include "core/clock.h"
#include "stats/song_table.h"

namespace spintallies {

// The number of the current month counted from the start month, which is 1.
// Not limited to 255: a count begun in March 2002 is in month 298 in December
// 2026. A current month before the start month gives 0 or less.
int32_t CountMonths(int32_t startMonth, int32_t startYear, int32_t month, int32_t year);

// The week number of `today` counted from the week (Sunday to Saturday) of
// `startDate`, which is 1. A day before that week gives 0 or less.
int32_t CountWeeks(SerialDay startDate, SerialDay today);

// The days of week or month `index` (from 1) of statistics that began on
// `startDate`: the week's Sunday, the month's first and last day.
SerialDay FirstDayOfWeek(SerialDay startDate, int32_t week);
SerialDay FirstDayOfMonth(SerialDay startDate, int32_t month);
SerialDay LastDayOfMonth(SerialDay startDate, int32_t month);

// Sets WeekIndex and MonthIndex for `today` and re-ranks the previous week or
// month when its index has changed. A clock set back before the start holds
// both indices at 1, so plays count in the first week and month. Never fails.
void UpdatePeriods(SongTable& table, Periods& periods, SerialDay today);

// LastWeekPosition of every song: its place in the ranking of week
// WeekIndex - 1 (more plays first, ties in row order, 0 without a play).
// Every position is 0 when WeekIndex is 1 or less.
void RankPreviousWeek(SongTable& table, const Periods& periods);

// The same for LastMonthPosition, month MonthIndex - 1.
void RankPreviousMonth(SongTable& table, const Periods& periods);

}  // namespace spintallies
