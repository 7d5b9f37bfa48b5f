/*
 * Drives the chart window's model with button presses, releases and header clicks, and checks that
 * state, view and list stay in step. Window holds the three together; each event changes them and
 * returns a ViewChange telling what has to be redrawn. Kind buttons act at the release and period
 * buttons at the press, while a header click acts at once. The expected rows come from
 * RebuiltChart, which builds the chart anew from the state, so the tests compare two routes to the
 * same chart. Calls to Forget separate the events under test from the setup before them.
 */
#include "ui/model/chart_view.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "stats/packed_count.h"
#include "support/recording_chart_list.h"

namespace spintallies {
namespace {

using testing::ChartEvent;
using testing::RecordingChartList;
using Columns = std::vector<ChartColumn>;

std::string Slot2(int plays) {
    // Two zero bytes stand for an empty slot 1, and the packed count follows as slot 2. The count
    // constructor is needed because a literal made of zero bytes would end at the first one.
    std::string history(2, '\0');
    return plays > 0 ? history + PackCount(plays) : "";
}

// Week 2 and month 2; each chart has its own leader so a test can tell them apart.
AppState SampleState() {
    AppState state;
    state.CurrentChartKind = ChartKind::Tracks;
    state.CurrentChartPeriod = ChartPeriod::Week;
    // Period 2 is current for weeks and months alike, matching the slot that Slot2 fills.
    state.store.periods = {2, 2, 2, 2};
    auto song = [](std::string artist, std::string album, int week, int month, int total) {
        SongRow s;
        s.Artist = std::move(artist);
        s.Title = "t";
        s.Album = std::move(album);
        s.WeekHistory = Slot2(week);
        s.MonthHistory = Slot2(month);
        s.TotalPlays = total;
        return s;
    };
    // The last three numbers are week, month and total. C leads the week with 3, B the month with
    // 3 and A all time with 3, so a chart built for the wrong period shows the wrong first row.
    state.store.table.rows = {song("A", "x", 1, 2, 3), song("B", "y", 2, 3, 1), song("C", "z", 3, 1, 2)};
    return state;
}

// What a fresh rebuild of the chart on show gives.
std::vector<testing::RecordedRow> RebuiltChart(const AppState& state) {
    // Uses a list of its own, so the rebuild leaves no events or clears in the list under test.
    RecordingChartList list;
    RefreshChart(state, list);
    return list.rows;
}

struct Window {
    AppState state = SampleState();
    ChartView view = InitialChartView();
    RecordingChartList list;
    Window() {
        BuildFirstChart(state, list);
        // Drops the events of the first build, so that clears and events in a test start from
        // nothing.
        list.Forget();
    }
    // A full click, with press and release merged into one ViewChange. A flag counts if either
    // half set it.
    ViewChange Click(ChartButton b) {
        ViewChange press = PressChartButton(state, view, b, list);
        ViewChange release = ReleaseChartButton(state, view, b, list);
        ViewChange both = release;
        both.looks = press.looks || release.looks;
        both.indicators = press.indicators || release.indicators;
        both.columns = press.columns || release.columns;
        // Only one half of a click builds: the press for a period button, the release for a kind
        // button. The release's value is already in place, so it is replaced only if the press did
        // build.
        if (press.build != ChartBuild::None) both.build = press.build;
        return both;
    }
};

TEST(ChartView, ColumnSets) {
    using enum ColumnRole;
    // The argument sets the width of the Pld column alone; the other four widths are fixed.
    EXPECT_EQ(TrackColumns(28), (Columns{{Position, "Pos", 36}, {Artist, "Artist", 100}, {Title, "Title", 142},
                                         {Album, "Album", 142}, {Plays, "Pld", 28}}));
    EXPECT_EQ(TrackColumns(32).back(), (ChartColumn{Plays, "Pld", 32}));
    EXPECT_EQ(ArtistColumns(), (Columns{{Position, "Pos", 36}, {Artist, "Artist", 250}, {Plays, "Pld", 32}}));
    EXPECT_EQ(AlbumColumns(), (Columns{{Position, "Pos", 36}, {AlbumAndArtist, "Album - Artist", 350}, {Plays, "Pld", 32}}));
}

TEST(ChartView, StartsAsDesignedWithTheWeeksTracks) {
    ChartView view = InitialChartView();
    using enum ColumnRole;
    // The Artist column starts at 101, one wider than the 100 of TrackColumns. The designed set is
    // therefore recognizable until the first change of kind replaces it.
    EXPECT_EQ(view.columns, (Columns{{Position, "Pos", 36}, {Artist, "Artist", 101}, {Title, "Title", 142},
                                     {Album, "Album", 142}, {Plays, "Pld", 28}}));
    EXPECT_EQ(view.kindIndicator, ChartKind::Tracks);
    EXPECT_EQ(view.periodIndicator, ChartPeriod::Week);
    for (bool pressed : view.pressed) EXPECT_FALSE(pressed);

    AppState state = SampleState();
    RecordingChartList list;
    EXPECT_EQ(BuildFirstChart(state, list), ChartBuild::WeekTracks);
    // The first build fills a list that is still empty, so it must not clear it. Later rebuilds
    // do.
    EXPECT_EQ(list.clears, 0);
    EXPECT_EQ(list.rows, RebuiltChart(state));
}

TEST(ChartView, KindButtonActsAtTheRelease) {
    Window w;
    ViewChange press = PressChartButton(w.state, w.view, ChartButton::Artists, w.list);
    // The fields are looks, indicators, columns and build, with caption as an optional fifth. Here
    // only the look of the button changes.
    EXPECT_EQ(press, (ViewChange{true, false, false, ChartBuild::None}));
    EXPECT_TRUE(w.view.pressed[static_cast<size_t>(ChartButton::Artists)]);
    EXPECT_EQ(w.state.CurrentChartKind, ChartKind::Tracks);
    EXPECT_TRUE(w.list.events.empty());

    ViewChange release = ReleaseChartButton(w.state, w.view, ChartButton::Artists, w.list);
    EXPECT_EQ(release, (ViewChange{true, true, true, ChartBuild::ArtistChart}));
    EXPECT_FALSE(w.view.pressed[static_cast<size_t>(ChartButton::Artists)]);
    EXPECT_EQ(w.state.CurrentChartKind, ChartKind::Artists);
    // Changing the kind keeps the period, so this is the artists chart of the same week.
    EXPECT_EQ(w.state.CurrentChartPeriod, ChartPeriod::Week);
    EXPECT_EQ(w.view.kindIndicator, ChartKind::Artists);
    EXPECT_EQ(w.view.columns, ArtistColumns());
    EXPECT_EQ(w.list.clears, 1);  // by the group fill
    EXPECT_EQ(w.list.rows, RebuiltChart(w.state));
}

TEST(ChartView, PeriodButtonActsAtThePress) {
    Window w;
    ViewChange press = PressChartButton(w.state, w.view, ChartButton::Month, w.list);
    // The caption says the month now.
    EXPECT_EQ(press, (ViewChange{true, true, false, ChartBuild::MonthTracks, true}));
    EXPECT_EQ(w.state.CurrentChartPeriod, ChartPeriod::Month);
    EXPECT_EQ(w.view.periodIndicator, ChartPeriod::Month);
    EXPECT_EQ(w.list.clears, 1);
    EXPECT_EQ(w.list.rows, RebuiltChart(w.state));  // already rebuilt while held down

    // Forgetting here makes the check after the release prove that the release builds nothing a
    // second time.
    w.list.Forget();
    ViewChange release = ReleaseChartButton(w.state, w.view, ChartButton::Month, w.list);
    EXPECT_EQ(release, (ViewChange{true, false, false, ChartBuild::None}));
    EXPECT_TRUE(w.list.events.empty());
}

TEST(ChartView, ButtonsOfTheChartOnShowChangeOnlyTheirLook) {
    // The window opens with the week's tracks, so these two buttons ask for what is already there.
    for (ChartButton b : {ChartButton::Tracks, ChartButton::Week}) {
        Window w;
        ChartView before = w.view;
        ViewChange press = PressChartButton(w.state, w.view, b, w.list);
        EXPECT_EQ(press, (ViewChange{true, false, false, ChartBuild::None}));
        EXPECT_TRUE(w.view.pressed[static_cast<size_t>(b)]);  // pressed look until the release
        ViewChange release = ReleaseChartButton(w.state, w.view, b, w.list);
        EXPECT_EQ(release, (ViewChange{true, false, false, ChartBuild::None}));
        // Setting the track columns again would turn the Artist width from 101 into 100, so
        // equality shows that they were left alone.
        EXPECT_EQ(w.view.columns, before.columns);  // still the designed widths
        EXPECT_EQ(w.view.kindIndicator, before.kindIndicator);
        EXPECT_EQ(w.view.periodIndicator, before.periodIndicator);
        EXPECT_TRUE(w.list.events.empty());
    }
}

TEST(ChartView, ArtistsToAlbumsKeepsThreeColumns) {
    Window w;
    w.Click(ChartButton::Artists);
    w.list.Forget();
    ViewChange change = w.Click(ChartButton::Albums);
    EXPECT_EQ(change.build, ChartBuild::AlbumChart);
    // Both group charts have three columns, but the middle one differs in role, caption and width,
    // so the set must still be replaced.
    EXPECT_EQ(w.view.columns, AlbumColumns());
    EXPECT_EQ(w.view.kindIndicator, ChartKind::Albums);
    EXPECT_EQ(w.list.clears, 1);
    EXPECT_EQ(w.list.rows, RebuiltChart(w.state));
}

TEST(ChartView, BackToTracksByTheButtonMakesPldNarrow) {
    for (ChartButton group : {ChartButton::Artists, ChartButton::Albums}) {
        Window w;
        w.Click(group);
        w.list.Forget();
        ViewChange change = w.Click(ChartButton::Tracks);
        EXPECT_EQ(change.build, ChartBuild::Refresh);
        // The tracks button gives Pld a width of 28. Going back through the Pos header leaves it
        // at 32, as the header cases below expect.
        EXPECT_EQ(w.view.columns, TrackColumns(28));
        EXPECT_EQ(w.state.CurrentChartKind, ChartKind::Tracks);
        EXPECT_EQ(w.list.clears, 1);
        EXPECT_EQ(w.list.rows, RebuiltChart(w.state));
    }
}

TEST(ChartView, PeriodChangeOnTheAlbumChart) {
    Window w;
    w.Click(ChartButton::Albums);
    w.list.Forget();
    // A press is enough, as period buttons act before the release.
    ViewChange change = PressChartButton(w.state, w.view, ChartButton::AllTime, w.list);
    EXPECT_EQ(change.build, ChartBuild::AlbumChart);
    EXPECT_EQ(w.view.columns, AlbumColumns());
    EXPECT_EQ(w.state.CurrentChartKind, ChartKind::Albums);
    EXPECT_EQ(w.state.CurrentChartPeriod, ChartPeriod::AllTime);
    EXPECT_EQ(w.list.clears, 2);  // the button's clear, then the group fill's
    EXPECT_EQ(w.list.rows, RebuiltChart(w.state));
}

struct HeaderCase {
    ChartButton showing;  // kind button clicked first (Tracks: none)
    const char* caption;
    ChartKind kind;       // kind after the click
    Columns columns;      // columns after the click
    ChartBuild build;
};

const char* ShowingName(const HeaderCase& c) {
    // Indexed by the button's number, so it works only for the three kind buttons, which come
    // first in ChartButton. A period button would read past the end.
    static const char* const kShowing[] = {"Tracks", "Artists", "Albums"};
    return kShowing[static_cast<int>(c.showing)];
}

// "TracksClicksArtist": the chart on show, then the caption's letters.
std::string HeaderCaseName(const ::testing::TestParamInfo<HeaderCase>& info) {
    // GoogleTest accepts only letters, digits and underscores in a case name, so spaces and dashes
    // are dropped: "Album - Artist" on the albums chart becomes AlbumsClicksAlbumArtist.
    std::string name = std::string(ShowingName(info.param)) + "Clicks";
    for (const char* c = info.param.caption; *c; ++c) {
        // The cast is needed because isalnum is undefined for a negative char.
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
}

// A case prints as what is clicked on which chart.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << ShowingName(c) << ", click on \"" << c.caption << "\""; }

class HeaderClick : public ::testing::TestWithParam<HeaderCase> {};

// Where the column with this caption stands on show; past the last column
// when none has it (a click there does nothing).
int ColumnCaptioned(const ChartView& view, const std::string& caption) {
    // The bound is tested before the column is read, so a missing caption ends at the size.
    // "Album" on the artists chart gives 3, just past Pos, Artist and Pld.
    int at = 0;
    while (at < static_cast<int>(view.columns.size()) && view.columns[static_cast<size_t>(at)].caption != caption) ++at;
    return at;
}

// Only Artist and Album on the tracks chart and Pos on a group chart switch anything. The
// lower-case "artist" matches no caption, so it becomes a click past the last column. The cases
// returning to tracks expect Pld at 32, not 28.
INSTANTIATE_TEST_SUITE_P(
    Captions, HeaderClick,
    ::testing::Values(
        HeaderCase{ChartButton::Tracks, "Pos", ChartKind::Tracks, TrackColumns(28), ChartBuild::None},
        HeaderCase{ChartButton::Tracks, "Title", ChartKind::Tracks, TrackColumns(28), ChartBuild::None},
        HeaderCase{ChartButton::Tracks, "Pld", ChartKind::Tracks, TrackColumns(28), ChartBuild::None},
        HeaderCase{ChartButton::Tracks, "Artist", ChartKind::Artists, ArtistColumns(), ChartBuild::ArtistChart},
        HeaderCase{ChartButton::Tracks, "Album", ChartKind::Albums, AlbumColumns(), ChartBuild::AlbumChart},
        HeaderCase{ChartButton::Tracks, "artist", ChartKind::Tracks, TrackColumns(28), ChartBuild::None},
        HeaderCase{ChartButton::Artists, "Pos", ChartKind::Tracks, TrackColumns(32), ChartBuild::Refresh},
        HeaderCase{ChartButton::Artists, "Artist", ChartKind::Artists, ArtistColumns(), ChartBuild::None},
        HeaderCase{ChartButton::Artists, "Pld", ChartKind::Artists, ArtistColumns(), ChartBuild::None},
        HeaderCase{ChartButton::Artists, "Album", ChartKind::Artists, ArtistColumns(), ChartBuild::None},
        HeaderCase{ChartButton::Albums, "Pos", ChartKind::Tracks, TrackColumns(32), ChartBuild::Refresh},
        HeaderCase{ChartButton::Albums, "Album - Artist", ChartKind::Albums, AlbumColumns(), ChartBuild::None},
        HeaderCase{ChartButton::Albums, "Pld", ChartKind::Albums, AlbumColumns(), ChartBuild::None},
        HeaderCase{ChartButton::Albums, "Artist", ChartKind::Albums, AlbumColumns(), ChartBuild::None}),
    HeaderCaseName);

TEST_P(HeaderClick, SwitchesOnlyBetweenTracksAndGroups) {
    const HeaderCase& c = GetParam();
    Window w;
    // The track set as the tracks button leaves it, for comparable widths.
    if (c.showing != ChartButton::Tracks) {
        w.Click(c.showing);
    } else {
        // Going to artists and back replaces the designed Artist width of 101 with 100, without
        // which TrackColumns(28) could not match.
        w.Click(ChartButton::Artists);
        w.Click(ChartButton::Tracks);
    }
    // Moves off the starting week, so a header click that reset the period would be noticed.
    PressChartButton(w.state, w.view, ChartButton::Month, w.list);
    ReleaseChartButton(w.state, w.view, ChartButton::Month, w.list);
    w.list.Forget();
    // Taken after the release, so no button is down in it and the click must not press one.
    const ChartView before = w.view;

    ViewChange change = ClickColumnHeader(w.state, w.view, ColumnCaptioned(w.view, c.caption), w.list);
    EXPECT_EQ(change.build, c.build);
    EXPECT_EQ(w.state.CurrentChartKind, c.kind);
    EXPECT_EQ(w.state.CurrentChartPeriod, ChartPeriod::Month);  // never changes here
    EXPECT_EQ(w.view.columns, c.columns);
    EXPECT_EQ(w.view.kindIndicator, c.kind);   // the indicators follow the kind
    EXPECT_EQ(w.view.periodIndicator, ChartPeriod::Month);
    EXPECT_EQ(w.view.pressed, before.pressed);
    if (c.build == ChartBuild::None) {
        // A click that switches nothing must report nothing at all, not merely skip the build.
        EXPECT_EQ(change, ViewChange{});
        EXPECT_TRUE(w.list.events.empty());
    } else {
        EXPECT_EQ(w.list.clears, 1);
        EXPECT_EQ(w.list.rows, RebuiltChart(w.state));  // chart order, never sorted by the column
    }
}

TEST(ChartView, AClickOutsideTheColumnsDoesNothing) {
    Window w;
    w.Click(ChartButton::Artists);
    w.list.Forget();
    const ChartView before = w.view;
    // One before the first column, one just past the last (3 on the artists chart) and one far
    // outside.
    for (int column : {-1, static_cast<int>(before.columns.size()), 1000}) {
        EXPECT_EQ(ClickColumnHeader(w.state, w.view, column, w.list), ViewChange{}) << column;
    }
    EXPECT_EQ(w.state.CurrentChartKind, ChartKind::Artists);
    EXPECT_EQ(w.view.columns, before.columns);
    EXPECT_TRUE(w.list.events.empty());
}

TEST(ChartView, AnyEventSequenceKeepsTheViewInStepWithTheChart) {
    // The fixed seed makes a failing step reproducible with the same standard library.
    std::mt19937 rng(7);
    Window w;
    // The test's own record of the Pld width: 28 after a switch by button, 32 after one by header.
    // It matters only on the tracks chart, as the group charts have one fixed width.
    int pldWidth = 28;
    bool pressedFirst[kChartButtonCount] = {};
    for (int step = 0; step < 2000; ++step) {
        // Of the ten values 0 to 3 press, 4 to 7 release and 8 or 9 click a header. Press and
        // release are drawn independently, so releases without a press and several buttons held at
        // once occur too.
        const int what = std::uniform_int_distribution<int>(0, 9)(rng);
        const auto button = static_cast<ChartButton>(std::uniform_int_distribution<int>(0, 5)(rng));
        if (what < 4) {
            PressChartButton(w.state, w.view, button, w.list);
            pressedFirst[static_cast<int>(button)] = true;
        } else if (what < 8) {
            bool wasKind = button == ChartButton::Tracks || button == ChartButton::Artists ||
                           button == ChartButton::Albums;
            const ChartKind before = w.state.CurrentChartKind;
            ReleaseChartButton(w.state, w.view, button, w.list);
            // Set only if the kind really changed: releasing the button of the kind on show must
            // leave the width as it was.
            if (wasKind && before != w.state.CurrentChartKind) pldWidth = 28;
            pressedFirst[static_cast<int>(button)] = false;
        } else {
            const int column = std::uniform_int_distribution<int>(0, static_cast<int>(w.view.columns.size()) - 1)(rng);
            const ChartKind before = w.state.CurrentChartKind;
            ClickColumnHeader(w.state, w.view, column, w.list);
            // For example, a header click to artists sets 32, and a later release of the tracks
            // button sets 28 before the tracks are shown again.
            if (before != w.state.CurrentChartKind) pldWidth = 32;
        }
        const ChartKind kind = w.state.CurrentChartKind;
        const Columns expected = kind == ChartKind::Tracks    ? TrackColumns(pldWidth)
                                 : kind == ChartKind::Artists ? ArtistColumns()
                                                          : AlbumColumns();
        // Leaves out the tracks chart with its designed width of 101, which TrackColumns does not
        // produce. Once the kind has changed, the width is 100 and the comparison applies.
        if (step > 0 && !(kind == ChartKind::Tracks && w.view.columns.at(1).width == 101)) {
            ASSERT_EQ(w.view.columns, expected) << "step " << step;
        }
        ASSERT_EQ(w.view.kindIndicator, kind);
        ASSERT_EQ(w.view.periodIndicator, w.state.CurrentChartPeriod);
        for (int b = 0; b < kChartButtonCount; ++b) ASSERT_EQ(w.view.pressed[b], pressedFirst[b]);
        // Checked after every step, including those that change nothing, so the first event that
        // lets the list drift from the state is the one reported.
        ASSERT_EQ(w.list.rows, RebuiltChart(w.state)) << "step " << step;
        ASSERT_TRUE(w.list.misuse.empty());
    }
}

struct ButtonCase {
    const char* name;
    MouseButton button;
    bool works;
};

class ChartControlButtons : public ::testing::TestWithParam<ButtonCase> {};

// Three mouse buttons work the chart's controls alike; the rest, grouped as Other, must not.
TEST_P(ChartControlButtons, LeftMiddleAndRightWorkThem) {
    EXPECT_EQ(WorksChartControls(GetParam().button), GetParam().works);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ChartControlButtons,
                         ::testing::Values(ButtonCase{"Left", MouseButton::Left, true},
                                           ButtonCase{"Middle", MouseButton::Middle, true},
                                           ButtonCase{"Right", MouseButton::Right, true},
                                           ButtonCase{"BackOrForward", MouseButton::Other, false}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

}  // namespace
}  // namespace spintallies
