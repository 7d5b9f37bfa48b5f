// When in the week and the day the plays of the journal began, and the
// longest listening day: in a zone with summer time, near midnight, with
// plays known by their day alone; and the page that shows them.
#include "charts/listening_times.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "charts/review_page.h"
#include "charts/year_review.h"
#include "stats/record_play.h"

namespace spintallies {
namespace {

SerialDay Day(int y, int m, int d) { return SerialFromCivil(y, m, d); }

// Gives seconds, the unit of listenedAt, while the time zone rules work in milliseconds; that is
// why OffsetMs multiplies the result by 1000 before comparing.
int64_t UtcSeconds(int y, int mo, int d, int h, int mi) {
    return UnixMsOfDay(Day(y, mo, d)) / 1000 + int64_t{h} * 3600 + int64_t{mi} * 60;
}

// Central European time for 2026, its own rules and nothing of the machine's:
// UTC+1, and UTC+2 from 29 March 01:00 UTC to 25 October 01:00 UTC.
struct Berlin2026 : TimeZoneRules {
    // The summer range includes its start and leaves out its end: at exactly 01:00 UTC on 29 March
    // the offset is already two hours, and at exactly 01:00 UTC on 25 October it is one hour
    // again.
    static int64_t OffsetMs(int64_t utcMs) {
        const bool summer = utcMs >= UtcSeconds(2026, 3, 29, 1, 0) * 1000 && utcMs < UtcSeconds(2026, 10, 25, 1, 0) * 1000;
        return (summer ? 2 : 1) * int64_t{3600000};
    }
    // The offset is added before the day is cut off: 23:30 UTC on 14 January plus one hour is
    // 00:30 on the 15th, so the local day is the 15th.
    SerialDay LocalDayOf(int64_t utcMs) const override { return DayOfUnixMs(utcMs + OffsetMs(utcMs)); }
    int64_t UtcOfWallClock(int64_t wallMs) const override {
        // The summer offset when it gives back the same wall clock, else the
        // winter one (the skipped hour is taken as winter time, as mktime does).
        const int64_t asSummer = wallMs - 2 * int64_t{3600000};
        // 02:30 on 25 October, which comes twice, less two hours is 00:30 UTC, still summer, so
        // the first of the two is returned. 02:30 on 29 March, which is skipped, also leads to
        // 00:30 UTC, but the offset there is one hour, so the result is 01:30 UTC, which the clock
        // shows as 03:30.
        if (OffsetMs(asSummer) == 2 * int64_t{3600000}) return asSummer;
        return wallMs - int64_t{3600000};
    }
    int64_t WallClockOf(int64_t utcMs) const override { return utcMs + OffsetMs(utcMs); }
};

// The local day is an argument and is not derived from listenedAt, so the caller has to pass two
// values that agree. Near midnight that day differs from the UTC date.
JournalPlay Timed(int64_t listenedAt, SerialDay day) {
    JournalPlay play;
    play.listenedAt = listenedAt;
    play.day = day;
    play.artist = "A";
    play.title = "T";
    return play;
}

// Leaves listenedAt at its default, which the summary counts as a play without a time of day.
JournalPlay DayOnly(SerialDay day) {
    JournalPlay play;
    play.day = day;
    play.artist = "A";
    play.title = "T";
    return play;
}

constexpr int kSun = 0, kMon = 1, kWed = 3, kThu = 4;

struct HourCase {
    const char* name;
    int64_t listenedAt;
    SerialDay day;  // as counted: the local day
    int weekday;    // 0 Sunday
    int hour;
};

// GoogleTest finds this function by argument lookup and prints the case's name when a test fails;
// without it the struct would be shown as raw bytes.
void PrintTo(const HourCase& c, std::ostream* os) { *os << c.name; }

class ListeningHour : public ::testing::TestWithParam<HourCase> {};

TEST_P(ListeningHour, IsTheLocalWeekdayAndHourThePlayBegan) {
    const HourCase& c = GetParam();
    // The journal holds a single play and the range is the whole year, so a play put in the wrong
    // cell leaves the expected one at 0.
    const ListeningTimes times = SummarizeListening({Timed(c.listenedAt, c.day)}, Day(2026, 1, 1), Day(2026, 12, 31),
                                                    Berlin2026{});
    EXPECT_EQ(times.timedPlays, 1);
    EXPECT_EQ(times.untimedPlays, 0);
    EXPECT_EQ(times.byHour[static_cast<size_t>(c.weekday)][static_cast<size_t>(c.hour)], 1)
        << "weekday " << c.weekday << " hour " << c.hour;
}

// In summer 21:59 UTC plus two hours is 23:59, still Wednesday, and one minute later it is
// Thursday. In October 00:30 UTC plus two hours and 01:30 UTC plus one hour both read 02:30, so
// both belong to hour 2. The last argument turns the case names into parts of test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Berlin, ListeningHour,
    ::testing::Values(
        HourCase{"winter_evening", UtcSeconds(2026, 1, 14, 22, 30), Day(2026, 1, 14), kWed, 23},
        // 23:30 UTC on Wednesday is half past midnight on Thursday here.
        HourCase{"just_after_local_midnight", UtcSeconds(2026, 1, 14, 23, 30), Day(2026, 1, 15), kThu, 0},
        HourCase{"the_last_minute_of_a_summer_day", UtcSeconds(2026, 7, 1, 21, 59), Day(2026, 7, 1), kWed, 23},
        HourCase{"summer_midnight", UtcSeconds(2026, 7, 1, 22, 0), Day(2026, 7, 2), kThu, 0},
        // Sunday 29 March: 02:00 is skipped, the clocks go to 03:00.
        HourCase{"before_the_clocks_go_forward", UtcSeconds(2026, 3, 29, 0, 30), Day(2026, 3, 29), kSun, 1},
        HourCase{"after_the_clocks_go_forward", UtcSeconds(2026, 3, 29, 1, 30), Day(2026, 3, 29), kSun, 3},
        // Sunday 25 October: 02:00 to 03:00 comes twice.
        HourCase{"the_first_of_the_two_hours", UtcSeconds(2026, 10, 25, 0, 30), Day(2026, 10, 25), kSun, 2},
        HourCase{"the_second_of_the_two_hours", UtcSeconds(2026, 10, 25, 1, 30), Day(2026, 10, 25), kSun, 2},
        HourCase{"the_day_after_in_winter_time", UtcSeconds(2026, 10, 26, 7, 0), Day(2026, 10, 26), kMon, 8}),
    [](const ::testing::TestParamInfo<HourCase>& info) { return std::string(info.param.name); });

// Plays known by their day alone are counted in their day but not in the
// picture; plays counted on other days are left out of both.
TEST(SummarizeListening, TellsTheDayOnlyPlaysApartAndKeepsToItsDays) {
    // The two plays outside the range miss it by one day each, which catches a bound that is off
    // by one. Inside it are one timed play and two known by their day.
    const std::vector<JournalPlay> plays = {
        Timed(UtcSeconds(2026, 5, 4, 10, 0), Day(2026, 5, 4)), DayOnly(Day(2026, 5, 4)), DayOnly(Day(2026, 5, 5)),
        Timed(UtcSeconds(2025, 12, 31, 10, 0), Day(2025, 12, 31)),  // before the first day
        Timed(UtcSeconds(2027, 1, 1, 10, 0), Day(2027, 1, 1)),      // after the last
    };
    const ListeningTimes times = SummarizeListening(plays, Day(2026, 1, 1), Day(2026, 12, 31), Berlin2026{});
    EXPECT_EQ(times.timedPlays, 1);
    EXPECT_EQ(times.untimedPlays, 2);
    // Adding up all the cells catches a day-only play that was given some hour, such as midnight;
    // checking the single expected cell would not notice it.
    int64_t inPicture = 0;
    for (const auto& day : times.byHour) {
        for (int64_t n : day) inPicture += n;
    }
    EXPECT_EQ(inPicture, 1);
    EXPECT_EQ(times.byHour[kMon][12], 1);  // Monday 4 May, 12:00 summer time
    EXPECT_EQ(FormatIsoDate(times.firstDay), "2026-01-01");
    EXPECT_EQ(FormatIsoDate(times.lastDay), "2026-12-31");
}

// Builds on a play without a time of day, so the cases also show that a day's listening time needs
// no hour. Either length may be missing.
JournalPlay Lasting(SerialDay day, std::optional<int64_t> listenedMs, std::optional<int64_t> durationMs) {
    JournalPlay play = DayOnly(day);
    play.listenedMs = listenedMs;
    play.durationMs = durationMs;
    return play;
}

// The plays are a whole journal in the order given, and an empty longest means that no day is
// expected.
struct LongestCase {
    const char* name;
    std::vector<JournalPlay> plays;
    std::optional<ListeningDay> longest;
};

void PrintTo(const LongestCase& c, std::ostream* os) { *os << c.name; }

class LongestDay : public ::testing::TestWithParam<LongestCase> {};

TEST_P(LongestDay, IsTheDayWithTheMostTimeListened) {
    const LongestCase& c = GetParam();
    const ListeningTimes times = SummarizeListening(c.plays, Day(2026, 1, 1), Day(2026, 12, 31), Berlin2026{});
    // Both sides must agree on whether there is a day before either optional is read; when neither
    // has one, the test is done.
    ASSERT_EQ(times.longestDay.has_value(), c.longest.has_value());
    if (!c.longest) return;
    EXPECT_EQ(FormatIsoDate(times.longestDay->day), FormatIsoDate(c.longest->day));
    EXPECT_EQ(times.longestDay->ms, c.longest->ms);
    EXPECT_EQ(times.longestDay->plays, c.longest->plays);
}

// In the first case the lengths alone would pick 1 February (300000 against 120000), but the time
// listened picks the 2nd (100000 against 60000). In the second the 1st has only its length,
// 300000, and that beats the 200000 listened on the 2nd. In the tie 3 March reaches 30000 + 60000
// = 90000, equal to 5 May and 9 September, and wins by date although the September play stands
// first in the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongestDay,
    ::testing::Values(
        LongestCase{"the_time_listened_before_the_length",
                    {Lasting(Day(2026, 2, 1), 60000, 300000), Lasting(Day(2026, 2, 2), 100000, 120000)},
                    ListeningDay{Day(2026, 2, 2), 100000, 1}},
        LongestCase{"the_length_where_the_time_listened_is_not_known",
                    {Lasting(Day(2026, 2, 1), std::nullopt, 300000), Lasting(Day(2026, 2, 2), 200000, 400000)},
                    ListeningDay{Day(2026, 2, 1), 300000, 1}},
        LongestCase{"more_plays_are_not_more_time",
                    {Lasting(Day(2026, 2, 1), 60000, std::nullopt), Lasting(Day(2026, 2, 1), 60000, std::nullopt),
                     Lasting(Day(2026, 2, 3), 150000, std::nullopt)},
                    ListeningDay{Day(2026, 2, 3), 150000, 1}},
        LongestCase{"a_play_of_no_known_length_adds_a_play_but_no_time",
                    {Lasting(Day(2026, 2, 1), 60000, std::nullopt), Lasting(Day(2026, 2, 1), std::nullopt, std::nullopt)},
                    ListeningDay{Day(2026, 2, 1), 60000, 2}},
        LongestCase{"a_tie_goes_to_the_earliest_day",
                    {Lasting(Day(2026, 9, 9), 90000, std::nullopt), Lasting(Day(2026, 3, 3), 30000, std::nullopt),
                     Lasting(Day(2026, 3, 3), 60000, std::nullopt), Lasting(Day(2026, 5, 5), 90000, std::nullopt)},
                    ListeningDay{Day(2026, 3, 3), 90000, 2}},
        LongestCase{"none_when_no_play_has_a_known_length",
                    {Lasting(Day(2026, 2, 1), std::nullopt, std::nullopt)},
                    std::nullopt},
        LongestCase{"none_without_plays", {}, std::nullopt}),
    [](const ::testing::TestParamInfo<LongestCase>& info) { return std::string(info.param.name); });

// The result starts at the later of the journal's first day and the review's first day. A journal
// day of 0 lies before the year and gives all of it, 10 March cuts the start, the last day still
// leaves a range of one day, and the day after it leaves none.
TEST(JournalDaysOf, AreTheReviewsDaysFromTheJournalsFirst) {
    const SerialDay first = Day(2026, 1, 1), last = Day(2026, 12, 31);
    const auto whole = JournalDaysOf(0, first, last);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->first, first);
    EXPECT_EQ(whole->last, last);
    const auto midYear = JournalDaysOf(Day(2026, 3, 10), first, last);
    ASSERT_TRUE(midYear);
    EXPECT_EQ(midYear->first, Day(2026, 3, 10));
    ASSERT_TRUE(JournalDaysOf(last, first, last));
    EXPECT_FALSE(JournalDaysOf(last + 1, first, last));
}

// A year with plays in 2026: the page of its counts, and with a journal.
SongTable Counts() {
    SongTable table;
    Periods periods{1, 1, 1, 1};
    // Counting starts before 2026, so the year under review lies wholly after the start, and its
    // three plays all fall on 4 May.
    table.StartDate = Day(2025, 11, 1);
    for (int n = 0; n < 3; ++n) AddPlayToTable(table, periods, {"A", "T", ""}, Day(2026, 5, 4));
    return table;
}

// Both timed plays begin in the same local hour, 12:00 and 12:20 in summer time, so one cell of
// the picture gets 2. The third has no time and is seen only in the day's total.
std::vector<JournalPlay> JournalPlays() {
    std::vector<JournalPlay> plays = {Timed(UtcSeconds(2026, 5, 4, 10, 0), Day(2026, 5, 4)),
                                      Timed(UtcSeconds(2026, 5, 4, 10, 20), Day(2026, 5, 4)),
                                      DayOnly(Day(2026, 5, 4))};
    // Half an hour each, for the day-only play too, makes 3 x 1800000 ms = 1 h 30 min for 4 May.
    for (JournalPlay& p : plays) p.listenedMs = 1800000;
    return plays;
}

// The plays handed over are from May 2026, yet the journal is said to begin on 1 January 2027.
// That first day decides, so no listening part is made and the page equals the one rendered
// without a journal, character for character.
TEST(ReviewPage, AJournalThatBeganAfterTheYearLeavesThePageAsItIs) {
    const std::vector<JournalPlay> plays = JournalPlays();
    const Berlin2026 zone;
    const std::string counts = RenderReviewPage(MakeYearReview(Counts(), 2026, false), Day(2027, 1, 2));
    const YearReview later = MakeYearReview(Counts(), 2026, false, ReviewJournal{plays, Day(2027, 1, 1), zone});
    EXPECT_FALSE(later.listening);
    EXPECT_EQ(RenderReviewPage(later, Day(2027, 1, 2)), counts);
    EXPECT_EQ(counts.find("When you listen"), std::string::npos);
}

TEST(ReviewPage, ShowsTheHoursAsATableAndTheLongestDay) {
    const std::vector<JournalPlay> plays = JournalPlays();
    const Berlin2026 zone;
    const std::string page =
        RenderReviewPage(MakeYearReview(Counts(), 2026, false, ReviewJournal{plays, 0, zone}), Day(2027, 1, 2));
    // Seven rows of 24 hours, each cell telling its day, hour and plays.
    const size_t start = page.find("<table class=\"hours\">");
    // Has to stop the test here: substr throws when it is given npos as its start.
    ASSERT_NE(start, std::string::npos);
    // The counts below look at this table alone, so rows and cells elsewhere on the page cannot
    // add to them.
    const std::string table = page.substr(start, page.find("</table>", start) - start);
    EXPECT_NE(table.find("<caption>"), std::string::npos);
    // Matches only rows that open with a row heading, so a row of column headings is not counted.
    // The expressions are named variables because the iterators keep a pointer to them and cannot
    // be made from a temporary.
    const std::regex row("<tr><th scope=\"row\"");
    EXPECT_EQ(std::distance(std::sregex_iterator(table.begin(), table.end(), row), std::sregex_iterator()), 7);
    const std::regex cell("<td title=\"");
    EXPECT_EQ(std::distance(std::sregex_iterator(table.begin(), table.end(), cell), std::sregex_iterator()), 7 * 24);
    // The busiest cell is drawn at opacity 1.0 with the dark class. A cell without plays keeps its
    // title but has no class, no style and no number.
    EXPECT_NE(table.find("<td title=\"Monday 12:00–13:00: 2 plays\" class=\"dark\" "
                         "style=\"background:rgba(91,33,182,1.0)\"><span>2</span></td>"),
              std::string::npos);
    EXPECT_NE(table.find("<td title=\"Sunday 00:00–01:00: 0 plays\"><span></span></td>"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // This is the third play, which adds to the longest day but has no cell; a count of one takes
    // the singular wording.
    EXPECT_NE(page.find("1 play known by its day alone (imported) is not in the picture."), std::string::npos);
    // The longest day: three plays of half an hour.
    EXPECT_NE(page.find("<h2>Longest listening day</h2><p class=\"big\">1 h 30 min</p><p class=\"note\">Monday 4 May "
                        "2026 · 3 plays</p>"),
              std::string::npos);
    // The journal's first day, 0, lies before the year, so there is nothing to say about a later
    // beginning.
    EXPECT_EQ(page.find("when the play journal began"), std::string::npos);
    EXPECT_NE(page.find("from local.dat and plays.jsonl on 2 January 2027"), std::string::npos);
}

TEST(ReviewPage, SaysFromWhenAJournalBeganInTheYear) {
    const std::vector<JournalPlay> plays = JournalPlays();
    const Berlin2026 zone;
    const std::string page = RenderReviewPage(
        MakeYearReview(Counts(), 2026, false, ReviewJournal{plays, Day(2026, 3, 10), zone}), Day(2027, 1, 2));
    EXPECT_NE(page.find("From 10 March 2026, when the play journal began."), std::string::npos);
    // All time: the journal's days from the day it began.
    const YearReview all = MakeYearReview(Counts(), 0, true, ReviewJournal{plays, Day(2026, 3, 10), zone});
    ASSERT_TRUE(all.listening);
    EXPECT_EQ(FormatIsoDate(all.listening->firstDay), "2026-03-10");
    EXPECT_EQ(all.listening->timedPlays, 2);
}

}  // namespace
}  // namespace spintallies
