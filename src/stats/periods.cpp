#include "stats/periods.h"

#include <algorithm>
#include <string>
#include <vector>

#include "stats/packed_count.h"

namespace spintallies {

namespace {

// Positions of the ranking of one period: more plays first, equal counts in
// row order, positions never shared, songs without a play left at 0. Ranked by
// counting rather than sorting: a song's place is one past the songs with more
// plays and the earlier rows with as many.
void RankPeriod(SongTable& table, int32_t index, std::string SongRow::*history,
                int32_t SongRow::*position) {
    if (index <= 1) {
        for (SongRow& row : table.rows) row.*position = 0;
        return;
    }
    const int32_t previous = index - 1;
    std::vector<int32_t> counts(table.rows.size());
    int32_t most = 0;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        counts[r] = PeriodCount(table.rows[r].*history, previous);
        most = std::max(most, counts[r]);
    }
    // nextPlace[c]: the place of the next song with c plays, from the number
    // of songs with each count.
    std::vector<int32_t> nextPlace(static_cast<size_t>(most) + 1, 0);
    for (int32_t c : counts) ++nextPlace[static_cast<size_t>(c)];
    int32_t place = 1;
    for (int32_t c = most; c >= 1; --c) {
        const int32_t songs = nextPlace[static_cast<size_t>(c)];
        nextPlace[static_cast<size_t>(c)] = place;
        place += songs;
    }
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const int32_t c = counts[r];
        table.rows[r].*position = c > 0 ? nextPlace[static_cast<size_t>(c)]++ : 0;
    }
}

}  // namespace

int32_t CountMonths(int32_t startMonth, int32_t startYear, int32_t month, int32_t year) {
    return (year - startYear) * 12 + (month - startMonth) + 1;
}

int32_t CountWeeks(SerialDay startDate, SerialDay today) {
    const SerialDay a = startDate - (WeekdayOf(startDate) - 1);
    const SerialDay b = today - (WeekdayOf(today) - 1);
    return (b - a) / 7 + 1;
}

void UpdatePeriods(SongTable& table, Periods& periods, SerialDay today) {
    const CivilDate start = CivilFromSerial(table.StartDate);
    const CivilDate now = CivilFromSerial(today);
    periods.MonthIndex = std::max(1, CountMonths(start.month, start.year, now.month, now.year));
    periods.WeekIndex = std::max(1, CountWeeks(table.StartDate, today));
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
