/*
 * Checks the track charts by drawing them into a RecordingChartList, which keeps added rows, cell
 * writes and repaints as events, and comparing that record with the expected drawing. A test makes
 * a small ChartState, adjusts histories, previous positions, period indexes or the entries limit,
 * runs a builder and reads the list back through helpers such as Column and Images. The drawing
 * expected here goes from the highest play count down to 1, keeps table order inside a level and
 * repaints after each level. Reaching the entries limit ends it at once, before that level's
 * repaint, so event order matters as much as content.
 */
#include "charts/build_chart.h"

#include <gtest/gtest.h>

#include "chart_fixtures.h"

namespace spintallies {
namespace {

using testing::ChartEvent;
using testing::Column;
using testing::Images;
using testing::RecordingChartList;
using testing::RowTexts;
using testing::SongWith;
using testing::StateInSecondPeriods;
using Strings = std::vector<std::string>;
using Marks = std::vector<MovementImage>;

using Builder = void (*)(const testing::ChartState&, ChartList&);

struct BuilderCase {
    const char* name;
    Builder build;
};

// A case prints as its name.
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }

// Each TEST_P on this fixture runs once per builder, so it can assert just the rules that week,
// month and all time share.
class EveryTrackBuilder : public ::testing::TestWithParam<BuilderCase> {};

INSTANTIATE_TEST_SUITE_P(Tracks, EveryTrackBuilder,
                         ::testing::Values(BuilderCase{"Week", ShowWeekTracks},
                                           BuilderCase{"Month", ShowMonthTracks},
                                           BuilderCase{"AllTime", ShowAllTimeTracks}),
                         [](const auto& info) { return std::string(info.param.name); });

// Repaints are events too, so an empty record also proves that no refresh was sent: without plays
// there is no level to go through.
TEST_P(EveryTrackBuilder, EmptyTableTouchesNothing) {
    testing::ChartState state = StateInSecondPeriods();
    RecordingChartList list;
    GetParam().build(state, list);
    EXPECT_TRUE(list.events.empty()) << testing::DescribeEvents(list.events);
}

TEST_P(EveryTrackBuilder, SongsWithoutPlaysTouchNothing) {
    testing::ChartState state = StateInSecondPeriods({SongWith("a", "b", "c", 0, 0, 0)});
    // A play in another week and month does not count for this one.
    state.table.rows[0].WeekHistory = testing::HistoryOf({{1, 4}, {3, 2}});
    // The state stands in the second month, so four plays in month 1 must not show. The all-time
    // count stays 0 as well, so that builder may not add up the histories instead.
    state.table.rows[0].MonthHistory = testing::HistoryOf({{1, 4}});
    RecordingChartList list;
    GetParam().build(state, list);
    EXPECT_TRUE(list.events.empty()) << testing::DescribeEvents(list.events);
}

// Ten songs; rows 7, 2 and 9 (1-based) have 5 plays in every period.
testing::ChartState TiedAtFive() {
    std::vector<SongRow> rows;
    for (int r = 1; r <= 10; ++r) {
        // The same count goes to week, month and all time, so one table serves all three builders.
        int plays = (r == 2 || r == 7 || r == 9) ? 5 : 0;
        rows.push_back(SongWith("Artist" + std::to_string(r), "Title" + std::to_string(r),
                                "Album" + std::to_string(r), plays, plays, plays));
    }
    return StateInSecondPeriods(rows);
}

TEST_P(EveryTrackBuilder, EqualCountsKeepTableOrder) {
    testing::ChartState state = TiedAtFive();
    RecordingChartList list;
    GetParam().build(state, list);
    // Tied songs get running positions 1, 2, 3 and do not share one.
    EXPECT_EQ(RowTexts(list), (Strings{"1", "2", "3"}));
    EXPECT_EQ(Column(list, 1), (Strings{"Artist2", "Artist7", "Artist9"}));
    EXPECT_EQ(Column(list, 2), (Strings{"Title2", "Title7", "Title9"}));
    EXPECT_EQ(Column(list, 3), (Strings{"Album2", "Album7", "Album9"}));
    EXPECT_EQ(Column(list, 4), (Strings{"5", "5", "5"}));
    // Levels 5 down to 1, one repaint each, although only level 5 lists rows.
    EXPECT_EQ(list.repaints, 5);
    // Builders add to the list as they find it; a caller that reuses a list has to clear it first.
    EXPECT_EQ(list.clears, 0);
    EXPECT_TRUE(list.misuse.empty());
}

// One limit on the rows, with the artists that must still appear and the number of repaints that
// must have happened by then.
struct CutCase {
    const char* name;
    int entries;
    std::vector<std::string> artists;
    int repaints;
};

// A case prints as its name.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class TrackCut : public ::testing::TestWithParam<CutCase> {};

// The tie fills level 5, the first one drawn. A limit of 3 is met by the third row, before the
// level's repaint, hence 0 repaints. A limit of 4 is not reached by three rows, so all five levels
// repaint. Zero and negative limits mean no limit.
INSTANTIATE_TEST_SUITE_P(Entries, TrackCut,
                         ::testing::Values(CutCase{"CutInsideTheTie", 2, {"Artist2", "Artist7"}, 0},
                                           CutCase{"CutAtTheFirstRow", 1, {"Artist2"}, 0},
                                           CutCase{"CutAtTheLastRow", 3, {"Artist2", "Artist7", "Artist9"}, 0},
                                           CutCase{"CutPastTheLastRow", 4, {"Artist2", "Artist7", "Artist9"}, 5},
                                           CutCase{"NoCutForZero", 0, {"Artist2", "Artist7", "Artist9"}, 5},
                                           CutCase{"NoCutForANegativeEntries", -1, {"Artist2", "Artist7", "Artist9"}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(TrackCut, StopsAfterEntriesRowsWithoutTheLastRepaint) {
    testing::ChartState state = TiedAtFive();
    state.request.entries = GetParam().entries;
    RecordingChartList list;
    ShowWeekTracks(state, list);
    EXPECT_EQ(Column(list, 1), GetParam().artists);
    EXPECT_EQ(list.repaints, GetParam().repaints);
}

// Compares the whole event sequence, since totals alone would not show a repaint that came before
// its rows.
TEST(TrackChart, RepaintsAfterEveryLevelInOrder) {
    testing::ChartState state = StateInSecondPeriods({SongWith("low", "t", "", 1, 0, 0),
                                           SongWith("high", "t", "", 3, 0, 0),
                                           SongWith("low2", "t", "", 1, 0, 0)});
    RecordingChartList list;
    ShowWeekTracks(state, list);
    std::vector<ChartEvent::Kind> kinds;
    for (const ChartEvent& e : list.events) kinds.push_back(e.kind);
    using K = ChartEvent::Kind;
    // One drawn row is five events: the row is added, then its four cells are set.
    std::vector<ChartEvent::Kind> row(5, K::kSetCell);
    row[0] = K::kAddRow;
    std::vector<ChartEvent::Kind> expected;
    expected.insert(expected.end(), row.begin(), row.end());  // level 3: "high"
    expected.push_back(K::kRefresh);                          // after level 3
    expected.push_back(K::kRefresh);                          // level 2 lists nothing
    expected.insert(expected.end(), row.begin(), row.end());  // level 1: "low"
    expected.insert(expected.end(), row.begin(), row.end());  // level 1: "low2"
    expected.push_back(K::kRefresh);                          // after level 1
    EXPECT_EQ(kinds, expected) << testing::DescribeEvents(list.events);
    EXPECT_EQ(Column(list, 1), (Strings{"high", "low", "low2"}));
    // Cells are written 1 to 4 into the row just added.
    EXPECT_EQ(list.events[1].row, 1);
    EXPECT_EQ(list.events[1].cell, 1);
    EXPECT_EQ(list.events[4].cell, 4);
    // Events 0 to 4 are the first row and 5 and 6 the repaints of levels 3 and 2, so 7 adds the
    // second row and 9 sets its second cell. Row numbers count from 1.
    EXPECT_EQ(list.events[9].row, 2);
}

// Level 3 lists "a" and repaints, level 2 is empty and repaints, and level 1 reaches the limit of
// 2 with "b". Neither "c" nor the repaint of level 1 follows, so the last event is a cell write.
TEST(TrackChart, CutInALowerLevelSkipsOnlyThatLevelsRepaint) {
    testing::ChartState state = StateInSecondPeriods({SongWith("a", "t", "", 3, 0, 0),
                                           SongWith("b", "t", "", 1, 0, 0),
                                           SongWith("c", "t", "", 1, 0, 0)});
    state.request.entries = 2;
    RecordingChartList list;
    ShowWeekTracks(state, list);
    EXPECT_EQ(Column(list, 1), (Strings{"a", "b"}));
    EXPECT_EQ(list.repaints, 2);  // levels 3 and 2
    EXPECT_EQ(list.events.back().kind, ChartEvent::kSetCell);
}

// Letter case, outer spaces, an empty album and single-byte accented letters must pass through
// unchanged. The second song comes first because 300 plays beat 12, and the levels from 300 down
// to 1 give 300 repaints.
TEST(TrackChart, TextsAsTheTableHoldsThem) {
    testing::ChartState state = StateInSecondPeriods({SongWith("AbBa", "Waterloo", "", 12, 0, 0),
                                           SongWith("\xC9t\xE9", " Spaced ", "x - y", 300, 0, 0)});
    RecordingChartList list;
    ShowWeekTracks(state, list);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].cells, (std::vector<std::string>{"\xC9t\xE9", " Spaced ", "x - y", "300"}));
    EXPECT_EQ(list.rows[1].cells, (std::vector<std::string>{"AbBa", "Waterloo", "", "12"}));
    EXPECT_EQ(list.repaints, 300);
}

TEST(TrackChart, ShortHistoryCountsNothingThisWeek) {
    testing::ChartState state = StateInSecondPeriods({SongWith("a", "t", "", 0, 0, 9)});
    state.table.rows[0].WeekHistory = testing::HistoryOf({{1, 7}});  // ends before week 2
    // The stray byte is not zero, so a reader that took half a slot for a count would list the
    // song and fail the test.
    state.table.rows[0].WeekHistory.Own() += '\x01';                     // half a slot
    RecordingChartList list;
    ShowWeekTracks(state, list);
    EXPECT_TRUE(list.rows.empty());
}

// A previous position compared with the present one, where a lower number is better and 0 stands
// for no position in the period before.
struct MovementCase {
    const char* name;
    int previous;  // last week's position
    int now;       // position this week
    MovementImage image;
};

// A case prints as its name.
void PrintTo(const MovementCase& c, std::ostream* os) { *os << c.name; }

class TrackMovement : public ::testing::TestWithParam<MovementCase> {};

// Going from 60 to 10 or from 4 to 3 is Up, and from 3 to 5 is Down. A previous position of 0 must
// give New; taken as a plain number, it would look better than 2 and give Down.
INSTANTIATE_TEST_SUITE_P(Images, TrackMovement,
                         ::testing::Values(MovementCase{"UpFromOutsideTheChart", 60, 10, MovementImage::Up},
                                           MovementCase{"Up", 4, 3, MovementImage::Up},
                                           MovementCase{"Same", 3, 3, MovementImage::Same},
                                           MovementCase{"Down", 3, 5, MovementImage::Down},
                                           MovementCase{"NewWithoutPlayLastWeek", 0, 2, MovementImage::New}),
                         [](const auto& info) { return std::string(info.param.name); });

// The song under test lands at position `now` behind now - 1 songs with more plays.
testing::ChartState WithSongAt(int now, int previous, bool month) {
    // For `now` = 10, nine songs with 10 plays go ahead of the subject with 1 play. The subject
    // has the lowest count, so it is drawn last.
    std::vector<SongRow> rows;
    for (int r = 1; r < now; ++r) rows.push_back(SongWith("ahead", "t", "", 10, 10, 0));
    // The subject has a play in both periods, but `previous` goes into the field of the tested
    // period alone.
    rows.push_back(SongWith("subject", "t", "", 1, 1, 0));
    (month ? rows.back().LastMonthPosition : rows.back().LastWeekPosition) = previous;
    return StateInSecondPeriods(rows);
}

TEST_P(TrackMovement, WeekAndMonth) {
    for (bool month : {false, true}) {
        testing::ChartState state = WithSongAt(GetParam().now, GetParam().previous, month);
        RecordingChartList list;
        (month ? ShowMonthTracks : ShowWeekTracks)(state, list);
        // As the subject is drawn last, the row count equals its position. The check also has to
        // come before rows.back(), which needs a row.
        ASSERT_EQ(list.rows.size(), static_cast<size_t>(GetParam().now));
        EXPECT_EQ(list.rows.back().image, GetParam().image) << (month ? "month" : "week");
    }
}

TEST(TrackMovement, FirstPeriodShowsNewWhateverThePreviousPosition) {
    testing::ChartState state = StateInSecondPeriods({SongWith("a", "t", "", 2, 2, 0, 1, 1),
                                           SongWith("b", "t", "", 1, 1, 0, 1, 1)});
    // The last two arguments of SongWith above put the plays into slot 1, so the indexes must be
    // set back to 1 for the builders to find them.
    state.periods = {1, 1, 1, 1};
    state.table.rows[0].LastWeekPosition = 1;
    state.table.rows[0].LastMonthPosition = 1;
    // The song is second now, so a previous position of 5 would give Up, and the first song's 1
    // would give Same; in a first period both must show New.
    state.table.rows[1].LastWeekPosition = 5;
    state.table.rows[1].LastMonthPosition = 5;
    for (Builder build : {ShowWeekTracks, ShowMonthTracks}) {
        RecordingChartList list;
        build(state, list);
        EXPECT_EQ(Images(list), (Marks{MovementImage::New, MovementImage::New}));
    }
}

// Positions from a week or a month before are set here to show that the all-time chart ignores
// them.
TEST(TrackMovement, AllTimeShowsNoImage) {
    testing::ChartState state = StateInSecondPeriods({SongWith("a", "t", "", 0, 0, 7),
                                           SongWith("b", "t", "", 0, 0, 3)});
    state.table.rows[0].LastWeekPosition = 1;
    state.table.rows[1].LastMonthPosition = 9;
    RecordingChartList list;
    ShowAllTimeTracks(state, list);
    EXPECT_EQ(Images(list), (Marks{MovementImage::None, MovementImage::None}));
}

// Indexes 0 and -5 must read slot 1, which holds 2 plays for the week and 3 for the month. They
// also follow the first-period rule: a previous position of 4 would otherwise give Up for a song
// now first.
TEST(TrackChart, IndexBelowOneCountsAsTheFirstPeriod) {
    testing::ChartState state = StateInSecondPeriods({SongWith("a", "t", "", 2, 3, 0, 1, 1)});
    state.table.rows[0].LastWeekPosition = 4;
    for (int index : {0, -5}) {
        state.periods = {index, index, 1, 1};
        RecordingChartList week;
        ShowWeekTracks(state, week);
        EXPECT_EQ(Column(week, 4), (Strings{"2"}));
        EXPECT_EQ(Images(week), (Marks{MovementImage::New}));
        RecordingChartList month;
        ShowMonthTracks(state, month);
        EXPECT_EQ(Column(month, 4), (Strings{"3"}));
    }
}

// Each song has plays in one period alone, so the single artist listed tells which builder ran.
TEST(TrackChart, ShowTracksPicksTheBuilderOfThePeriod) {
    testing::ChartState state = StateInSecondPeriods({SongWith("w", "t", "", 1, 0, 0),
                                           SongWith("m", "t", "", 0, 1, 0),
                                           SongWith("a", "t", "", 0, 0, 1)});
    const char* expected[] = {"w", "m", "a"};
    // The cast ties the test to the enum's values: 1 is the week, 2 the month and 3 all time.
    for (int period = 1; period <= 3; ++period) {
        RecordingChartList list;
        ShowTracks(state, static_cast<ChartPeriod>(period), list);
        EXPECT_EQ(Column(list, 1), (Strings{expected[period - 1]}));
    }
    RecordingChartList none;
    // For the value 4, ShowTracks must leave the list untouched, without even a repaint.
    ShowTracks(state, static_cast<ChartPeriod>(4), none);
    EXPECT_TRUE(none.events.empty());
}

}  // namespace
}  // namespace spintallies
