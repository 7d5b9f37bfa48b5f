/*
 * Checks that a refresh reads the chart kind, the period, the song table and the entry limit from
 * the application state and rebuilds the list from them. Each test sets up a state, usually puts a
 * stale row in a recording list, refreshes, and then looks at the rows and recorded events. A
 * known kind and period clear the list once before rows are added, while an unknown one leaves it
 * untouched.
 */
#include "charts/refresh.h"

#include <gtest/gtest.h>

#include "chart_fixtures.h"

namespace spintallies {
namespace {

using testing::ChartEvent;
using testing::Column;
using testing::RecordingChartList;
using testing::SongWith;
using testing::StateInSecondPeriods;
using Strings = std::vector<std::string>;

// Each song has its one play in a different period, so a chart that reads the wrong counts shows
// the wrong name instead of a similar list.
AppState ThreeSongs() {
    return StateInSecondPeriods({SongWith("WeekArtist", "w", "WeekAlbum", 1, 0, 0),
                                 SongWith("MonthArtist", "m", "MonthAlbum", 0, 1, 0),
                                 SongWith("EverArtist", "e", "EverAlbum", 0, 0, 1)});
}

struct RefreshCase {
    const char* kind;
    int32_t period;
    Strings shown;  // cell 1 of each row
};

class RefreshEveryChart : public ::testing::TestWithParam<RefreshCase> {};

INSTANTIATE_TEST_SUITE_P(
    Charts, RefreshEveryChart,
    ::testing::Values(RefreshCase{"Pos", 1, {"WeekArtist"}}, RefreshCase{"Pos", 2, {"MonthArtist"}},
                      RefreshCase{"Pos", 3, {"EverArtist"}}, RefreshCase{"Artist", 1, {"WeekArtist"}},
                      RefreshCase{"Artist", 2, {"MonthArtist"}},
                      RefreshCase{"Artist", 3, {"EverArtist"}},
                      RefreshCase{"Album", 1, {"WeekAlbum - WeekArtist"}},
                      RefreshCase{"Album", 2, {"MonthAlbum - MonthArtist"}},
                      RefreshCase{"Album", 3, {"EverAlbum - EverArtist"}}));

TEST_P(RefreshEveryChart, ClearsOnceAndBuildsTheChartOnShow) {
    AppState state = ThreeSongs();
    state.CurrentChartKind = GetParam().kind;
    state.CurrentChartPeriod = GetParam().period;
    RecordingChartList list;
    list.AddRow("stale", 0);
    // Drops the recorded events but keeps the row, so the clear counted below can only come from
    // RefreshChart.
    list.Forget();
    RefreshChart(state, list);
    EXPECT_EQ(list.clears, 1);
    EXPECT_EQ(list.events.front().kind, ChartEvent::kClear);
    EXPECT_EQ(Column(list, 1), GetParam().shown);
    EXPECT_EQ(state.CurrentChartKind, GetParam().kind);
    EXPECT_EQ(state.CurrentChartPeriod, GetParam().period);
}

// With no plays there are no groups to add, and the stale row must still go; otherwise the chart
// shown before would stay on screen.
TEST(RefreshChart, GroupChartWithoutPlaysIsStillCleared) {
    AppState state = StateInSecondPeriods({SongWith("a", "t", "b", 0, 0, 0)});
    for (const char* kind : {"Artist", "Album"}) {
        state.CurrentChartKind = kind;
        RecordingChartList list;
        list.AddRow("stale", 0);
        RefreshChart(state, list);
        EXPECT_TRUE(list.rows.empty()) << kind;
        EXPECT_EQ(list.clears, 1);
    }
}

// Periods run from 1 to 3, so 0 and 4 lie just outside, and kinds are compared with letter case.
TEST(RefreshChart, UnknownKindOrPeriodLeavesTheListAlone) {
    AppState state = ThreeSongs();
    struct {
        const char* kind;
        int32_t period;
    } cases[] = {{"Pos", 0}, {"Pos", 4}, {"pos", 1}, {"ARTIST", 1}, {"", 1}};
    for (auto c : cases) {
        state.CurrentChartKind = c.kind;
        state.CurrentChartPeriod = c.period;
        RecordingChartList list;
        list.AddRow("stale", 0);
        list.Forget();
        RefreshChart(state, list);
        EXPECT_TRUE(list.events.empty()) << c.kind << " " << c.period;
        EXPECT_EQ(list.rows.size(), 1u);
    }
}

// Nothing is kept between refreshes: b leads by 2 to 1, then a third play count in slot 2 puts a
// ahead by 3 to 2, and a limit of 1 leaves only a.
TEST(RefreshChart, FollowsEntriesAndNewCounts) {
    AppState state = StateInSecondPeriods({SongWith("a", "t", "", 1, 0, 0), SongWith("b", "t", "", 2, 0, 0)});
    RecordingChartList list;
    RefreshChart(state, list);
    EXPECT_EQ(Column(list, 1), (Strings{"b", "a"}));
    state.table.rows[0].WeekHistory = testing::HistoryOf({{2, 3}});
    RefreshChart(state, list);
    EXPECT_EQ(Column(list, 1), (Strings{"a", "b"}));
    state.settings.Entries = 1;
    RefreshChart(state, list);
    EXPECT_EQ(Column(list, 1), (Strings{"a"}));
}

}  // namespace
}  // namespace spintallies
