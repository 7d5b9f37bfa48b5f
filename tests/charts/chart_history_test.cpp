// A song, artist or album over time, on a table small enough to work out by hand.
#include <gtest/gtest.h>

#include "chart_fixtures.h"
#include "charts/chart_history.h"

namespace spintallies {
namespace {

using testing::HistoryOf;

// Counting began on Sunday 7 January 2024: week 1 is 7-13 January, week 4
// 28 January - 3 February; month 1 is January, month 2 February.
//   row 0  A / One / X      weeks 1:3 2:1 4:2   months 1:5 2:1   total 6
//   row 1  B / Two / Y      weeks 1:1 2:2 3:5   months 1:8       total 8
//   row 2  a / Three / Z    weeks 2:2 4:2       months 1:2 2:2   total 4
//   row 3  C / One / W      never played in a week (total 0)
SongTable HandTable() {
    SongTable table;
    table.StartDate = SerialFromCivil(2024, 1, 7);
    auto song = [](std::string artist, std::string title, std::string album, std::string weeks, std::string months,
                   int total) {
        SongRow row;
        row.Artist = std::move(artist);
        row.Title = std::move(title);
        row.Album = std::move(album);
        row.WeekHistory = std::move(weeks);
        row.MonthHistory = std::move(months);
        row.TotalPlays = total;
        return row;
    };
    table.rows = {song("A", "One", "X", HistoryOf({{1, 3}, {2, 1}, {4, 2}}), HistoryOf({{1, 5}, {2, 1}}), 6),
                  song("B", "Two", "Y", HistoryOf({{1, 1}, {2, 2}, {3, 5}}), HistoryOf({{1, 8}}), 8),
                  song("a", "Three", "Z", HistoryOf({{2, 2}, {4, 2}}), HistoryOf({{1, 2}, {2, 2}}), 4),
                  song("C", "One", "W", "", "", 0)};
    return table;
}

struct Expected {
    int32_t index;
    int64_t plays;
    int32_t position;
};

struct HistoryCase {
    const char* name;
    HistoryQuery query;
    std::string shown;  // the match's name
    int64_t total;
    std::vector<Expected> weeks, months;
    int32_t peak, atPeak, top10, number1;
};

HistoryQuery Track(std::string title, std::string artist = "", bool artistGiven = false) {
    HistoryQuery q;
    q.subject = ChartKind::Tracks;
    q.title = std::move(title);
    q.artist = std::move(artist);
    q.artistGiven = artistGiven;
    return q;
}

HistoryQuery Artist(std::string artist) {
    HistoryQuery q;
    q.subject = ChartKind::Artists;
    q.artist = std::move(artist);
    q.artistGiven = true;
    return q;
}

HistoryQuery Album(std::string album) {
    HistoryQuery q;
    q.subject = ChartKind::Albums;
    q.album = std::move(album);
    q.albumGiven = true;
    return q;
}

class ChartHistoryTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(ChartHistoryTest, WorkedOutByHand) {
    const HistoryCase& c = GetParam();
    const SongTable table = HandTable();
    const std::vector<HistoryMatch> matches = FindHistoryMatches(table, c.query);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].name, c.shown);
    const ChartHistory history = MakeChartHistory(table, c.query.subject, matches[0]);
    EXPECT_EQ(history.totalPlays, c.total);
    auto check = [](const std::vector<PeriodEntry>& got, const std::vector<Expected>& want, const char* what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(got[k].index, want[k].index) << what << " " << k;
            EXPECT_EQ(got[k].plays, want[k].plays) << what << " " << k;
            EXPECT_EQ(got[k].position, want[k].position) << what << " " << k;
        }
    };
    check(history.weeks, c.weeks, "weeks");
    check(history.months, c.months, "months");
    EXPECT_EQ(history.peakPosition, c.peak);
    EXPECT_EQ(history.weeksAtPeak, c.atPeak);
    EXPECT_EQ(history.weeksInTop10, c.top10);
    EXPECT_EQ(history.weeksAtNumber1, c.number1);
}

INSTANTIATE_TEST_SUITE_P(
    HandTable, ChartHistoryTest,
    ::testing::Values(
        // Week 2: Two (2) and Three (2) come before One (1); week 4: One and
        // Three have 2 each and One is the earlier row.
        HistoryCase{"track_one_by_a", Track("one", "A", true), "One", 6, {{1, 3, 1}, {2, 1, 3}, {4, 2, 1}},
                    {{1, 5, 2}, {2, 1, 2}}, 1, 2, 3, 2},
        // Week 2: Two and Three have 2 each, and Two is the earlier row.
        HistoryCase{"track_two_alone", Track("TWO"), "Two", 8, {{1, 1, 2}, {2, 2, 1}, {3, 5, 1}}, {{1, 8, 1}}, 1,
                    2, 3, 2},
        // A and a are one artist, shown as first met.
        HistoryCase{"artist_a_in_any_case", Artist("a"), "A", 10, {{1, 3, 1}, {2, 3, 1}, {4, 4, 1}},
                    {{1, 7, 2}, {2, 3, 1}}, 1, 3, 3, 3},
        HistoryCase{"album_z", Album("z"), "Z - a", 4, {{2, 2, 2}, {4, 2, 2}}, {{1, 2, 3}, {2, 2, 1}}, 2, 2, 2, 0}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

TEST(ChartHistory, NamesThatAnswerTwiceOrNeverAreReported) {
    const SongTable table = HandTable();
    EXPECT_EQ(FindHistoryMatches(table, Track("One")).size(), 2u);
    EXPECT_EQ(FindHistoryMatches(table, Track("One", "c", true)).size(), 1u);
    EXPECT_TRUE(FindHistoryMatches(table, Artist("Nobody")).empty());
    EXPECT_TRUE(FindHistoryMatches(table, Album("")).empty());
}

TEST(ChartHistory, ASongNeverPlayedInAWeekHasNoPeak) {
    const SongTable table = HandTable();
    const std::vector<HistoryMatch> matches = FindHistoryMatches(table, Track("One", "C", true));
    ASSERT_EQ(matches.size(), 1u);
    const ChartHistory history = MakeChartHistory(table, ChartKind::Tracks, matches[0]);
    EXPECT_TRUE(history.weeks.empty());
    EXPECT_EQ(history.peakPosition, 0);
    EXPECT_EQ(history.weeksInTop10, 0);
}

TEST(ChartHistory, DaysOfWeeksAndMonths) {
    const SerialDay start = SerialFromCivil(2024, 1, 10);  // a Wednesday
    EXPECT_EQ(FormatIsoDate(FirstDayOfWeek(start, 1)), "2024-01-07");
    EXPECT_EQ(FormatIsoDate(FirstDayOfWeek(start, 4)), "2024-01-28");
    EXPECT_EQ(FormatIsoDate(FirstDayOfMonth(start, 2)), "2024-02-01");
    EXPECT_EQ(FormatIsoDate(LastDayOfMonth(start, 2)), "2024-02-29");
    EXPECT_EQ(FormatIsoDate(FirstDayOfMonth(start, 13)), "2025-01-01");
    EXPECT_EQ(FormatIsoDate(LastDayOfMonth(start, 12)), "2024-12-31");
}

}  // namespace
}  // namespace spintallies
