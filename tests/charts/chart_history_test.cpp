// A song, artist or album over time, on a table small enough to work out by hand.
#include <gtest/gtest.h>

#include "chart_fixtures.h"
#include "charts/chart_history.h"
#include "core/name_storage.h"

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

// Names beyond Windows-1252 (stored as references) are followed as the charts
// group them: letter case aside, and only then.
struct ScriptCase {
    const char* name;
    const char* first;   // the artist of row 0, as typed (UTF-8)
    const char* second;  // the artist of row 1 and the one asked for
    bool same;           // one artist, or two
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class HistoryOfNamesInEveryScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(HistoryOfNamesInEveryScript, FollowsTheNameCaseFree) {
    const ScriptCase& c = GetParam();
    SongTable table;
    table.StartDate = SerialFromCivil(2024, 1, 7);
    auto song = [](const char* artist, const char* title, std::string weeks, int total) {
        SongRow row;
        row.Artist = NameFromUtf8(artist);
        row.Title = NameFromUtf8(title);
        row.Album = NameFromUtf8("教育");
        row.WeekHistory = std::move(weeks);
        row.TotalPlays = total;
        return row;
    };
    // Week 1: row 0 has 3 plays, "Other" 2; week 2: row 1 has 1 play, "Other" 2.
    table.rows = {song(c.first, "Мама", HistoryOf({{1, 3}}), 3),
                  song("Other", "Else", HistoryOf({{1, 2}, {2, 2}}), 4),
                  song(c.second, "Луна", HistoryOf({{2, 1}}), 1)};

    HistoryQuery query = Artist(NameFromUtf8(c.second));
    const std::vector<HistoryMatch> matches = FindHistoryMatches(table, query);
    ASSERT_EQ(matches.size(), 1u);
    const ChartHistory history = MakeChartHistory(table, ChartKind::Artists, matches[0]);
    if (c.same) {
        // Shown as first met, with both rows' plays: first in week 1, second in week 2.
        EXPECT_EQ(NameToUtf8(matches[0].name), c.first);
        EXPECT_EQ(history.totalPlays, 4);
        ASSERT_EQ(history.weeks.size(), 2u);
        EXPECT_EQ(history.weeks[0].position, 1);
        EXPECT_EQ(history.weeks[1].position, 2);
    } else {
        EXPECT_EQ(NameToUtf8(matches[0].name), c.second);
        EXPECT_EQ(history.totalPlays, 1);
        ASSERT_EQ(history.weeks.size(), 1u);
        EXPECT_EQ(history.weeks[0].index, 2);
        EXPECT_EQ(history.weeks[0].position, 2);
    }

    // A track by its title in another case (Cyrillic), with the album in Japanese.
    HistoryQuery track = Track(NameFromUtf8("ЛУНА"));
    track.album = NameFromUtf8("教育");
    track.albumGiven = true;
    const std::vector<HistoryMatch> tracks = FindHistoryMatches(table, track);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].index, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, HistoryOfNamesInEveryScript,
    ::testing::Values(
        ScriptCase{"cyrillic_in_two_cases", "Кино", "КИНО", true},
        ScriptCase{"greek_with_final_sigma", "ΟΔΌΣ", "οδός", true},
        ScriptCase{"japanese_the_same", "東京事変", "東京事変", true},
        ScriptCase{"japanese_one_letter_apart", "東京事変", "東京事件", false},
        ScriptCase{"full_width_latin", "ＡＢＣ", "ａｂｃ", true},
        ScriptCase{"windows_1252_accent", "Beyoncé", "BEYONCÉ", true},
        ScriptCase{"cyrillic_is_not_latin", "KINO", "КИНО", false},
        ScriptCase{"a_typed_reference_is_text", "Literal A", "Literal &#65;", false}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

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
