/*
 * Checks how a date becomes a week and a month number counted from the table's start date, and how
 * songs are ranked when those numbers change. UpdatePeriods does both: it works out the numbers
 * for the day, and on a change gives each row its position in the period just before the current
 * one, read from the row's history. The ranking tests therefore fill the histories first and then
 * move the date on. Week and month numbers start at 1, and a position of 0 means the song has
 * none.
 */
#include "stats/periods.h"

#include <gtest/gtest.h>

#include "stats/packed_count.h"

namespace spintallies {
namespace {

struct MonthCase {
    const char* name;
    int startMonth, startYear, month, year, expected;
};

// A case prints as its name.
void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.name; }

class CountMonthsCase : public ::testing::TestWithParam<MonthCase> {};

// The start month itself counts as 1, so the result is the months between plus one: March 2002 to
// December 2026 is 24 * 12 + 9 + 1 = 298. A month before the start isn't raised to 1 here; the
// month just before gives 0.
TEST_P(CountMonthsCase, CountsFromTheStartMonth) {
    const MonthCase& c = GetParam();
    EXPECT_EQ(CountMonths(c.startMonth, c.startYear, c.month, c.year), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountMonthsCase,
    ::testing::Values(MonthCase{"StartMonth", 11, 2002, 11, 2002, 1}, MonthCase{"NextMonth", 11, 2002, 12, 2002, 2},
                      MonthCase{"NextYear", 11, 2002, 1, 2003, 3}, MonthCase{"ThirteenMonthsOn", 11, 2002, 12, 2003, 14},
                      MonthCase{"JanuaryStart", 1, 2002, 2, 2002, 2},
                      MonthCase{"PastAByte", 3, 2002, 12, 2026, 298},   // past the 255 of a byte
                      MonthCase{"ClockSetBack", 3, 2002, 2, 2002, 0}),  // a clock set back
    [](const auto& info) { return std::string(info.param.name); });

struct DayCase {
    const char* name;
    CivilDate start;
    CivilDate today;
    int32_t week;
    int32_t month;
};

// A case prints as its name.
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class PeriodIndices : public ::testing::TestWithParam<DayCase> {};

TEST_P(PeriodIndices, ForToday) {
    const DayCase& c = GetParam();
    SongTable table;
    table.StartDate = SerialFromCivil(c.start.year, c.start.month, c.start.day);
    // Fresh periods make the first update count as a change, so a single call is enough to set the
    // numbers and, in the ranking tests, the positions.
    Periods periods;
    UpdatePeriods(table, periods, SerialFromCivil(c.today.year, c.today.month, c.today.day));
    EXPECT_EQ(periods.WeekIndex, c.week);
    EXPECT_EQ(periods.MonthIndex, c.month);
    // The Pos pair has to keep up with the current numbers after an update, even when the clock
    // stands before the start date.
    EXPECT_EQ(periods.PosWeekIndex, c.week);
    EXPECT_EQ(periods.PosMonthIndex, c.month);
}

// Weeks begin on Sunday whatever day the table starts, so a Friday start has a first week of two
// days. From Wednesday 20 November 2002, week 1 ends on the 23rd and 1 January 2003 falls in week
// 7. Months follow the calendar, not a count of days: 31 January to 1 February is already month 2.
// A day before the start gives 1 for both, never 0 or less.
INSTANTIATE_TEST_SUITE_P(
    Calendar, PeriodIndices,
    ::testing::Values(
        DayCase{"MondayStartSameDay", {2002, 3, 4}, {2002, 3, 4}, 1, 1},
        DayCase{"SaturdayStillWeekOne", {2002, 3, 4}, {2002, 3, 9}, 1, 1},
        DayCase{"SundayBeginsWeekTwo", {2002, 3, 4}, {2002, 3, 10}, 2, 1},
        DayCase{"FridayStartHasATwoDayFirstWeek", {2002, 3, 8}, {2002, 3, 9}, 1, 1},
        DayCase{"FridayStartSundayAfter", {2002, 3, 8}, {2002, 3, 10}, 2, 1},
        DayCase{"SundayStart", {2002, 3, 10}, {2002, 3, 16}, 1, 1},
        DayCase{"ThirtyFirstOfJanuary", {2002, 1, 31}, {2002, 2, 1}, 1, 2},
        DayCase{"NextYear", {2002, 11, 20}, {2003, 1, 1}, 7, 3},
        DayCase{"TwentyFourYearsOn", {2002, 3, 4}, {2026, 12, 13}, 1294, 298},
        DayCase{"ClockSetBackAWeek", {2026, 12, 13}, {2026, 12, 6}, 1, 1},
        DayCase{"ClockSetBackYears", {2026, 12, 13}, {2001, 1, 1}, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixture with four songs whose plays in weeks and months are set by slot.
class Ranking : public ::testing::Test {
protected:
    SongTable table;
    Periods periods;

    void SetUp() override {
        // Starting on a Sunday makes week 1 a full seven days, which the step of 7 in Week relies
        // on.
        table.StartDate = SerialFromCivil(2002, 3, 3);  // a Sunday
        table.rows.resize(4);
    }

    // The week can be chosen, but the month slot is always the first, so plays put in a later week
    // still count for month 1.
    void Play(size_t row, int32_t week, int times) {
        for (int i = 0; i < times; ++i) {
            table.rows[row].WeekHistory = AddPlayToPeriod(std::string(table.rows[row].WeekHistory.View()), week);
            table.rows[row].MonthHistory = AddPlayToPeriod(std::string(table.rows[row].MonthHistory.View()), 1);
        }
    }

    std::vector<int32_t> WeekPositions() const {
        std::vector<int32_t> out;
        for (const SongRow& row : table.rows) out.push_back(row.LastWeekPosition);
        return out;
    }
    // The first day of week n.
    SerialDay Week(int n) const { return table.StartDate + 7 * (n - 1); }
};

// Entering week 2 ranks week 1: row 2 leads with 5 plays, rows 0 and 1 tie at 3 and take 2 and 3
// in row order, and row 3 has nothing in that week.
TEST_F(Ranking, MorePlaysFirstTiesInRowOrderNoPlayNoPosition) {
    Play(0, 1, 3);
    Play(1, 1, 3);
    Play(2, 1, 5);
    Play(3, 2, 9);  // played in another week only
    UpdatePeriods(table, periods, Week(2));
    EXPECT_EQ(WeekPositions(), (std::vector<int32_t>{2, 3, 1, 0}));
}

TEST_F(Ranking, ThreeIdleWeeksLeaveNoPreviousWeekPositions) {
    Play(0, 1, 2);
    Play(1, 1, 1);
    UpdatePeriods(table, periods, Week(2));
    EXPECT_EQ(WeekPositions(), (std::vector<int32_t>{1, 2, 0, 0}));
    // Week 5 ranks week 4, in which nothing was played, so the positions from week 1 must be
    // cleared rather than kept.
    UpdatePeriods(table, periods, Week(5));
    EXPECT_EQ(periods.WeekIndex, 5);
    EXPECT_EQ(WeekPositions(), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(Ranking, RanksOnlyWhenThePeriodChanges) {
    Play(0, 1, 1);
    UpdatePeriods(table, periods, Week(2));
    EXPECT_EQ(WeekPositions(), (std::vector<int32_t>{1, 0, 0, 0}));
    Play(1, 1, 4);  // would change the ranking, but the week stays the same
    // Three days on is still week 2. Ranked again, row 1 would lead with its 4 plays, so the
    // unchanged positions show that no ranking took place.
    UpdatePeriods(table, periods, Week(2) + 3);
    EXPECT_EQ(WeekPositions(), (std::vector<int32_t>{1, 0, 0, 0}));
    UpdatePeriods(table, periods, Week(3));
    EXPECT_EQ(WeekPositions(), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(Ranking, MonthRankingUsesTheMonthHistories) {
    Play(1, 1, 2);
    Play(3, 1, 1);
    // The first of April opens month 2, so month 1 is ranked: row 1 with 2 plays comes before row
    // 3 with 1.
    UpdatePeriods(table, periods, SerialFromCivil(2002, 4, 1));
    EXPECT_EQ(periods.MonthIndex, 2);
    EXPECT_EQ(table.rows[1].LastMonthPosition, 1);
    EXPECT_EQ(table.rows[3].LastMonthPosition, 2);
    EXPECT_EQ(table.rows[0].LastMonthPosition, 0);
}

TEST_F(Ranking, AClockSetBackClearsThePositions) {
    Play(0, 1, 1);
    UpdatePeriods(table, periods, Week(2));
    ASSERT_EQ(table.rows[0].LastWeekPosition, 1);
    // Going back is a change of week too. The number is held at 1, and as no week comes before it,
    // no song keeps a position.
    UpdatePeriods(table, periods, table.StartDate - 30);
    EXPECT_EQ(periods.WeekIndex, 1);
    EXPECT_EQ(periods.MonthIndex, 1);
    EXPECT_EQ(WeekPositions(), (std::vector<int32_t>{0, 0, 0, 0}));
    // Once the clock is right again the ranking comes back.
    UpdatePeriods(table, periods, Week(2));
    // The position can return because it is worked out again from the week history, which the
    // wrong date left as it was.
    EXPECT_EQ(table.rows[0].LastWeekPosition, 1);
}

// With no rows to rank, the week number must still move on: eight weeks after the first day is
// week 9.
TEST_F(Ranking, EmptyTable) {
    table.rows.clear();
    UpdatePeriods(table, periods, Week(9));
    EXPECT_EQ(periods.WeekIndex, 9);
}

}  // namespace
}  // namespace spintallies
