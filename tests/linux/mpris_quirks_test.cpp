// Counting plays from players with the quirks of real ones, played by the
// project's test MPRIS player: a position that never moves or is never told,
// no track id, no file address, every signal twice, a second bus name, repeat
// one, a player that never answers, and web browsers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/clock.h"
#include "core/file_io.h"
#include "app/startup.h"
#include "linux/mpv_player.h"
#include "player/mpris/mpris_link.h"
#include "app/player_tick.h"
#include "support/recording_chart_list.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::Pump;
using testing::RecordingChartList;
using testing::TempFolder;
using testing::TestPlayer;
using testing::WaitFor;

class MprisQuirks : public ::testing::Test {
protected:
    void SetUp() override {
        LoadProgramData(state, folder.path, clock, files);
        state.settings.Unit = TargetUnit::Seconds;
        state.settings.Target = 2;
        state.settings.Counting = TagRule::AnySong;
    }

    // Runs the 250 ms tick for `seconds`; the plays recorded. Keeps the longest tick.
    int TickFor(double seconds) {
        int recorded = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const auto start = std::chrono::steady_clock::now();
            const TickResult r = PlayerTick(state, link, clock, files, list);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (!r.PlayHandled) longestTickMs = std::max(longestTickMs, ms);  // recording flushes local.dat
            EXPECT_FALSE(r.Error.has_value());
            present = r.PlayerPresent;
            if (r.PlayRecorded) ++recorded;
            Pump(250);
        }
        return recorded;
    }

    // Ticks until `plays` plays are recorded or `seconds` have passed; the plays
    // recorded. The deadline is generous: a loaded machine finds the player late.
    int TickUntilPlays(int plays, double seconds) {
        int recorded = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (recorded < plays && std::chrono::steady_clock::now() < end) recorded += TickFor(0.25);
        return recorded;
    }

    int32_t Plays(const std::string& artist, const std::string& title) const {
        for (const SongRow& row : state.store.table.rows) {
            if (row.Artist == artist && row.Title == title) return row.TotalPlays;
        }
        return 0;
    }

    TempFolder folder;
    AppState state;
    SystemClock clock;
    DiskFileSystem files;
    MprisLink link;
    RecordingChartList list;
    bool present = false;
    double longestTickMs = 0;
};

TEST_F(MprisQuirks, PositionAlways0_ThreeSongsOf7SecondsWith3SecondTargetCountOnceEach) {
    state.settings.Target = 3;
    TestPlayer player({"--position", "frozen"}, {"Band|One|7", "Band|Two|7", "Band|Three|7"});
    ASSERT_TRUE(player.Started());
    EXPECT_EQ(TickUntilPlays(3, 40), 3);
    EXPECT_EQ(TickFor(2), 0);
    EXPECT_EQ(Plays("Band", "One"), 1);
    EXPECT_EQ(Plays("Band", "Two"), 1);
    EXPECT_EQ(Plays("Band", "Three"), 1);
}

struct QuirkCase {
    const char* name;
    std::vector<std::string> options;
};

class PlayerQuirks : public MprisQuirks, public ::testing::WithParamInterface<QuirkCase> {};

// Three songs of 4 seconds played through, target 2 seconds: each counts once.
TEST_P(PlayerQuirks, EverySongCountsOnce) {
    TestPlayer player(GetParam().options, {"Band|One|4", "Band|Two|4", "Band|Three|4"});
    ASSERT_TRUE(player.Started());
    EXPECT_EQ(TickUntilPlays(3, 30), 3);
    EXPECT_EQ(TickFor(2.5), 0);  // the last song ends, nothing more
    EXPECT_EQ(Plays("Band", "One"), 1);
    EXPECT_EQ(Plays("Band", "Two"), 1);
    EXPECT_EQ(Plays("Band", "Three"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    TestPlayer, PlayerQuirks,
    ::testing::Values(QuirkCase{"AsTheRulesSay", {}},
                      QuirkCase{"NoPositionNoTrackIdNoUrl", {"--position", "none", "--no-trackid", "--no-url"}},
                      QuirkCase{"PositionStuckAt12s", {"--position", "frozen=12000"}},
                      QuirkCase{"EverySignalTwice", {"--duplicate-signals"}},
                      QuirkCase{"EverySignalTwiceNoTrackId", {"--duplicate-signals", "--no-trackid"}},
                      QuirkCase{"TwoBusNames", {"--second-name", "spintallies_test_second"}}),
    [](const ::testing::TestParamInfo<QuirkCase>& info) { return std::string(info.param.name); });

// A stream has no file to read tags from; the names the player reports count
// as tags (only tagged songs are counted here), album included.
TEST_F(MprisQuirks, StreamCountsFromThePlayersNames) {
    state.settings.Counting = TagRule::OnlyTagged;
    TestPlayer player({}, {"Radio Band|Radio Song|30|http://127.0.0.1:9/stream|Radio Album"});
    ASSERT_TRUE(player.Started());
    EXPECT_EQ(TickUntilPlays(1, 20), 1);
    EXPECT_EQ(TickFor(1.5), 0);
    EXPECT_EQ(Plays("Radio Band", "Radio Song"), 1);
    ASSERT_EQ(state.store.table.rows.size(), 1u);
    EXPECT_EQ(state.store.table.rows[0].Album, "Radio Album");
    EXPECT_EQ(state.tagSource, TagSource::Player);
}

TEST_F(MprisQuirks, RepeatOneCountsEveryRound) {
    // Repeat is told by a Seeked to 0 only; the position is always 0 besides.
    TestPlayer player({"--repeat-one", "--position", "frozen", "--duplicate-signals"}, {"Band|Again|4"});
    ASSERT_TRUE(player.Started());
    EXPECT_EQ(TickUntilPlays(2, 20), 2);  // counted at about 2 s and 6 s
    EXPECT_EQ(Plays("Band", "Again"), 2);
}

TEST_F(MprisQuirks, RestartAfterTheCountCountsAgain) {
    TestPlayer player({"--position", "frozen"}, {"Band|Long|60"});
    ASSERT_TRUE(player.Started());
    EXPECT_EQ(TickUntilPlays(1, 20), 1);
    player.Command("restart");
    EXPECT_EQ(TickUntilPlays(1, 20), 1);
    player.Command("seek 30000");  // within the song: no new play
    EXPECT_EQ(TickFor(3), 0);
    EXPECT_EQ(Plays("Band", "Long"), 2);
}

TEST_F(MprisQuirks, PauseIsHeldBackWithoutAnyPosition) {
    state.settings.Target = 3;
    TestPlayer player({"--position", "none"}, {"Band|Paused|60"});
    ASSERT_TRUE(player.Started());
    EXPECT_EQ(TickFor(1.5), 0);
    player.Command("pause");
    EXPECT_EQ(TickFor(3), 0);
    player.Command("play");
    EXPECT_EQ(TickUntilPlays(1, 20), 1);
}

TEST_F(MprisQuirks, TwoBusNamesOfOneConnectionAreOnePlayer) {
    TestPlayer player({"--second-name", "spintallies_test_second"}, {"Band|One|30"});
    ASSERT_TRUE(player.Started());
    MprisLink fresh;  // learns of the player from the names already on the bus
    ASSERT_TRUE(WaitFor(3, [&] { return fresh.IsPlayerRunning(); }));
    const std::vector<SeenPlayer> seen = fresh.SeenPlayers();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].key, "spintallies_test");
    EXPECT_EQ(seen[0].shownName, "SpinTallies Test Player");
    EXPECT_EQ(fresh.FollowedPlayer(), QStringLiteral("org.mpris.MediaPlayer2.spintallies_test"));
}

TEST_F(MprisQuirks, HungPlayerHoldsNoTickUp) {
    // It keeps its name on the bus and never answers; it sorts first.
    TestPlayer hung({"--name", "aaa_hung", "--hang"}, {"Hung|Song|60"});
    ASSERT_TRUE(hung.Started());
    TestPlayer player({}, {"Band|Fine|30"});
    ASSERT_TRUE(player.Started());
    EXPECT_EQ(TickUntilPlays(1, 20), 1);
    EXPECT_EQ(link.FollowedPlayer(), QStringLiteral("org.mpris.MediaPlayer2.spintallies_test"));
    // A player that hangs while it is followed keeps what it last said.
    player.Command("hang");
    player.Command("next");
    EXPECT_EQ(TickFor(1), 0);
    EXPECT_TRUE(present);
    RecordProperty("longest_tick_ms", std::to_string(longestTickMs));
    std::printf("longest tick (without a recording) with a hung player on the bus: %.3f ms\n", longestTickMs);
}

TEST_F(MprisQuirks, WebBrowsersDoNotCountUnlessChosen) {
    TestPlayer browser({"--name", "firefox.instance_1_42", "--identity", "Mozilla Firefox", "--desktop-entry",
                        "firefox"},
                       {"Video|Clip|60"});
    ASSERT_TRUE(browser.Started());
    EXPECT_EQ(TickFor(3), 0);
    EXPECT_FALSE(present);
    ASSERT_TRUE(WaitFor(2, [&] { return !link.SeenPlayers().empty(); }));
    const std::vector<SeenPlayer> seen = link.SeenPlayers();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].key, "firefox");
    EXPECT_EQ(seen[0].shownName, "Mozilla Firefox");
    EXPECT_TRUE(seen[0].isBrowser);
    // Chosen on the Players page: it counts.
    link.SetChoices({{{"firefox", "Mozilla Firefox", true}}});
    EXPECT_EQ(TickUntilPlays(1, 20), 1);
    EXPECT_TRUE(present);
    EXPECT_EQ(Plays("Video", "Clip"), 1);
}

TEST_F(MprisQuirks, PlayerLeftOutByChoiceIsNotFollowed) {
    link.SetChoices({{{"spintallies_test", "", false}}});
    TestPlayer player({}, {"Band|Skipped|30"});
    ASSERT_TRUE(player.Started());
    TestPlayer other({"--name", "other"}, {"Band|Counted|30"});
    ASSERT_TRUE(other.Started());
    EXPECT_EQ(TickUntilPlays(1, 20), 1);
    EXPECT_EQ(TickFor(1), 0);
    EXPECT_EQ(Plays("Band", "Counted"), 1);
    EXPECT_EQ(Plays("Band", "Skipped"), 0);
}

}  // namespace
}  // namespace spintallies
