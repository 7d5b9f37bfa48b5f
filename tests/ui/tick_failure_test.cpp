/*
 * Checks when a failure that recurs on each tick of the player is shown to the user: once, and
 * again only after something has been saved. The first tests feed TickFailureToShow scripted ticks
 * and compare what it returns. The later ones run PlayerTick with a simulated clock, a scripted
 * player and a file system whose writes can be made to fail. There a TickFailureReport carries the
 * state from tick to tick, and both a saved play and saved options reset it.
 */
#include "ui/model/tick_failure.h"

#include <gtest/gtest.h>

#include "app/options.h"
#include "app/player_tick.h"
#include "app/startup.h"
#include "stats/statistics_file.h"
#include "support/flaky_files.h"
#include "support/recording_chart_list.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"
#include "ui/model/apply_outcome.h"

namespace spintallies {
namespace {

using Shown = std::optional<std::string>;

int32_t PlaysIn(const SongTable& table) {
    int32_t plays = 0;
    for (const SongRow& row : table.rows) plays += row.TotalPlays;
    return plays;
}

// One step of a script: what the tick reports, and what the window should show for it.
struct Tick {
    Shown failure;
    bool saved = false;
    bool savedOutside = false;  // Apply wrote prefs.dat before this tick
    Shown expected;
};

struct Case {
    const char* name;
    std::vector<Tick> ticks;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TickFailureTest : public ::testing::TestWithParam<Case> {};

TEST_P(TickFailureTest, ShowsOnceUntilASave) {
    // One report lasts through the whole script, so the order of the ticks matters.
    TickFailureReport report;
    int i = 0;
    for (const Tick& t : GetParam().ticks) {
        // An outside save is noted before the tick is judged, since it has to make that very
        // tick's failure visible again.
        if (t.savedOutside) NoteSaveSucceeded(report);
        EXPECT_EQ(TickFailureToShow(report, t.failure, t.saved), t.expected) << "tick " << i;
        ++i;
    }
}

const Shown a = std::string("local.dat: cannot be written"), b = std::string("statistics full");

// What counts is whether a failure was shown since the last save, not its text: b stays hidden
// after a. A tick without failure or save changes nothing, so b is still hidden after a quiet one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TickFailureTest,
    ::testing::Values(
        Case{"quiet_ticks", {{{}, false, false, {}}, {{}, true, false, {}}}},
        Case{"shown_once_while_it_lasts", {{a, false, false, a}, {a, false, false, {}}, {a, false, false, {}}}},
        Case{"another_failure_is_not_shown_either", {{a, false, false, a}, {b, false, false, {}}}},
        Case{"again_after_a_recorded_play", {{a, false, false, a}, {{}, true, false, {}}, {a, false, false, a}}},
        Case{"again_after_prefs_saved", {{a, false, false, a}, {a, false, true, a}, {a, false, false, {}}}},
        Case{"quiet_tick_does_not_reset", {{a, false, false, a}, {{}, false, false, {}}, {b, false, false, {}}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The program ticking as a window runs it: every tick's failure goes through
// the window's rule, which counts what it shows.
struct TickingWindow {
    testing::TempFolder folder;
    testing::FlakyFileSystem files;
    testing::SimClock clock;
    AppState state;
    // The player is built on the clock, so clock has to be declared before it.
    testing::ScriptedPlayer player{clock};
    testing::RecordingChartList list;
    TickFailureReport report;
    int shown = 0;
    int reported = 0;

    TickingWindow() {
        clock.Set(46004, 12 * 3600.0);
        LoadProgramData(state, folder.path, clock, files);
        state.settings.Counting = TagRule::AnySong;
        player.SetPlaylist({{"Band - Song", 240, ""}, {"Other Band - Other Song", 180, ""}});
        player.Play();
        // The first tick runs before a test can set failWrites, so the forced failures begin with
        // the ticks of Run.
        Tick();
    }

    void Tick() {
        const TickResult r = PlayerTick(state, player, clock, files, list);
        std::optional<std::string> failure;
        if (r.Error) {
            failure = r.Error->what();
            ++reported;
        }
        // This is called on ticks without a failure too, because r.Saved has to reach the report
        // to reset it.
        if (TickFailureToShow(report, failure, r.Saved)) ++shown;
    }

    // Four ticks a second, each after its step of the clock: 40 seconds make 160 ticks. Adding 0.5
    // rounds to the nearest whole number.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 4 + 0.5); ++i) {
            clock.Advance(0.25);
            Tick();
        }
    }

    // OK in the options dialog, as the windows handle it.
    bool SaveOptions() {
        OptionsInput input{TargetChoice::Seconds, 30, false, "50"};
        const ApplyOutcome outcome = SaveThenApplyOptions(state, input, files);
        // A failed save must not reset the report, or an unsuccessful OK would bring the same
        // message up again.
        if (outcome.saved) NoteSaveSucceeded(report);
        return outcome.saved;
    }
};

TEST(TickFailureWhileTicking, AFailedPlayAndItsRetriesAreShownOnce) {
    TickingWindow w;
    w.files.failWrites = 8;  // two seconds of ticks
    w.Run(40);
    // The waiting play is tried once per tick, so 8 failing writes take 8 ticks of 0.25 seconds.
    // The next try succeeds, and the file holds the play once despite the retries.
    EXPECT_EQ(w.reported, 8);
    EXPECT_EQ(w.shown, 1);
    EXPECT_EQ(PlaysIn(ParseStatistics(w.folder.Read("local.dat"))), 1);
}

TEST(TickFailureWhileTicking, ShownOnceUntilLocalDatIsSavedThenAgain) {
    TickingWindow w;
    // Far more than the 320 ticks of the two runs, so no write gets through until the test allows
    // it.
    w.files.failWrites = 1000000;
    w.Run(40);
    w.player.Next();
    w.Run(40);
    EXPECT_GT(w.reported, 1);
    EXPECT_EQ(w.shown, 1);

    w.files.failWrites = 0;
    w.Run(1);  // the two plays are written
    EXPECT_EQ(PlaysIn(ParseStatistics(w.folder.Read("local.dat"))), 2);
    // The successful save shows nothing itself; it only lets the next failure be shown.
    EXPECT_EQ(w.shown, 1);

    w.files.failWrites = 1000000;
    w.player.Next();
    w.Run(40);
    EXPECT_EQ(w.shown, 2);
}

TEST(TickFailureWhileTicking, ShownAgainAfterPrefsDatIsSaved) {
    TickingWindow w;
    w.files.failWrites = 1000000;
    w.Run(40);
    EXPECT_EQ(w.shown, 1);
    EXPECT_FALSE(w.SaveOptions());  // prefs.dat cannot be written either
    w.Run(2);
    EXPECT_EQ(w.shown, 1);

    w.files.failWrites = 0;
    // No tick runs between allowing writes and forbidding them again. The play is therefore still
    // unsaved, and only the saved options can have reset the report.
    ASSERT_TRUE(w.SaveOptions());
    w.files.failWrites = 1000000;
    w.Run(1);  // the play still waiting fails again: told again
    EXPECT_EQ(w.shown, 2);
    w.Run(2);
    EXPECT_EQ(w.shown, 2);
}

}  // namespace
}  // namespace spintallies
