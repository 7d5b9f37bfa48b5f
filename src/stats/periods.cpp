/*
 * Turns dates into slot numbers counted from the start date, and ranks the songs by the slot
 * before the current one. UpdatePeriods sets both indices and ranks again only where an index
 * differs from the one remembered in PosWeekIndex or PosMonthIndex.
 */
#include "stats/periods.h"

#include <algorithm>
#include <string>
#include <vector>

#include "stats/packed_count.h"
#include "stats/ranking.h"

namespace spintallies {

namespace {

// Positions of the ranking of one period: more plays first, equal counts in
// row order, positions never shared, songs without a play left at 0.
void RankPeriod(SongTable& table, int32_t index, PackedSlots SongRow::*history,
                int32_t SongRow::*position) {
    // The first period has none before it, and PeriodCount would throw for slot 0.
    if (index <= 1) {
        for (SongRow& row : table.rows) row.*position = 0;
        return;
    }
    const int32_t previous = index - 1;
    std::vector<int64_t> counts(table.rows.size());
    for (size_t r = 0; r < table.rows.size(); ++r) counts[r] = PeriodCount(table.rows[r].*history, previous);
    const std::vector<int32_t> places = PositionsByCount(counts);
    for (size_t r = 0; r < table.rows.size(); ++r) table.rows[r].*position = places[r];
}

}  // namespace

// From November 2023 to February 2024: 12 + (2 - 11) + 1 = 4.
int32_t CountMonths(int32_t startMonth, int32_t startYear, int32_t month, int32_t year) {
    return (year - startYear) * 12 + (month - startMonth) + 1;
}

// Both days are moved back to their Sunday first, so the division leaves no rest, and a Saturday
// start makes the next day week 2.
int32_t CountWeeks(SerialDay startDate, SerialDay today) { return (SundayOf(today) - SundayOf(startDate)) / 7 + 1; }

SerialDay FirstDayOfWeek(SerialDay startDate, int32_t week) { return SundayOf(startDate) + 7 * (week - 1); }

SerialDay FirstDayOfMonth(SerialDay startDate, int32_t month) {
    const CivilDate start = CivilFromSerial(startDate);
    // Months are counted from year 0 with January as 0. Month 4 from November 2023 is 24276 + 10 +
    // 3 = 24289, which is year 2024, rest 1: February.
    const int32_t months = start.year * 12 + (start.month - 1) + (month - 1);
    return SerialFromCivil(months / 12, months % 12 + 1, 1);
}

SerialDay LastDayOfMonth(SerialDay startDate, int32_t month) { return FirstDayOfMonth(startDate, month + 1) - 1; }

void UpdatePeriods(SongTable& table, Periods& periods, SerialDay today) {
    const CivilDate start = CivilFromSerial(table.StartDate);
    const CivilDate now = CivilFromSerial(today);
    periods.MonthIndex = std::max(1, CountMonths(start.month, start.year, now.month, now.year));
    periods.WeekIndex = std::max(1, CountWeeks(table.StartDate, today));
    // The new index must be set before this, because the ranking reads it to find the previous
    // slot.
    if (periods.PosWeekIndex != periods.WeekIndex) {
        RankPreviousWeek(table, periods);
        periods.PosWeekIndex = periods.WeekIndex;
    }
    if (periods.PosMonthIndex != periods.MonthIndex) {
        RankPreviousMonth(table, periods);
        periods.PosMonthIndex = periods.MonthIndex;
    }
}

void RankPreviousWeek(SongTable& table, const Periods& periods) {
    RankPeriod(table, periods.WeekIndex, &SongRow::WeekHistory, &SongRow::LastWeekPosition);
}

void RankPreviousMonth(SongTable& table, const Periods& periods) {
    RankPeriod(table, periods.MonthIndex, &SongRow::MonthHistory, &SongRow::LastMonthPosition);
}

}  // namespace spintallies
