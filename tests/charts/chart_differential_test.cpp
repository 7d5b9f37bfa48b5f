// The builders against a plain transcription of the ranking rules, on many
// random tables: every call to the list must be the same, in the same order.
#include <gtest/gtest.h>

#include <random>

#include "charts/build_chart.h"
#include "charts/chart_span.h"
#include "charts/song_groups.h"
#include "chart_fixtures.h"
#include "core/text.h"
#include "stats/periods.h"
#include "support/chart_oracle.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::RecordingChartList;

// Makes random chart states from one generator. Every draw moves it on, so adding, removing or
// reordering a draw changes all the tables after it. The standard does not fix how the
// distributions use the generator, so the same seed can give other tables with another standard
// library.
struct TableMaker {
    std::mt19937 rng;
    explicit TableMaker(uint32_t seed) : rng(seed) {}

    // Both ends are included, and low must not be above high.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }

    // Flips the case of some letters, Windows-1252 accented ones included.
    std::string CaseVariant(std::string text) {
        for (char& c : text) {
            if (!Chance(0.3)) continue;
            // A plain char may be signed, and then the bytes from 0x80 up would be negative and
            // fail the range checks below. Letter pairs lie 32 apart, as with 0xC9 and 0xE9,
            // except for three pairs 16 apart, such as 0x8A and 0x9A. 0xD7 and 0xF7 are the
            // multiplication and division signs, not a pair of cases, and are left alone.
            unsigned char b = static_cast<unsigned char>(c);
            if (b >= 'a' && b <= 'z') c = static_cast<char>(b - 32);
            else if (b >= 'A' && b <= 'Z') c = static_cast<char>(b + 32);
            else if (b >= 0xE0 && b <= 0xFE && b != 0xF7) c = static_cast<char>(b - 32);
            else if (b >= 0xC0 && b <= 0xDE && b != 0xD7) c = static_cast<char>(b + 32);
            else if (b == 0x8A || b == 0x8C || b == 0x8E) c = static_cast<char>(b + 16);
            else if (b == 0x9A || b == 0x9C || b == 0x9E) c = static_cast<char>(b - 16);
        }
        return text;
    }

    // A name from a small pool, so that names meet often; some hold " - ".
    std::string Name(const std::vector<std::string>& pool) {
        // A quarter of the names are put together from one to three parts. Album charts join album
        // and artist with " - ", so names that hold it can give the same text from different
        // pairs: "x - y" by "z" reads like "x" by "y - z".
        if (Chance(0.25)) {
            static const std::vector<std::string> parts = {"a", "B", " - ", "-", " ", "", "x - y", "\xC9"};
            std::string made;
            for (int n = Between(1, 3); n > 0; --n) made += parts[static_cast<size_t>(Between(0, static_cast<int>(parts.size()) - 1))];
            return CaseVariant(made);
        }
        return CaseVariant(pool[static_cast<size_t>(Between(0, static_cast<int>(pool.size()) - 1))]);
    }

    // Each slot takes two bytes. A slot without plays is written either as two zero bytes or as
    // PackCount(0), so that the comparison covers both forms.
    std::string History(int slots, int maxCount) {
        std::string history;
        for (int k = 0; k < slots; ++k) {
            if (Chance(0.4)) {
                history += Chance(0.5) ? std::string(2, '\0') : PackCount(0);
            } else {
                history += PackCount(Between(1, maxCount));
            }
        }
        if (Chance(0.05)) history += '\x02';  // a stray half slot reads as nothing
        return history;
    }

    testing::ChartState Table() {
        static const std::vector<std::string> artists = {
            "Abba", "ABBA", "", "Foo - Bar", "Foo", "Bar", "\xC9t\xE9", " - ", "A - B", "a", " ", "\x8A\xE0"};
        static const std::vector<std::string> albums = {"", "Gold", "gold", " - Foo", "Foo - ", "A", "a - b",
                                                        "B - Bar", " - ", "Live", "\xC0"};
        testing::ChartState state;
        // The current week and month are drawn apart from the length of the histories, so the
        // current slot may lie before the first one, inside a history or past its end.
        state.periods.WeekIndex = Between(-1, 5);
        state.periods.MonthIndex = Between(-1, 5);
        // Mostly small limits, 3 or 12, so that songs and groups often tie and the order among
        // equals is tested. About 3 tables in 100 allow counts up to 300, more than one byte can
        // hold.
        const int maxCount = Chance(0.03) ? 300 : (Chance(0.5) ? 3 : 12);
        const int songs = Chance(0.05) ? 0 : Between(1, 22);
        for (int s = 0; s < songs; ++s) {
            SongRow song;
            song.Artist = Name(artists);
            // Titles are unique within a table, so two songs that tie can still be told apart in
            // the rows.
            song.Title = "t" + std::to_string(s);
            song.Album = Name(albums);
            song.WeekHistory = History(Between(0, 6), maxCount);
            song.MonthHistory = History(Between(0, 6), maxCount);
            // The total is drawn on its own and need not match the histories, so a builder that
            // worked out one from the other would be caught.
            song.TotalPlays = Chance(0.3) ? 0 : Between(1, maxCount);
            // A place of 0 means none. The others may go two beyond the number of songs, and two
            // songs may share one.
            song.LastWeekPosition = Chance(0.4) ? 0 : Between(1, songs + 2);
            song.LastMonthPosition = Chance(0.4) ? 0 : Between(1, songs + 2);
            state.table.rows.push_back(song);
        }
        // Covers a negative limit, zero, and more entries than there are songs.
        state.request.entries = Chance(0.1) ? 50 : Between(-1, songs + 2);
        return state;
    }
};

// Prints the whole state for a failed comparison, with the histories in hex because their bytes
// are not readable text.
std::string DescribeTable(const testing::ChartState& state) {
    std::string out = "week " + std::to_string(state.periods.WeekIndex) + ", month " +
                      std::to_string(state.periods.MonthIndex) + ", entries " +
                      std::to_string(state.request.entries) + ", kind " +
                      std::to_string(static_cast<int>(state.request.kind)) + ", period " +
                      std::to_string(static_cast<int>(state.request.period)) + "\n";
    for (const SongRow& s : state.table.rows) {
        out += "  [" + s.Artist + "] [" + s.Title + "] [" + s.Album + "] week " +
               testing::ToHex(s.WeekHistory) + " / month " + testing::ToHex(s.MonthHistory) + " / total " +
               std::to_string(s.TotalPlays) + " / last " + std::to_string(s.LastWeekPosition) + "," +
               std::to_string(s.LastMonthPosition) + "\n";
    }
    return out;
}

TEST(ChartsAgainstTheRankingRules, ThousandsOfRandomTables) {
    TableMaker maker(20260313);
    const ChartKind kinds[] = {ChartKind::Tracks, ChartKind::Artists, ChartKind::Albums};
    int compared = 0;
    for (int t = 0; t < 3000; ++t) {
        testing::ChartState state = maker.Table();
        for (const ChartKind kind : kinds) {
            for (int32_t period = 0; period <= 4; ++period) {
                // Periods 0 and 4 are unknown ones, tried about one time in ten. The generator is
                // asked only for those two, as the test on the period comes first.
                if ((period == 0 || period == 4) && !maker.Chance(0.1)) continue;
                state.request.kind = kind;
                state.request.period = static_cast<ChartPeriod>(period);
                RecordingChartList fast;
                RecordingChartList plain;
                // Both lists start with the same stale row, so the events stay comparable and a
                // clear left out by one side shows up.
                fast.AddRow("stale", MovementImage::None);
                plain.AddRow("stale", MovementImage::None);
                RefreshChart(state, fast);
                oracle::RefreshChart(state, plain);
                ASSERT_TRUE(fast.events == plain.events)
                    << "table " << t << ": " << DescribeTable(state) << "builders:\n"
                    << testing::DescribeEvents(fast.events) << "rules:\n"
                    << testing::DescribeEvents(plain.events);
                // The text after the check is evaluated only on failure, so front() is not called
                // on an empty list.
                ASSERT_TRUE(fast.misuse.empty()) << fast.misuse.front();
                ++compared;

                // Only week and month charts have a period before them, and for groups the earlier
                // places are worked out from the histories, not read from the rows.
                if (kind != ChartKind::Tracks && (period == 1 || period == 2)) {
                    // The shown names, and a few names of the table under other cases.
                    std::vector<std::string> names;
                    for (const auto& row : fast.rows) names.push_back(row.cells.at(0));
                    // The check for an empty table also keeps Between from being asked for a range
                    // of 0 to -1.
                    for (int n = 0; n < 3 && !state.table.rows.empty(); ++n) {
                        const SongRow& s = state.table.rows[static_cast<size_t>(
                            maker.Between(0, static_cast<int>(state.table.rows.size()) - 1))];
                        // With the case of its letters changed, a name must still get the place
                        // the plain rules give it.
                        names.push_back(maker.CaseVariant(kind == ChartKind::Artists
                                                              ? s.Artist
                                                              : AlbumKey(s.Album, s.Artist)));
                    }
                    const PreviousGroupRanking ranking = RankPreviousGroups(
                        state.table, state.periods, kind, static_cast<ChartPeriod>(period));
                    for (const std::string& name : names) {
                        ASSERT_EQ(ranking.PositionOf(name), oracle::LastPeriodGroupPosition(state, name))
                            << "table " << t << ", name [" << name << "]: " << DescribeTable(state);
                    }
                }
            }
        }
    }
    // The known periods alone make 3000 * 3 * 3 = 27000 comparisons, so going above that shows the
    // unknown ones were tried too.
    EXPECT_GT(compared, 3000 * 9);
}

// Charts of any span: a run of week or month slots, some of them before the
// statistics began, with and without movement marks.
TEST(SpanChartsAgainstTheRankingRules, ThousandsOfRandomTablesAndSpans) {
    TableMaker maker(20261213);
    const ChartKind kinds[] = {ChartKind::Tracks, ChartKind::Artists, ChartKind::Albums};
    for (int t = 0; t < 2000; ++t) {
        const testing::ChartState state = maker.Table();
        for (const ChartKind kind : kinds) {
            const bool weeks = maker.Chance(0.5);
            // Histories hold at most 6 slots, so a span may start before the first slot or at 7,
            // past all of them. Half the spans are a single slot, the others 2 to 13 slots long; 7
            // with 12 added gives 7 to 19.
            const int first = maker.Between(-3, 7);
            const int last = first + (maker.Chance(0.5) ? 0 : maker.Between(1, 12));
            const bool movement = maker.Chance(0.8);
            const SpanChartRequest request{kind, {weeks ? SlotHistory::Weeks : SlotHistory::Months, first, last},
                                           movement, state.request.entries};
            RecordingChartList fast;
            RecordingChartList plain;
            fast.AddRow("stale", MovementImage::None);
            plain.AddRow("stale", MovementImage::None);
            BuildSpanChart(state.table, request, fast);
            // The plain rules take the span as a flag for weeks with two slot numbers, so both
            // sides must be given the same three values.
            oracle::ShowSpanChart(state.table, kind, {weeks, first, last}, movement, state.request.entries, plain);
            ASSERT_TRUE(fast.events == plain.events)
                << "table " << t << ", kind " << static_cast<int>(kind) << (weeks ? " weeks " : " months ") << first
                << ".." << last << (movement ? " with" : " without") << " marks: " << DescribeTable(state)
                << "builders:\n"
                << testing::DescribeEvents(fast.events) << "rules:\n"
                << testing::DescribeEvents(plain.events);
            ASSERT_TRUE(fast.misuse.empty()) << fast.misuse.front();
        }
    }
}

// The span of the current week or month is the chart the tray program shows,
// once the previous-period places are worked out as at start-up.
TEST(SpanChartsAgainstTheRankingRules, TheCurrentSpanIsTheCurrentChart) {
    TableMaker maker(7);
    const ChartKind kinds[] = {ChartKind::Tracks, ChartKind::Artists, ChartKind::Albums};
    for (int t = 0; t < 1500; ++t) {
        testing::ChartState state = maker.Table();
        // Table may give -1 or 0, but the program's own count starts at 1, so lower values are
        // raised before anything is ranked.
        state.periods.WeekIndex = std::max(state.periods.WeekIndex, 1);
        state.periods.MonthIndex = std::max(state.periods.MonthIndex, 1);
        // Both calls need the final indexes, since they rank the slot before the current one. They
        // replace the random places made by Table, which would otherwise feed the marks of the
        // track chart and need not agree with the histories.
        RankPreviousWeek(state.table, state.periods);
        RankPreviousMonth(state.table, state.periods);
        for (const ChartKind kind : kinds) {
            for (const ChartPeriod period : {ChartPeriod::Week, ChartPeriod::Month}) {
                state.request.kind = kind;
                state.request.period = period;
                const int32_t index =
                    period == ChartPeriod::Week ? state.periods.WeekIndex : state.periods.MonthIndex;
                // A span of one slot, the current one, with marks on. BuildSpanChart is given no
                // periods, so the slot numbers here are all it knows of the present.
                const SpanChartRequest request{
                    kind, {period == ChartPeriod::Week ? SlotHistory::Weeks : SlotHistory::Months, index, index}, true,
                    state.request.entries};
                RecordingChartList current;
                RecordingChartList span;
                BuildChart(state.table, state.periods, state.request, current);
                BuildSpanChart(state.table, request, span);
                // The calls must match in full and in order, marks included, so a change to the
                // rules of one builder has to be made in the other as well.
                ASSERT_TRUE(current.events == span.events)
                    << "table " << t << ": " << DescribeTable(state) << "current:\n"
                    << testing::DescribeEvents(current.events) << "span:\n"
                    << testing::DescribeEvents(span.events);
            }
        }
    }
}

}  // namespace
}  // namespace spintallies
