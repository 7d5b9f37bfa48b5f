// The period on show in the chart window: paging through past weeks and
// months, its caption, the keys and the tips that name them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/build_chart.h"
#include "stats/packed_count.h"
#include "support/recording_chart_list.h"
#include "ui/model/chart_tips.h"
#include "ui/model/chart_view.h"
#include "ui/model/keys.h"

namespace spintallies {
namespace {

using testing::RecordingChartList;
using enum ChartCommand;

// A history with `plays` in slot k (from 1) for each {k, plays}.
std::string History(std::vector<std::pair<int, int>> slots) {
    // Slot k takes two bytes at offsets 2(k-1) and 2(k-1)+1, and slots not named stay zero. For
    // {{5, 4}, {6, 1}} the string grows to 12 bytes: 0 to 7 are zero, 8 and 9 hold the 4, 10 and
    // 11 hold the 1.
    std::string h;
    for (const auto& [k, plays] : slots) {
        // Grows only when needed, so slots may come in any order and a later, smaller k does not
        // cut off what is already written.
        if (h.size() < 2 * static_cast<size_t>(k)) h.resize(2 * static_cast<size_t>(k), '\0');
        const std::string packed = PackCount(plays);
        h[2 * (k - 1)] = packed[0];
        h[2 * (k - 1) + 1] = packed[1];
    }
    return h;
}

// Counting began on Wednesday 4 November 2026: week 1 runs from Sunday 1
// November, week 7 (the current one) is 13–19 December; month 1 is November,
// month 2 (the current one) December. Each week has its own leader.
AppState SampleState() {
    AppState state;
    state.store.table.StartDate = SerialFromCivil(2026, 11, 4);
    // The week number comes first and the month number second, and the pair is given twice. Tests
    // that move time on must change both pairs together.
    state.store.periods = {7, 2, 7, 2};
    auto song = [](std::string artist, std::string title, std::vector<std::pair<int, int>> weeks,
                   std::vector<std::pair<int, int>> months) {
        SongRow s;
        s.Artist = std::move(artist);
        s.Title = std::move(title);
        s.Album = "Album of " + s.Artist;
        // The total is summed from the months alone, since adding the weeks would count the same
        // plays twice. It gives Early 3, Middle 5, Late 3 and Now 6, so "This Week" also leads the
        // all-time chart.
        for (const auto& [k, plays] : months) s.TotalPlays += plays;
        s.WeekHistory = History(weeks);
        s.MonthHistory = History(months);
        return s;
    };
    state.store.table.rows = {song("Early", "First Week", {{1, 3}}, {{1, 3}}),
                              song("Middle", "Week Five", {{5, 4}, {6, 1}}, {{1, 2}, {2, 3}}),
                              song("Late", "Week Six", {{6, 2}, {7, 1}}, {{2, 3}}),
                              song("Now", "This Week", {{7, 5}}, {{2, 6}})};
    return state;
}

struct Window {
    AppState state = SampleState();
    ChartView view = InitialChartView();
    RecordingChartList list;
    // The caption is derived from the state, so it has to be renewed once here before a test can
    // compare it.
    Window() {
        BuildFirstChart(state, list);
        RenewCaption(state, view);
    }
    // Returns the change of the last command only; the earlier ones just bring the window to the
    // wanted place. An empty list of commands gives a default ViewChange.
    ViewChange Run(std::vector<ChartCommand> commands) {
        ViewChange last;
        for (ChartCommand c : commands) last = RunChartCommand(state, view, c, list);
        return last;
    }
    // Rows carry no cell for the position, so cells[1] is the title on the tracks chart. On the
    // artists chart the same cell holds the play count, which is why one test below expects "2"
    // from it.
    std::string Leader() const { return list.rows.empty() ? "" : list.rows[0].cells[1]; }
};

TEST(ChartPeriod, StartsOnTheCurrentWeek) {
    Window w;
    // The literal is split after the dash because a hex escape takes every hex digit that follows:
    // unsplit, the 19 would be read as part of \x93.
    EXPECT_EQ(w.view.caption, "Week of 13\xE2\x80\x93" "19 Dec 2026");
    EXPECT_EQ(w.Leader(), "This Week");
    EXPECT_FALSE(w.state.PastChartDay);
}

struct PagingCase {
    const char* name;
    std::vector<ChartCommand> commands;
    std::string caption;
    std::string leader;  // the title of the first row
    // Whether PastChartDay must be set at the end. It is expected empty whenever the current
    // period or all time is on show.
    bool past;
};

class Paging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(Paging, ShowsThePeriodAndSaysWhichItIs) {
    const PagingCase& c = GetParam();
    Window w;
    w.Run(c.commands);
    EXPECT_EQ(w.view.caption, c.caption);
    EXPECT_EQ(w.Leader(), c.leader) << testing::DescribeRows(w.list.rows);
    EXPECT_EQ(w.state.PastChartDay.has_value(), c.past);
    // What the window shows is what a rebuild of the chart on show gives (a tick's).
    RecordingChartList again;
    // RefreshChart gets the state but not the view, so equal rows prove that the paged-to period
    // is held in the state and survives a rebuild.
    RefreshChart(w.state, again);
    EXPECT_EQ(again.rows, w.list.rows);
}

// The en dash in UTF-8, kept as a string of its own so that digits joined after it cannot run into
// the hex escape.
const std::string kDash = "\xE2\x80\x93";

// Paging starts at week 7 or month 2 and stops at 1 and at the current period. Changing between
// weeks and months keeps the place: three steps back is week 4, 22–28 November, so Month shows
// November. From week 6 Month shows December, which is current, so the past is dropped. From
// November, Week shows the week holding 30 November, which is week 5, 29 November to 5 December.
INSTANTIATE_TEST_SUITE_P(
    Commands, Paging,
    ::testing::Values(
        PagingCase{"LastWeek", {Older}, "Week of 6" + kDash + "12 Dec 2026 (last week)", "Week Six", true},
        PagingCase{"AcrossMonths", {Older, Older}, "Week of 29 Nov " + kDash + " 5 Dec 2026 (2 weeks ago)",
                   "Week Five", true},
        PagingCase{"FirstWeek", {Older, Older, Older, Older, Older, Older},
                   "Week of 1" + kDash + "7 Nov 2026 (6 weeks ago)", "First Week", true},
        PagingCase{"NeverBeforeTheStart", {Older, Older, Older, Older, Older, Older, Older, Older},
                   "Week of 1" + kDash + "7 Nov 2026 (6 weeks ago)", "First Week", true},
        PagingCase{"NewerComesBack", {Older, Older, Newer}, "Week of 6" + kDash + "12 Dec 2026 (last week)",
                   "Week Six", true},
        PagingCase{"NeverPastTheCurrent", {Older, Newer, Newer}, "Week of 13" + kDash + "19 Dec 2026", "This Week",
                   false},
        PagingCase{"NowFromFarBack", {Older, Older, Older, Now}, "Week of 13" + kDash + "19 Dec 2026", "This Week",
                   false},
        PagingCase{"LastMonth", {Month, Older}, "November 2026 (last month)", "First Week", true},
        PagingCase{"MonthNeverBeforeTheStart", {Month, Older, Older}, "November 2026 (last month)", "First Week",
                   true},
        PagingCase{"AllTimeHasNoPaging", {AllTime, Older}, "All time", "This Week", false},
        PagingCase{"PastWeekToItsMonth", {Older, Older, Older, Month}, "November 2026 (last month)", "First Week",
                   true},
        PagingCase{"PastWeekToTheCurrentMonth", {Older, Month}, "December 2026", "This Week", false},
        PagingCase{"PastMonthToItsLastWeek", {Month, Older, Week},
                   "Week of 29 Nov " + kDash + " 5 Dec 2026 (2 weeks ago)", "Week Five", true},
        PagingCase{"AllTimeDropsThePast", {Older, AllTime, Week}, "Week of 13" + kDash + "19 Dec 2026",
                   "This Week", false}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return info.param.name; });

TEST(ChartPeriod, AtItsEndsPagingChangesNothing) {
    Window w;
    EXPECT_EQ(w.Run({Newer}), ViewChange{});
    EXPECT_EQ(w.Run({Now}), ViewChange{});
    w.Run({Month, Older});
    // Clears the events recorded while reaching month 1, so the count below covers only the step
    // that has nowhere to go.
    w.list.Forget();
    EXPECT_EQ(w.Run({Older}), ViewChange{});
    EXPECT_EQ(w.list.events.size(), 0u);
}

TEST(ChartPeriod, PagingRebuildsTheRowsAndTheCaption) {
    Window w;
    ViewChange change = w.Run({Older});
    // A past period and the current one are built in different ways: paging back reports
    // PastChart, and returning with Now reports Refresh. The columns stay untouched in both since
    // the kind is the same.
    EXPECT_EQ(change.build, ChartBuild::PastChart);
    EXPECT_TRUE(change.caption);
    EXPECT_FALSE(change.columns);
    change = w.Run({Now});
    EXPECT_EQ(change.build, ChartBuild::Refresh);
    EXPECT_TRUE(change.caption);
}

TEST(ChartPeriod, APastChartIsMarkedAgainstThePeriodBefore) {
    Window w;
    w.Run({Older});  // week 6: Week Six new, Week Five down from 1st to 2nd
    ASSERT_EQ(w.list.rows.size(), 2u);
    EXPECT_EQ(w.list.rows[0].image, MovementImage::New);
    EXPECT_EQ(w.list.rows[1].image, MovementImage::Down);
    // The same chart the command line prints for that week.
    DatedSpan week6;
    // 8 December lies in week 6, 6–12 December. The assertion ends the test on failure, so the
    // span is not used unless it was found.
    ASSERT_TRUE(SpanOfDay(w.state.store.table.StartDate, ChartPeriod::Week, SerialFromCivil(2026, 12, 8), week6));
    RecordingChartList cli;
    BuildSpanChart(w.state.store.table, SpanChartRequest{ChartKind::Tracks, week6.span, true, 50}, cli);
    EXPECT_EQ(cli.rows, w.list.rows);
}

TEST(ChartPeriod, APastChartIsCutAtEntries) {
    Window w;
    // Week 6 has two songs with plays, so a limit of 1 must drop the second row. The limit is set
    // after the first build and takes effect at the next one.
    w.state.settings.Entries = 1;
    w.Run({Older});
    EXPECT_EQ(w.list.rows.size(), 1u);
}

TEST(ChartPeriod, KindsSwitchWithinThePastPeriod) {
    Window w;
    w.Run({Older});
    const ViewChange change = w.Run({Artists});
    EXPECT_EQ(change.build, ChartBuild::PastChart);
    // Tracks and artists have different column sets, so a change of kind reports columns even
    // though the period stays.
    EXPECT_TRUE(change.columns);
    EXPECT_EQ(w.view.columns, ArtistColumns());
    EXPECT_EQ(w.view.kindIndicator, ChartKind::Artists);
    EXPECT_EQ(w.Leader(), "2");  // Late: 2 plays in week 6
    EXPECT_EQ(w.list.rows[0].cells[0], "Late");
    // The header's Pos goes back to the tracks of the same week.
    ClickColumnHeader(w.state, w.view, 0, w.list);
    EXPECT_EQ(w.Leader(), "Week Six");
    EXPECT_EQ(w.view.caption, "Week of 6" + kDash + "12 Dec 2026 (last week)");
}

TEST(ChartPeriod, TheButtonsKeepThePastPeriodAsTheKeysDo) {
    Window w;
    // Three steps back is week 4, which lies wholly in November, so the month button has to land
    // there and not on the current December.
    w.Run({Older, Older, Older});
    PressChartButton(w.state, w.view, ChartButton::Month, w.list);
    ReleaseChartButton(w.state, w.view, ChartButton::Month, w.list);
    EXPECT_EQ(w.view.caption, "November 2026 (last month)");
    EXPECT_EQ(w.view.periodIndicator, ChartPeriod::Month);
}

TEST(ChartPeriod, ARefreshKeepsThePastPeriodWhilePlaysAreCounted) {
    Window w;
    w.Run({Older});
    // A copy of the rows, since the refresh below writes into the same list.
    const auto past = w.list.rows;
    // A play of this week is counted: the tick rebuilds the chart on show.
    w.state.store.table.rows[3].WeekHistory = History({{7, 9}});
    RefreshChart(w.state, w.list);
    EXPECT_EQ(w.list.rows, past);
    EXPECT_FALSE(RenewCaption(w.state, w.view));
}

TEST(ChartPeriod, TheCurrentCaptionFollowsTheCurrentPeriod) {
    Window w;
    // The caption works out week and month separately from the start date: week 8 is 20–26
    // December, while month 3 is January 2027, although no real day lies in both.
    w.state.store.periods = {8, 3, 8, 3};  // a new week and month begin
    EXPECT_TRUE(RenewCaption(w.state, w.view));
    EXPECT_EQ(w.view.caption, "Week of 20" + kDash + "26 Dec 2026");
    w.Run({Month});
    EXPECT_EQ(w.view.caption, "January 2027");
}

TEST(ChartPeriod, APastWeekSaysHowFarBackItIsAsTheWeeksGoOn) {
    Window w;
    w.Run({Older});
    // The chosen week stays 6–12 December while the current week moves from 7 to 8, so its
    // distance grows from 1 to 2. The choice is therefore not kept as a number of steps back.
    w.state.store.periods = {8, 2, 8, 2};
    EXPECT_TRUE(RenewCaption(w.state, w.view));
    EXPECT_EQ(w.view.caption, "Week of 6" + kDash + "12 Dec 2026 (2 weeks ago)");
}

TEST(ChartPeriod, APastMonthSaysHowManyMonthsBack) {
    Window w;
    // November is month 1, so month 4 is February. Three steps back reach month 1, and one step
    // forward gives December, two months before February.
    w.state.store.periods = {15, 4, 15, 4};  // February 2027
    w.Run({Month, Older, Older, Older});
    EXPECT_EQ(w.view.caption, "November 2026 (3 months ago)");
    EXPECT_EQ(w.Leader(), "First Week");
    w.Run({Newer});
    EXPECT_EQ(w.view.caption, "December 2026 (2 months ago)");
}

TEST(ChartPeriod, EmptyStatisticsHaveOnlyTheCurrentPeriod) {
    AppState state;
    // 14 December 2026 is a Monday, but week 1 still runs from the Sunday before it, so the
    // caption starts at the 13th. With period 1 current there is no earlier one, and Older changes
    // nothing.
    state.store.table.StartDate = SerialFromCivil(2026, 12, 14);
    state.store.periods = {1, 1, 1, 1};
    ChartView view = InitialChartView();
    RecordingChartList list;
    EXPECT_EQ(RunChartCommand(state, view, Older, list), ViewChange{});
    RenewCaption(state, view);
    EXPECT_EQ(view.caption, "Week of 13" + kDash + "19 Dec 2026");
}

struct ChartKeyCase {
    const char* name;
    // The flags after the key are Shift, Ctrl and Alt, in that order.
    KeyPress press;
    // Empty when the press is no chart command, as with Home alone or with Ctrl, which are left to
    // the list.
    std::optional<ChartCommand> command;
};

class ChartKeys : public ::testing::TestWithParam<ChartKeyCase> {};

TEST_P(ChartKeys, RunTheirCommand) { EXPECT_EQ(ChartCommandOf(GetParam().press), GetParam().command); }

INSTANTIATE_TEST_SUITE_P(
    Presses, ChartKeys,
    ::testing::Values(ChartKeyCase{"Ctrl1", {Key::Digit1, false, true, false}, Tracks},
                      ChartKeyCase{"Ctrl2", {Key::Digit2, false, true, false}, Artists},
                      ChartKeyCase{"Ctrl3", {Key::Digit3, false, true, false}, Albums},
                      ChartKeyCase{"Ctrl4", {Key::Digit4, false, true, false}, Week},
                      ChartKeyCase{"Ctrl5", {Key::Digit5, false, true, false}, Month},
                      ChartKeyCase{"Ctrl6", {Key::Digit6, false, true, false}, AllTime},
                      ChartKeyCase{"DigitAlone", {Key::Digit2, false, false, false}, std::nullopt},
                      ChartKeyCase{"AltDigit", {Key::Digit2, false, false, true}, std::nullopt},
                      ChartKeyCase{"CtrlShiftDigit", {Key::Digit2, true, true, false}, std::nullopt},
                      ChartKeyCase{"Left", {Key::Left, false, false, false}, Older},
                      ChartKeyCase{"AltLeft", {Key::Left, false, false, true}, Older},
                      ChartKeyCase{"ShiftLeft", {Key::Left, true, false, false}, std::nullopt},
                      ChartKeyCase{"CtrlLeft", {Key::Left, false, true, false}, std::nullopt},
                      ChartKeyCase{"Right", {Key::Right, false, false, false}, Newer},
                      ChartKeyCase{"AltRight", {Key::Right, false, false, true}, Newer},
                      ChartKeyCase{"AltHome", {Key::Home, false, false, true}, Now},
                      ChartKeyCase{"HomeIsTheLists", {Key::Home, false, false, false}, std::nullopt},
                      ChartKeyCase{"CtrlHomeIsTheLists", {Key::Home, false, true, false}, std::nullopt},
                      ChartKeyCase{"Other", {Key::Other, false, true, false}, std::nullopt}),
    [](const ::testing::TestParamInfo<ChartKeyCase>& info) { return info.param.name; });

TEST(ChartTips, NameWhatAButtonDoesAndItsKey) {
    // An em dash in UTF-8, unlike the en dash used in the captions.
    const std::string dash = "\xE2\x80\x94";
    EXPECT_EQ(ChartButtonTip(ChartButton::Tracks), "Top tracks " + dash + " Ctrl+1");
    EXPECT_EQ(ChartButtonTip(ChartButton::Artists), "Top artists " + dash + " Ctrl+2");
    EXPECT_EQ(ChartButtonTip(ChartButton::Albums), "Top albums " + dash + " Ctrl+3");
    EXPECT_EQ(ChartButtonTip(ChartButton::Week),
              "This week " + dash + " Ctrl+4. Left and Right: earlier and later weeks; Alt+Home: back to this week");
    EXPECT_EQ(ChartButtonTip(ChartButton::Month), "This month " + dash +
                                                      " Ctrl+5. Left and Right: earlier and later months; Alt+Home: "
                                                      "back to this month");
    EXPECT_EQ(ChartButtonTip(ChartButton::AllTime), "All time " + dash + " Ctrl+6");
}

TEST(ChartTips, EveryButtonsKeyRunsItsCommand) {
    for (int b = 0; b < kChartButtonCount; ++b) {
        const auto button = static_cast<ChartButton>(b);
        const ChartCommand command = CommandOfButton(button);
        // Counts on from Digit1, so this needs the digit keys to be consecutive in Key and the
        // buttons to be declared in the order of Ctrl+1 to Ctrl+6.
        const KeyPress press{static_cast<Key>(static_cast<int>(Key::Digit1) + b), false, true, false};
        EXPECT_EQ(ChartCommandOf(press), command);
        // Ties the tip to the key table: a shortcut changed in one place but not in the other
        // fails here.
        EXPECT_NE(ChartButtonTip(button).find(KeyNameOf(command)), std::string::npos);
    }
}

TEST(ChartTips, TheHeaderSaysWhatAClickShows) {
    // The hints match the header clicks that act: Artist and Album on the tracks chart, and Pos
    // alone on the two group charts.
    EXPECT_EQ(ColumnHeaderTip(ChartKind::Tracks), "Click Artist or Album for the top artists or albums");
    EXPECT_EQ(ColumnHeaderTip(ChartKind::Artists), "Click Pos to go back to the top tracks");
    EXPECT_EQ(ColumnHeaderTip(ChartKind::Albums), "Click Pos to go back to the top tracks");
}

TEST(ChartTips, TheWindowsTitleCarriesTheCaption) {
    EXPECT_EQ(MainWindowTitle("December 2026"), "SpinTallies - December 2026");
    // Without a caption the separator goes too, leaving no trailing dash.
    EXPECT_EQ(MainWindowTitle(""), "SpinTallies");
}

}  // namespace
}  // namespace spintallies
