/*
 * Checks what RefreshChart does to the list on show: which rows each kind and period gives, and
 * when the list is cleared or left untouched. Small tables are built with plays in the second week
 * and month, then drawn into a recording list that keeps both its rows and the calls made to it.
 * Several tests first put in a stale row, so that a missing clear, or a needless one, can be seen.
 */
#include "charts/build_chart.h"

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

// Each song has a play in just one of week, month and all time. Real counting would not give such
// rows, but here a chart that reads the wrong count shows the wrong name.
testing::ChartState ThreeSongs() {
    return StateInSecondPeriods({SongWith("WeekArtist", "w", "WeekAlbum", 1, 0, 0),
                                 SongWith("MonthArtist", "m", "MonthAlbum", 0, 1, 0),
                                 SongWith("EverArtist", "e", "EverAlbum", 0, 0, 1)});
}

struct RefreshCase {
    const char* name;
    ChartKind kind;
    ChartPeriod period;
    Strings shown;  // cell 1 of each row
};

// A case prints as its name.
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

class RefreshEveryChart : public ::testing::TestWithParam<RefreshCase> {};

// Three kinds by three periods, nine cases in all. An album row is named by album and artist
// together.
INSTANTIATE_TEST_SUITE_P(
    Charts, RefreshEveryChart,
    ::testing::Values(RefreshCase{"TracksWeek", ChartKind::Tracks, ChartPeriod::Week, {"WeekArtist"}},
                      RefreshCase{"TracksMonth", ChartKind::Tracks, ChartPeriod::Month, {"MonthArtist"}},
                      RefreshCase{"TracksAllTime", ChartKind::Tracks, ChartPeriod::AllTime, {"EverArtist"}},
                      RefreshCase{"ArtistsWeek", ChartKind::Artists, ChartPeriod::Week, {"WeekArtist"}},
                      RefreshCase{"ArtistsMonth", ChartKind::Artists, ChartPeriod::Month, {"MonthArtist"}},
                      RefreshCase{"ArtistsAllTime", ChartKind::Artists, ChartPeriod::AllTime, {"EverArtist"}},
                      RefreshCase{"AlbumsWeek", ChartKind::Albums, ChartPeriod::Week, {"WeekAlbum - WeekArtist"}},
                      RefreshCase{"AlbumsMonth", ChartKind::Albums, ChartPeriod::Month,
                                  {"MonthAlbum - MonthArtist"}},
                      RefreshCase{"AlbumsAllTime", ChartKind::Albums, ChartPeriod::AllTime,
                                  {"EverAlbum - EverArtist"}}),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return info.param.name; });

TEST_P(RefreshEveryChart, ClearsOnceAndBuildsTheChartOnShow) {
    testing::ChartState state = ThreeSongs();
    state.request.kind = GetParam().kind;
    state.request.period = GetParam().period;
    RecordingChartList list;
    list.AddRow("stale", MovementImage::None);
    // Forget drops the recorded calls but keeps the row, so the events checked below are those of
    // RefreshChart alone.
    list.Forget();
    RefreshChart(state, list);
    EXPECT_EQ(list.clears, 1);
    // The clear has to come first, or it would wipe rows just added.
    EXPECT_EQ(list.events.front().kind, ChartEvent::kClear);
    EXPECT_EQ(Column(list, 1), GetParam().shown);
    EXPECT_EQ(state.request.kind, GetParam().kind);
    EXPECT_EQ(state.request.period, GetParam().period);
}

// With no groups to show, the list must still be emptied, or the chart shown before would stay on
// screen under the new heading.
TEST(RefreshChart, GroupChartWithoutPlaysIsStillCleared) {
    testing::ChartState state = StateInSecondPeriods({SongWith("a", "t", "b", 0, 0, 0)});
    for (ChartKind kind : {ChartKind::Artists, ChartKind::Albums}) {
        state.request.kind = kind;
        RecordingChartList list;
        list.AddRow("stale", MovementImage::None);
        RefreshChart(state, list);
        EXPECT_TRUE(list.rows.empty()) << static_cast<int>(kind);
        EXPECT_EQ(list.clears, 1);
    }
}

// Each case pairs one value out of range with a valid one. Known periods run from 1 to 3 and kinds
// from 0 to 2, so 0, 4, 3 and -1 lie just outside. Here the stale row must survive, unlike in a
// chart that is merely empty.
TEST(RefreshChart, UnknownKindOrPeriodLeavesTheListAlone) {
    testing::ChartState state = ThreeSongs();
    struct {
        ChartKind kind;
        int32_t period;
    } cases[] = {{ChartKind::Tracks, 0}, {ChartKind::Tracks, 4}, {static_cast<ChartKind>(3), 1},
                 {static_cast<ChartKind>(-1), 1}};
    for (auto c : cases) {
        state.request.kind = c.kind;
        state.request.period = static_cast<ChartPeriod>(c.period);
        RecordingChartList list;
        list.AddRow("stale", MovementImage::None);
        list.Forget();
        RefreshChart(state, list);
        EXPECT_TRUE(list.events.empty()) << static_cast<int>(c.kind) << " " << c.period;
        EXPECT_EQ(list.rows.size(), 1u);
    }
}

TEST(RefreshChart, FollowsEntriesAndNewCounts) {
    // In the current week b leads a by 2 plays to 1.
    testing::ChartState state = StateInSecondPeriods({SongWith("a", "t", "", 1, 0, 0), SongWith("b", "t", "", 2, 0, 0)});
    RecordingChartList list;
    RefreshChart(state, list);
    EXPECT_EQ(Column(list, 1), (Strings{"b", "a"}));
    // Three plays in week 2 put a ahead of b's two, and the next refresh must show it without any
    // other call.
    state.table.rows[0].WeekHistory = testing::HistoryOf({{2, 3}});
    RefreshChart(state, list);
    EXPECT_EQ(Column(list, 1), (Strings{"a", "b"}));
    // A limit of one entry keeps only the leader, a.
    state.request.entries = 1;
    RefreshChart(state, list);
    EXPECT_EQ(Column(list, 1), (Strings{"a"}));
}

}  // namespace
}  // namespace spintallies
