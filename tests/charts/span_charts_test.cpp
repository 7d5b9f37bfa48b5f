// Charts of any period: which slots a dated week, month, year or all time
// reads, and the charts of an imported history at many dates against the plain
// transcription of the ranking rules.
#include <gtest/gtest.h>

#include <random>

#include "chart_fixtures.h"
#include "charts/build_chart.h"
#include "charts/chart_span.h"
#include "charts/song_groups.h"
#include "stats/ranking.h"
#include "core/name_storage.h"
#include "stats/record_play.h"
#include "support/chart_oracle.h"

namespace spintallies {
namespace {

using testing::RecordingChartList;

SerialDay Day(int y, int m, int d) { return SerialFromCivil(y, m, d); }

// When inside is false the fields after it are placeholders, since the test returns before reading
// them. Slots count from 1 at the period in which counting began, so first may be zero or
// negative.
struct SpanCase {
    const char* name;
    SerialDay start;
    ChartPeriod period;
    SerialDay day;
    bool inside;  // false: the period ends before the statistics begin
    SlotHistory history;
    int32_t first, last, number;
    bool movement;
    SerialDay firstDay, lastDay;
};

class SpanOfDayTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanOfDayTest, GivesThePeriodsSlotsAndDays) {
    const SpanCase& c = GetParam();
    DatedSpan dated;
    ASSERT_EQ(SpanOfDay(c.start, c.period, c.day, dated), c.inside);
    // A day before the first period yields no span, so there is nothing in dated to compare.
    if (!c.inside) return;
    EXPECT_EQ(dated.span.history, c.history);
    EXPECT_EQ(dated.span.first, c.first);
    EXPECT_EQ(dated.span.last, c.last);
    EXPECT_EQ(dated.number, c.number);
    EXPECT_EQ(dated.movement, c.movement);
    // Dates are compared as text so that a failure shows calendar dates and not serial numbers.
    EXPECT_EQ(FormatIsoDate(dated.firstDay), FormatIsoDate(c.firstDay));
    EXPECT_EQ(FormatIsoDate(dated.lastDay), FormatIsoDate(c.lastDay));
}

// Counting began on Monday 4 March 2002 (week 1 runs from Sunday 3 March) or on
// 20 November 2002 (a Wednesday).
const SerialDay kMarch4 = Day(2002, 3, 4);
const SerialDay kNov20 = Day(2002, 11, 20);
constexpr SlotHistory W = SlotHistory::Weeks;
constexpr SlotHistory M = SlotHistory::Months;

// Week 44: from Sunday 3 March to Sunday 29 December 2002 is 301 days, or 43 whole weeks after
// week 1. Months count from November 2002, so December 2003 is 14 and February 2004 is 16. The
// year 2002 needs January, ten months before slot 1, which gives -9, and ends with December in
// slot 2. All time begins on the start date itself, 4 March, although week 1 begins on the 3rd,
// and it runs to the Saturday of the day's week.
INSTANTIATE_TEST_SUITE_P(
    Calendar, SpanOfDayTest,
    ::testing::Values(
        SpanCase{"first_week_on_its_start_day", kMarch4, ChartPeriod::Week, kMarch4, true, W, 1, 1, 1, true,
                 Day(2002, 3, 3), Day(2002, 3, 9)},
        SpanCase{"first_week_on_its_saturday", kMarch4, ChartPeriod::Week, Day(2002, 3, 9), true, W, 1, 1, 1, true,
                 Day(2002, 3, 3), Day(2002, 3, 9)},
        SpanCase{"second_week_on_its_sunday", kMarch4, ChartPeriod::Week, Day(2002, 3, 10), true, W, 2, 2, 2, true,
                 Day(2002, 3, 10), Day(2002, 3, 16)},
        SpanCase{"the_sunday_before_the_start_is_in_week_1", kMarch4, ChartPeriod::Week, Day(2002, 3, 3), true, W,
                 1, 1, 1, true, Day(2002, 3, 3), Day(2002, 3, 9)},
        SpanCase{"a_week_before_the_start", kMarch4, ChartPeriod::Week, Day(2002, 3, 2), false, W, 0, 0, 0, true,
                 0, 0},
        SpanCase{"week_across_a_year_boundary", kMarch4, ChartPeriod::Week, Day(2003, 1, 1), true, W, 44, 44, 44,
                 true, Day(2002, 12, 29), Day(2003, 1, 4)},
        SpanCase{"second_month", kNov20, ChartPeriod::Month, Day(2002, 12, 31), true, M, 2, 2, 2, true,
                 Day(2002, 12, 1), Day(2002, 12, 31)},
        SpanCase{"month_14", kNov20, ChartPeriod::Month, Day(2003, 12, 5), true, M, 14, 14, 14, true,
                 Day(2003, 12, 1), Day(2003, 12, 31)},
        SpanCase{"leap_february", kNov20, ChartPeriod::Month, Day(2004, 2, 10), true, M, 16, 16, 16, true,
                 Day(2004, 2, 1), Day(2004, 2, 29)},
        SpanCase{"a_month_before_the_start", kNov20, ChartPeriod::Month, Day(2002, 10, 31), false, M, 0, 0, 0,
                 true, 0, 0},
        SpanCase{"the_start_year_reaches_before_slot_1", kNov20, ChartPeriod::Year, Day(2002, 11, 20), true, M,
                 -9, 2, 2002, true, Day(2002, 1, 1), Day(2002, 12, 31)},
        SpanCase{"the_year_after_the_start", kNov20, ChartPeriod::Year, Day(2003, 7, 1), true, M, 3, 14, 2003,
                 true, Day(2003, 1, 1), Day(2003, 12, 31)},
        SpanCase{"a_year_before_the_start", kNov20, ChartPeriod::Year, Day(2001, 12, 31), false, M, 0, 0, 0, true,
                 0, 0},
        SpanCase{"all_time_to_the_end_of_the_week", kMarch4, ChartPeriod::AllTime, Day(2002, 3, 12), true, W, 1,
                 2, 2, false, kMarch4, Day(2002, 3, 16)}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

// What the windows and the command line call a period: its dates, never its
// index.
TEST(PeriodCaption, NamesThePeriodByItsDates) {
    // A week names its month once when both ends share it, both months when they differ, and both
    // years across a new year. Wednesday or Monday makes no difference, as the week is found from
    // any day in it: 14 December 2026 gives the 13th to the 19th. All time gets an end date only
    // when it is not the current one.
    const struct {
        ChartPeriod period;
        SerialDay day;
        bool current;
        const char* caption;
    } cases[] = {
        {ChartPeriod::Week, Day(2026, 12, 14), true, "Week of 13\u201319 Dec 2026"},
        {ChartPeriod::Week, Day(2026, 12, 1), true, "Week of 29 Nov \u2013 5 Dec 2026"},
        {ChartPeriod::Week, Day(2026, 12, 29), false, "Week of 27 Dec 2026 \u2013 2 Jan 2027"},
        {ChartPeriod::Month, Day(2004, 2, 10), true, "February 2004"},
        {ChartPeriod::Year, Day(2003, 7, 1), false, "2003"},
        {ChartPeriod::AllTime, Day(2026, 12, 14), true, "All time"},
        {ChartPeriod::AllTime, Day(2026, 12, 14), false, "All time to 19 Dec 2026"},
    };
    for (const auto& c : cases) {
        DatedSpan dated;
        ASSERT_TRUE(SpanOfDay(kNov20, c.period, c.day, dated)) << c.caption;
        EXPECT_EQ(PeriodCaption(dated, c.current), std::string(c.caption));
    }
}

TEST(PlaysInSpan, SumsTheSlotsAndSkipsThoseBeforeTheStart) {
    SongRow song;
    // Slots 1, 3 and 13 hold 2, 300 and 1 plays, and the gaps between them count as none. 300 is
    // more than one byte can hold, so a sum that kept only the low byte would show.
    song.MonthHistory = testing::HistoryOf({{1, 2}, {3, 300}, {13, 1}});
    // Slots -9 to 0 lie before the start and add nothing, which leaves slot 1 with 2. The next
    // range gives 2 + 300 = 302, with slot 13 just outside it.
    EXPECT_EQ(PlaysInSpan(song, {M, -9, 2}), 2);
    EXPECT_EQ(PlaysInSpan(song, {M, 1, 12}), 302);
    EXPECT_EQ(PlaysInSpan(song, {M, 13, 24}), 1);
    EXPECT_EQ(PlaysInSpan(song, {M, 14, 25}), 0);
    // The same slot numbers in the other history give 0, because only the months of this song were
    // filled.
    EXPECT_EQ(PlaysInSpan(song, {W, 1, 12}), 0);
}

TEST(PositionsByCount, MorePlaysFirstTiesInOrderNoPlayNoPlace) {
    // The result stands in the order of the input: 5 plays take place 1, the two songs with 3 take
    // places 2 and 3 in their order, and 1 play takes place 4. Tied songs do not share a place,
    // and 0 means no place.
    EXPECT_EQ(PositionsByCount({3, 0, 5, 3, 1}), (std::vector<int32_t>{2, 0, 1, 3, 4}));
}

// An imported history: counting began on Friday 3 March 2023 (a first week of
// two days); plays on most days to the end of 2025, none in August 2023; a dozen
// artists in two letter cases, songs without an album, a song without an artist.
SongTable ImportedHistory() {
    // The seed is fixed, so a run can be repeated. The standard does not fix how the distribution
    // uses the generator, so another library may give other plays; the tests therefore compare
    // with the plain rules and not with stored numbers. An extra or missing draw changes all the
    // plays after it.
    std::mt19937 rng(42);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    SongTable table;
    Periods periods;
    const SerialDay start = Day(2023, 3, 3);
    table.StartDate = start;
    periods = {1, 1, 1, 1};
    for (SerialDay day = start; day <= Day(2025, 12, 31); ++day) {
        const CivilDate date = CivilFromSerial(day);
        // Leaves one whole month empty inside the history, which the tests of an empty chart and
        // of the month after it depend on.
        if (date.year == 2023 && date.month == 8) continue;
        // Draws of 0, 1 and 2 out of ten leave a day without plays, so about three days in ten are
        // silent.
        if (between(0, 9) < 3) continue;
        for (int n = between(1, 5); n > 0; --n) {
            // Favourites that change with the seasons.
            const int artist = (between(0, 3) == 0 ? between(0, 11) : (date.month + between(0, 2)) % 12);
            NowPlaying song;
            // Artists 0, 5 and 10 appear in both letter cases, so grouping has to join them. The
            // second draw is made only for these three.
            song.Artist = (artist % 5 == 0 && between(0, 1) == 0 ? "THE BAND " : "The Band ") + std::to_string(artist);
            if (artist == 11) song.Artist = "";
            const int album = between(0, 1);
            // One of the two albums of artist 7 has no name, which gives the album charts songs
            // that belong to no named album.
            song.Album = artist == 7 && album == 1 ? "" : "Record " + std::to_string(artist) + "-" + std::to_string(album);
            song.Title = "Song " + std::to_string(between(0, 2));
            AddPlayToTable(table, periods, song, day);
        }
    }
    return table;
}

// The history is built at the first call and then shared by the tests. It is const, so one test
// cannot change what another reads.
const SongTable& History() {
    static const SongTable table = ImportedHistory();
    return table;
}

struct DateCase {
    const char* name;
    SerialDay day;
};

class ChartsAtADay : public ::testing::TestWithParam<DateCase> {};

// Compares the chart builder with the slower plain rules for each period, kind and entry limit: 4
// x 3 x 2 = 24 charts for a day. Both get the same span, so a wrong span would not show here;
// SpanOfDayTest checks that part.
TEST_P(ChartsAtADay, MatchTheRankingRules) {
    const SerialDay day = GetParam().day;
    const ChartKind kinds[] = {ChartKind::Tracks, ChartKind::Artists, ChartKind::Albums};
    for (ChartPeriod period : {ChartPeriod::Week, ChartPeriod::Month, ChartPeriod::Year, ChartPeriod::AllTime}) {
        DatedSpan dated;
        ASSERT_TRUE(SpanOfDay(History().StartDate, period, day, dated));
        for (const ChartKind kind : kinds) {
            for (int32_t entries : {10, 0}) {
                RecordingChartList fast, plain;
                BuildSpanChart(History(), {kind, dated.span, dated.movement, entries}, fast);
                oracle::ShowSpanChart(History(), kind,
                                      {dated.span.history == SlotHistory::Weeks, dated.span.first, dated.span.last},
                                      dated.movement, entries, plain);
                // The whole record of events is compared, so the order of the calls counts as well
                // as the final rows. The comparison sits inside ASSERT_TRUE so that the message
                // can describe both records in readable form, and the test stops at the first
                // chart that differs.
                ASSERT_TRUE(fast.events == plain.events)
                    << "kind " << static_cast<int>(kind) << " period " << static_cast<int>(period) << " entries " << entries << "\nbuilders:\n"
                    << testing::DescribeEvents(fast.events) << "rules:\n"
                    << testing::DescribeEvents(plain.events);
            }
        }
    }
}

// The history starts on a Friday, so its first week has only Friday and Saturday, and Sunday 5
// March already opens week 2. The last case lies after the final play: its week, month and year
// are empty while all time is not.
INSTANTIATE_TEST_SUITE_P(
    ImportedHistory, ChartsAtADay,
    ::testing::Values(DateCase{"first_week_its_friday_start", Day(2023, 3, 3)},
                      DateCase{"first_week_its_saturday", Day(2023, 3, 4)},
                      DateCase{"second_week", Day(2023, 3, 5)},
                      DateCase{"month_without_plays", Day(2023, 8, 16)},
                      DateCase{"month_after_one_without_plays", Day(2023, 9, 10)},
                      DateCase{"week_across_a_year_boundary", Day(2024, 1, 1)},
                      DateCase{"leap_day", Day(2024, 2, 29)},
                      DateCase{"last_day_of_a_year", Day(2024, 12, 31)},
                      DateCase{"week_of_the_summer_time_change", Day(2025, 3, 30)},
                      DateCase{"a_sunday_in_june", Day(2025, 6, 15)},
                      DateCase{"after_the_last_play", Day(2026, 3, 1)}),
    [](const ::testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

TEST(ChartsAtADay, AMonthWithoutPlaysIsEmptyAndTheNextOneAllNew) {
    DatedSpan august, september;
    ASSERT_TRUE(SpanOfDay(History().StartDate, ChartPeriod::Month, Day(2023, 8, 1), august));
    ASSERT_TRUE(SpanOfDay(History().StartDate, ChartPeriod::Month, Day(2023, 9, 1), september));
    RecordingChartList empty, next;
    BuildSpanChart(History(), {ChartKind::Artists, august.span, true, 50}, empty);
    // An empty chart still clears the list, so that no earlier rows remain, but it asks for no
    // repaint.
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.clears, 1);
    EXPECT_EQ(empty.repaints, 0);
    BuildSpanChart(History(), {ChartKind::Tracks, september.span, true, 50}, next);
    // The loop below would pass on an empty chart without checking anything, so there must be rows
    // first.
    ASSERT_FALSE(next.rows.empty());
    // Movement is judged against the period just before. August gave no song a place, so even a
    // song that was in the July chart counts as new in September.
    for (MovementImage image : testing::Images(next)) EXPECT_EQ(image, MovementImage::New);
}

TEST(ChartsAtADay, TheFirstWeekIsAllNewAndAllTimeHasNoMarks) {
    DatedSpan first, all;
    // Saturday 4 March lies in week 1, which has no earlier week to compare with, so every album
    // there is new.
    ASSERT_TRUE(SpanOfDay(History().StartDate, ChartPeriod::Week, Day(2023, 3, 4), first));
    ASSERT_TRUE(SpanOfDay(History().StartDate, ChartPeriod::AllTime, Day(2025, 6, 15), all));
    RecordingChartList week, tracks, artists;
    BuildSpanChart(History(), {ChartKind::Albums, first.span, true, 50}, week);
    ASSERT_FALSE(week.rows.empty());
    for (MovementImage image : testing::Images(week)) EXPECT_EQ(image, MovementImage::New);
    BuildSpanChart(History(), {ChartKind::Tracks, all.span, false, 50}, tracks);
    // All time has no period before it. The span is built with movement off, and the rows then
    // carry no mark, which is not the same as being marked new.
    for (MovementImage image : testing::Images(tracks)) EXPECT_EQ(image, MovementImage::None);
    BuildSpanChart(History(), {ChartKind::Artists, all.span, false, 50}, artists);
    ASSERT_FALSE(artists.rows.empty());
    for (MovementImage image : testing::Images(artists)) EXPECT_EQ(image, MovementImage::None);
    // A song without an artist is in no artist chart.
    for (const std::string& name : testing::Column(artists, 1)) EXPECT_FALSE(name.empty());
}

// Names beyond Windows-1252 group as the current charts group them: letter
// case aside. Week 1: the first spelling 3 plays, "Other" 2; week 2: the second
// spelling 3 plays (two songs), "Other" 4.
struct ScriptPair {
    const char* name;
    const char* first;
    const char* second;
    bool oneGroup;
};

// Prints the name of the case instead of its pointers when a test fails.
void PrintTo(const ScriptPair& c, std::ostream* os) { *os << c.name; }

class PastChartsOfNamesInEveryScript : public ::testing::TestWithParam<ScriptPair> {};

TEST_P(PastChartsOfNamesInEveryScript, GroupCaseFree) {
    const ScriptPair& c = GetParam();
    SongTable table;
    Periods periods{1, 1, 1, 1};
    // Starting on a Sunday makes week 1 a full week, 5 to 11 January, so the plays of the 13th to
    // the 15th are all in week 2.
    table.StartDate = Day(2025, 1, 5);  // a Sunday
    auto play = [&](SerialDay day, const char* artist, const char* title, const char* album, int times) {
        // Names are turned from UTF-8 into the form the table stores before they are counted, and
        // the shown helper turns them back, so the expected texts can be written as plain UTF-8.
        const NowPlaying song{NameFromUtf8(artist), NameFromUtf8(title), NameFromUtf8(album)};
        for (int n = 0; n < times; ++n) AddPlayToTable(table, periods, song, day);
    };
    // The first spelling leads week 1 by 3 to 2. In week 2 the second spelling reaches 2 + 1 = 3
    // only when its two songs are added together, and loses to the 4 of "Other".
    play(Day(2025, 1, 6), c.first, "Мама", "教育", 3);
    play(Day(2025, 1, 7), "Other", "Else", "Elsewhere", 2);
    play(Day(2025, 1, 13), c.second, "Луна", "教育", 2);
    play(Day(2025, 1, 14), c.second, "群青日和", "教育", 1);
    play(Day(2025, 1, 15), "Other", "Else", "Elsewhere", 4);

    // Week 2 tests movement against week 1, while the year adds both weeks and so has to join the
    // two spellings inside one span.
    DatedSpan week2, year;
    ASSERT_TRUE(SpanOfDay(table.StartDate, ChartPeriod::Week, Day(2025, 1, 13), week2));
    ASSERT_TRUE(SpanOfDay(table.StartDate, ChartPeriod::Year, Day(2025, 1, 13), year));
    RecordingChartList artistsWeek, artistsYear, albumsWeek;
    BuildSpanChart(table, {ChartKind::Artists, week2.span, true, 50}, artistsWeek);
    BuildSpanChart(table, {ChartKind::Artists, year.span, true, 50}, artistsYear);
    BuildSpanChart(table, {ChartKind::Albums, week2.span, true, 50}, albumsWeek);

    auto shown = [](const RecordingChartList& list, int cell) {
        std::vector<std::string> out;
        for (const std::string& name : testing::Column(list, cell)) out.push_back(NameToUtf8(name));
        return out;
    };
    const std::string album = std::string("教育 - ") + c.first;
    if (c.oneGroup) {
        // One group, named as first met, moving from 1 to 2.
        EXPECT_EQ(shown(artistsWeek, 1), (std::vector<std::string>{"Other", c.first}));
        EXPECT_EQ(testing::Column(artistsWeek, 2), (std::vector<std::string>{"4", "3"}));
        EXPECT_EQ(testing::Images(artistsWeek)[1], MovementImage::Down);
        // Both have 6 plays over the year, 3 + 3 and 2 + 4, and the tie goes to the group met
        // first. In week 2 alone the order is the other way round.
        EXPECT_EQ(shown(artistsYear, 1), (std::vector<std::string>{c.first, "Other"}));
        EXPECT_EQ(testing::Column(artistsYear, 2), (std::vector<std::string>{"6", "6"}));
        EXPECT_EQ(shown(albumsWeek, 1), (std::vector<std::string>{"Elsewhere - Other", album}));
    } else {
        // Kept apart, the second spelling has no place in week 1, so it is new and shown under its
        // own name.
        EXPECT_EQ(shown(artistsWeek, 1), (std::vector<std::string>{"Other", c.second}));
        EXPECT_EQ(testing::Images(artistsWeek)[1], MovementImage::New);
        EXPECT_EQ(shown(artistsYear, 1), (std::vector<std::string>{"Other", c.first, c.second}));
        // The year now has 6 for "Other" and 3 for each spelling; without the grouping neither can
        // tie with it, and the two stand in the order they were first met.
        EXPECT_EQ(testing::Column(artistsYear, 2), (std::vector<std::string>{"6", "3", "3"}));
        EXPECT_EQ(shown(albumsWeek, 1),
                  (std::vector<std::string>{"Elsewhere - Other", std::string("教育 - ") + c.second}));
    }

    // And as the plain transcription of the ranking rules has them.
    for (const ChartKind kind : {ChartKind::Tracks, ChartKind::Artists, ChartKind::Albums}) {
        for (const DatedSpan& dated : {week2, year}) {
            RecordingChartList fast, plain;
            BuildSpanChart(table, {kind, dated.span, true, 50}, fast);
            oracle::ShowSpanChart(table, kind,
                                  {dated.span.history == SlotHistory::Weeks, dated.span.first, dated.span.last},
                                  true, 50, plain);
            // Unlike the check of the imported history, a difference here does not stop the test,
            // so all six combinations of kind and span are reported.
            EXPECT_TRUE(fast.events == plain.events) << "builders:\n"
                                                     << testing::DescribeEvents(fast.events) << "rules:\n"
                                                     << testing::DescribeEvents(plain.events);
        }
    }
}

// Greek writes the small sigma in two ways, and both have to match the one capital. KINO in Latin
// letters and КИНО in Cyrillic look alike but stay two artists. A name typed with &#65; in it must
// not be read as the letter A, or "Literal A" would take over its plays.
INSTANTIATE_TEST_SUITE_P(
    Scripts, PastChartsOfNamesInEveryScript,
    ::testing::Values(ScriptPair{"cyrillic_in_two_cases", "Кино", "КИНО", true},
                      ScriptPair{"greek_with_final_sigma", "ΟΔΌΣ", "οδός", true},
                      ScriptPair{"japanese_the_same", "東京事変", "東京事変", true},
                      ScriptPair{"japanese_one_letter_apart", "東京事変", "東京事件", false},
                      ScriptPair{"full_width_latin", "ＡＢＣ", "ａｂｃ", true},
                      ScriptPair{"cyrillic_is_not_latin", "KINO", "КИНО", false},
                      ScriptPair{"a_typed_reference_is_text", "Literal A", "Literal &#65;", false}),
    [](const ::testing::TestParamInfo<ScriptPair>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
