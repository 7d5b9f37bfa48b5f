/*
 * Checks the conversions between serial day numbers, civil dates, ISO text and Unix milliseconds.
 * A few known days fix where the count begins, and a round trip over 150,000 days shows that the
 * two directions agree. The parsing tests then tie the accepted texts to the reasons given for
 * refusing the others. The table of calendar edges runs one day through the leap rule, its week
 * and Unix time together.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

namespace spintallies {
namespace {

// Day 0 is 1899-12-30, so 1900-01-01 is day 2. The round trip below would not notice a base
// shifted alike in both directions; these fixed numbers do.
TEST(SerialDate, KnownDays) {
    EXPECT_EQ(SerialFromCivil(1899, 12, 30), 0);
    EXPECT_EQ(SerialFromCivil(1900, 1, 1), 2);
    EXPECT_EQ(SerialFromCivil(2002, 3, 4), 37319);
    CivilDate c = CivilFromSerial(37319);
    EXPECT_EQ(c.year, 2002);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 4);
}

TEST(SerialDate, WeekdaySundayIsOne) {
    EXPECT_EQ(WeekdayOf(SerialFromCivil(2002, 3, 4)), 2);   // Monday
    EXPECT_EQ(WeekdayOf(SerialFromCivil(2002, 3, 10)), 1);  // Sunday
    EXPECT_EQ(WeekdayOf(SerialFromCivil(2002, 3, 9)), 7);   // Saturday
    EXPECT_EQ(WeekdayOf(SerialFromCivil(2026, 12, 13)), 1); // Sunday
}

TEST(SerialDate, RoundTripsEveryDayOfFourCenturies) {
    // Runs from 1790 into 2201, so it crosses the century years 1800, 1900, 2100 and 2200, which
    // have no leap day, and 2000, which has one. Days before the base are negative.
    for (SerialDay d = -40000; d < 110000; ++d) {
        CivilDate c = CivilFromSerial(d);
        // An assertion, so that a broken conversion stops at its first bad day and does not log
        // thousands.
        ASSERT_EQ(SerialFromCivil(c.year, c.month, c.day), d);
    }
}

TEST(SerialDate, ParsesIsoDatesStrictly) {
    SerialDay d = 0;
    EXPECT_TRUE(ParseIsoDate("2002-03-04", d));
    EXPECT_EQ(d, 37319);
    EXPECT_EQ(FormatIsoDate(d), "2002-03-04");
    // Each breaks one rule: a digit missing, a day or month the calendar lacks, no hyphens, no
    // text, or something after the date.
    for (const char* bad : {"2002-3-04", "2002-02-30", "2002-13-01", "20020304", "", "2002-03-04x"}) {
        EXPECT_FALSE(ParseIsoDate(bad, d)) << bad;
    }
}

// A date refused says why: a wrong form, or a day the calendar does not have.
TEST(SerialDate, SaysWhyADateIsRefused) {
    // An empty problem marks a date that is accepted. 1899-12-31 is refused here although
    // SerialFromCivil counts earlier days too: the limit belongs to reading text, not to the day
    // numbers.
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"2024-02-29", ""},
        {"2025-02-30", "is no day of the calendar (February 2025 has 28 days)"},
        {"2025-04-31", "is no day of the calendar (April 2025 has 30 days)"},
        {"2025-00-10", "is no day of the calendar (there is no month 0)"},
        {"2025-13-01", "is no day of the calendar (there is no month 13)"},
        {"1899-12-31", "is before 1900, where the calendar of the statistics begins"},
        {"2025-2-3", "is no date of the form YYYY-MM-DD"},
        {"03/02/2025", "is no date of the form YYYY-MM-DD"},
    };
    for (const auto& c : cases) {
        SerialDay d = 0;
        EXPECT_EQ(IsoDateProblem(c.text), c.problem) << c.text;
        // Keeps the two functions in step: a date parses exactly when no problem is reported for
        // it.
        EXPECT_EQ(ParseIsoDate(c.text, d), std::string(c.problem).empty()) << c.text;
    }
}

// The calendar's edges: leap days, the turn of a year and of a century, the
// Sunday of a week that spans two years, and Unix time on both sides of 1970.
struct CalendarCase {
    const char* name;
    int year, month, day;
    bool leapYear;
    int daysInMonth;
    const char* sunday;  // the Sunday of the day's week
    int64_t unixMs;      // 00:00 UTC of the day
};

// googletest calls this to show the parameter in its messages; without it, it would print the
// bytes of the struct.
void PrintTo(const CalendarCase& c, std::ostream* os) { *os << c.name; }

class CalendarEdges : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(CalendarEdges, LeapRuleWeekAndUnixTime) {
    const CalendarCase& c = GetParam();
    const SerialDay day = SerialFromCivil(c.year, c.month, c.day);
    EXPECT_EQ(IsLeapYear(c.year), c.leapYear);
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.daysInMonth);
    // 2025-01-01 is a Wednesday, weekday 4, so its Sunday lies three days back, in 2024.
    EXPECT_EQ(FormatIsoDate(SundayOf(day)), c.sunday);
    EXPECT_EQ(WeekdayOf(SundayOf(day)), 1);
    EXPECT_EQ(UnixMsOfDay(day), c.unixMs);
    EXPECT_EQ(DayOfUnixMs(c.unixMs), day);
    EXPECT_EQ(DayOfUnixMs(c.unixMs + kMsPerDay - 1), day);  // the day's last millisecond
    // For 1970-01-01 this asks for the day of -1 ms, which must be 1969-12-31. Division that
    // rounds toward zero would give 1970-01-01, so the conversion has to round down.
    EXPECT_EQ(DayOfUnixMs(c.unixMs - 1), day - 1);           // the one before it
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, CalendarEdges,
    ::testing::Values(
        CalendarCase{"leap_day_2024", 2024, 2, 29, true, 29, "2024-02-25", 1709164800000},
        CalendarCase{"february_of_a_common_year", 2023, 2, 28, false, 28, "2023-02-26", 1677542400000},
        CalendarCase{"century_without_leap_day", 1900, 2, 28, false, 28, "1900-02-25", -2203977600000},
        CalendarCase{"four_hundredth_year_has_one", 2000, 2, 29, true, 29, "2000-02-27", 951782400000},
        CalendarCase{"new_years_eve_on_a_saturday", 2022, 12, 31, false, 31, "2022-12-25", 1672444800000},
        CalendarCase{"new_year_in_a_week_begun_in_december", 2025, 1, 1, false, 31, "2024-12-29", 1735689600000},
        CalendarCase{"a_sunday_is_its_own", 2002, 3, 10, false, 31, "2002-03-10", 1015718400000},
        CalendarCase{"unix_time_begins", 1970, 1, 1, false, 31, "1969-12-28", 0},
        CalendarCase{"the_day_before_unix_time", 1969, 12, 31, false, 31, "1969-12-28", -86400000}),
    [](const ::testing::TestParamInfo<CalendarCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
