#include "app/player_tick.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "app/startup.h"
#include "app/options.h"
#include "player/play_clock.h"
#include "stats/journal_file.h"
#include "stats/journal_write.h"
#include "stats/record_play.h"
#include "stats/memory_files.h"
#include "stats/statistics_file.h"
#include "support/flaky_files.h"
#include "support/recording_chart_list.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::FlakyFileSystem;
using testing::RecordingChartList;
using testing::ScriptedPlayer;
using testing::ScriptedSong;
using testing::SimClock;
using testing::TempFolder;

constexpr double kTick = 0.25;
constexpr double kNoon = 12 * 3600.0;

int32_t PlaysIn(const SongTable& table) {
    int32_t plays = 0;
    for (const SongRow& row : table.rows) plays += row.TotalPlays;
    return plays;
}

std::string Field(const std::string& text, size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, '\0');
    return out;
}

// An audio file ending in a 128-byte ID3v1 tag.
std::string Id3v1File(const std::string& artist, const std::string& title,
                      const std::string& album) {
    std::string bytes(400, '\x55');  // stands for the audio frames
    bytes += "TAG" + Field(title, 30) + Field(artist, 30) + Field(album, 30) + "2001" +
             std::string(30, '\0') + std::string(1, '\x0C');
    return bytes;
}

// An audio file that starts with an ID3v2.3 tag holding Latin-1 text frames.
std::string Id3v2File(const std::string& artist, const std::string& title,
                      const std::string& album) {
    auto frame = [](const std::string& id, const std::string& text) {
        const std::string data = std::string(1, '\0') + text;  // encoding byte 0
        return id + std::string(3, '\0') + std::string(1, static_cast<char>(data.size())) +
               std::string(2, '\0') + data;
    };
    const std::string body = frame("TIT2", title) + frame("TPE1", artist) + frame("TALB", album);
    std::string header = "ID3";
    header += '\x03';
    header += '\0';
    header += '\0';
    header += std::string(3, '\0') + std::string(1, static_cast<char>(body.size()));  // synchsafe
    return header + body + std::string(400, '\x55');
}

class PlayerTickTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.Set(46004, kNoon);
        LoadProgramData(state, folder.path, clock, files);
        state.settings.Counting = TagRule::AnySong;  // most cases count untagged songs too
        player.SetPlaylist({{"Band - Song", 240, ""}, {"Other Band - Other Song", 180, ""}});
    }

    TickResult Tick() { return PlayerTick(state, player, clock, files, list); }

    // Lets `seconds` pass tick by tick (a tick at every 250 ms, the first one
    // 250 ms from now). Returns the seconds from now at which the first play
    // was handled, or -1.
    double Run(double seconds) {
        double handledAt = -1;
        const int ticks = static_cast<int>(seconds / kTick + 0.5);
        for (int i = 1; i <= ticks; ++i) {
            clock.Advance(kTick);
            const TickResult r = Tick();
            results.push_back(r);
            if (r.PlayHandled && handledAt < 0) handledAt = i * kTick;
        }
        return handledAt;
    }

    // The table as local.dat holds it now.
    SongTable OnDisk() const { return ParseStatistics(folder.Read("local.dat")); }

    int32_t PlaysOnDisk(const std::string& artist, const std::string& title) const {
        if (!folder.Has("local.dat")) return 0;
        for (const SongRow& row : OnDisk().rows) {
            if (row.Artist == artist && row.Title == title) return row.TotalPlays;
        }
        return 0;
    }

    int HandledCount() const {
        int n = 0;
        for (const TickResult& r : results) n += r.PlayHandled ? 1 : 0;
        return n;
    }

    TempFolder folder;
    DiskFileSystem files;
    SimClock clock;
    ScriptedPlayer player{clock};
    RecordingChartList list;
    AppState state;
    std::vector<TickResult> results;
};

TEST_F(PlayerTickTest, ThirtySecondTargetCountsAtTheTickThatReachesIt) {
    player.Play();
    EXPECT_TRUE(Tick().PlayerPresent);  // the play begins at this tick, at 12:00:00
    EXPECT_EQ(Run(29.75), -1);
    ASSERT_TRUE(Run(kTick) > 0);  // 30 s after the start: no later than one tick
    EXPECT_TRUE(results.back().PlayRecorded);
    EXPECT_FALSE(results.back().Error);
    EXPECT_EQ(state.detector.PlayLogged, 1);
    EXPECT_EQ(state.nowPlaying.Artist, "Band");
    EXPECT_EQ(state.nowPlaying.Title, "Song");
    EXPECT_EQ(state.tagSource, TagSource::WindowTitle);
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 1);
    EXPECT_GE(list.clears, 1);  // the chart on show was rebuilt

    // Counted once only, however long the song goes on.
    EXPECT_EQ(Run(120), -1);
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 1);
}

// The stretch start is the clock at the (last) tick that saw the song below
// 500 ms, to the nearest second and then moved one second later when odd, so
// when the play counts depends on where in the second that tick came.
struct StartCase {
    const char* name;
    double startOffset;  // seconds after 12:00:00 of the one tick below 500 ms
    int64_t stretchStart;  // seconds after 12:00:00
    double countsAfter;  // seconds from that tick to the counting tick
};

// A case prints as its name.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StretchStartRounding : public PlayerTickTest,
                             public ::testing::WithParamInterface<StartCase> {};

TEST_P(StretchStartRounding, DecidesWhenThePlayCounts) {
    clock.Set(46004, kNoon + GetParam().startOffset - 0.3);
    player.Play();
    clock.Advance(0.3);  // 300 ms into the song; the next tick sees 550 ms
    Tick();
    EXPECT_EQ(state.detector.StretchStart - 46004LL * 86400, 43200 + GetParam().stretchStart);
    EXPECT_DOUBLE_EQ(Run(40), GetParam().countsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StretchStartRounding,
    ::testing::Values(StartCase{"EvenSecond", 0.0, 0, 30.0},
                      StartCase{"RoundsDown", 0.4, 0, 29.75},
                      StartCase{"HalfToEvenBelow", 0.5, 0, 29.5},
                      StartCase{"OddMovesOneLater", 1.0, 2, 31.0},
                      StartCase{"HalfToEvenAbove", 1.5, 2, 30.5},
                      StartCase{"RoundsUpToOddThenLater", 0.6, 2, 31.5}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTickTest, FiveMinutePauseIsLeftOut) {
    player.Play();
    Tick();
    EXPECT_EQ(Run(20), -1);
    player.Pause();
    EXPECT_EQ(Run(300), -1);
    EXPECT_EQ(state.detector.PlayedBefore, 20);
    EXPECT_TRUE(state.detector.PauseSeen);
    EXPECT_EQ(state.detector.LastTitle, "1. Band - Song ");  // " [Paused]" is not a new song
    player.Play();
    EXPECT_DOUBLE_EQ(Run(15), 10.0);
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 1);
}

// The play's line in the journal: it began at noon, played 30 s of its 240
// (the pause left out) when it was counted, five and a half minutes later.
TEST_F(PlayerTickTest, TheJournalTellsWhenThePlayBeganAndHowLongItPlayed) {
    player.Play();
    Tick();
    Run(20);
    player.Pause();
    Run(300);
    player.Play();
    Run(15);
    const JournalContents journal =
        ReadJournal(folder.Read("plays.jsonl"), StampStatisticsOnDisk(folder.File("local.dat"), files));
    ASSERT_EQ(journal.plays.size(), 1u);
    const JournalPlay& play = journal.plays[0];
    EXPECT_EQ(play.listenedAt, UnixSecondsAsUtc(46004, kNoon));
    EXPECT_EQ(play.day, 46004);
    EXPECT_EQ(play.durationMs, 240000);
    ASSERT_TRUE(play.listenedMs);
    EXPECT_GE(*play.listenedMs, 30000);
    EXPECT_LE(*play.listenedMs, 30250);
    EXPECT_EQ(play.artist, "Band");
    EXPECT_EQ(play.title, "Song");
    EXPECT_EQ(play.source, PlaySource::Player);
}

TEST_F(PlayerTickTest, SkippingBeforeTheTargetCountsOnlyTheNextSong) {
    player.Play();
    Tick();
    EXPECT_EQ(Run(20), -1);
    player.Next();
    EXPECT_DOUBLE_EQ(Run(45), 30.0);  // the new song starts from 0
    EXPECT_EQ(state.nowPlaying.Artist, "Other Band");
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 0);
    EXPECT_EQ(PlaysOnDisk("Other Band", "Other Song"), 1);
    EXPECT_EQ(OnDisk().rows.size(), 1u);
}

TEST_F(PlayerTickTest, RestartBelow500MsIsANewPlayThatCountsAgain) {
    player.Play();
    Tick();
    EXPECT_DOUBLE_EQ(Run(60), 30.0);
    player.Restart();
    EXPECT_DOUBLE_EQ(Run(60), 30.0);
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 2);
}

TEST_F(PlayerTickTest, PositionOf500MsIsNoNewStartButOf499Is) {
    player.Play();
    Tick();
    Run(40);
    ASSERT_EQ(state.detector.PlayLogged, 1);
    player.SeekTo(500 - kTick * 1000);  // 500 ms exactly at the next tick
    Run(kTick);
    EXPECT_EQ(state.detector.PlayLogged, 1);
    player.SeekTo(499 - kTick * 1000);
    Run(kTick);
    EXPECT_EQ(state.detector.PlayLogged, 0);
}

TEST_F(PlayerTickTest, SeekingCountsTimePlayedNotThePosition) {
    player.Play();
    Tick();
    EXPECT_EQ(Run(10), -1);
    player.SeekTo(200000);  // far ahead: 200 s into the song
    EXPECT_EQ(Run(19.75), -1);
    player.SeekTo(1000);  // back, but not below 500 ms
    EXPECT_DOUBLE_EQ(Run(5), kTick);
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 1);
}

struct TargetCase {
    const char* name;
    int32_t target;
    TargetUnit unit;
    int32_t length;  // as the player reports it
    int32_t targetSeconds;
    int32_t trackLength;  // as held
};

// A case prints as its name.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class TargetSecondsTest : public PlayerTickTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetSecondsTest, WorksOutTheTargetWhenAPlayBegins) {
    const TargetCase& c = GetParam();
    state.settings.Target = c.target;
    state.settings.Unit = c.unit;
    player.lengthOverride = c.length;
    player.Play();
    Tick();
    EXPECT_EQ(state.detector.TargetSeconds, c.targetSeconds);
    EXPECT_EQ(state.detector.TrackLength, c.trackLength);
    if (c.targetSeconds < 400) {
        EXPECT_EQ(Run(c.targetSeconds - kTick), -1);
        EXPECT_DOUBLE_EQ(Run(1), kTick);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetSecondsTest,
    ::testing::Values(
        TargetCase{"Percent245At30", 30, TargetUnit::Percentage, 245, 74, 245},  // 73.5 to the even 74
        TargetCase{"Percent235At30", 30, TargetUnit::Percentage, 235, 70, 235},  // 70.5 to the even 70
        TargetCase{"Percent0Gives200", 0, TargetUnit::Percentage, 245, 200, 245},
        TargetCase{"Seconds0Gives200", 0, TargetUnit::Seconds, 245, 200, 245},
        TargetCase{"UnknownLengthGives200", 30, TargetUnit::Percentage, 0, 200, 0},
        TargetCase{"NegativeLengthGives200", 30, TargetUnit::Percentage, -1, 200, -1},
        TargetCase{"AnyNonZeroTypeIsSeconds", 45, TargetUnit{7}, 245, 45, 245},
        TargetCase{"LengthBeyond16BitsIsHeld", 100, TargetUnit::Percentage, 40000, 32767, 32767},
        TargetCase{"NegativeLengthBeyond16BitsIsHeld", 30, TargetUnit::Seconds, -70000, 30, -32768}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTickTest, LengthLearnedLaterDoesNotMoveThePercentTarget) {
    state.settings.Target = 30;
    state.settings.Unit = TargetUnit::Percentage;
    player.lengthOverride = 0;
    player.Play();
    Tick();
    Run(1);  // past 500 ms: the play has begun with an unknown length
    player.lengthOverride = 245;
    Run(kTick);
    EXPECT_EQ(state.detector.TrackLength, 245);
    EXPECT_EQ(state.detector.TargetSeconds, 200);
}

TEST_F(PlayerTickTest, PercentTargetSharedWithTheOptionsDialog) {
    EXPECT_EQ(PercentTargetSeconds(245, 30), 74);
    EXPECT_EQ(PercentTargetSeconds(235, 30), 70);
    EXPECT_EQ(PercentTargetSeconds(32767, 32639), 32767);
    EXPECT_EQ(PercentTargetSeconds(-32768, 32639), -32768);
}

struct TagCase {
    const char* name;
    TagRule rule;
    int tag;             // 0 none, 1 ID3v1, 2 ID3v2.3
    bool recorded;
};

// A case prints as its name.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class OnlyTaggedSongs : public PlayerTickTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(OnlyTaggedSongs, DecidesWhatIsRecorded) {
    const TagCase& c = GetParam();
    state.settings.Counting = c.rule;
    std::string bytes(600, '\x55');
    if (c.tag == 1) bytes = Id3v1File("Tag Band", "Tag Song", "Tag Album");
    if (c.tag == 2) bytes = Id3v2File("Tag Band", "Tag Song", "Tag Album");
    folder.Write("song.mp3", bytes);
    player.SetPlaylist({{"Band - Song", 240, folder.File("song.mp3")}});
    player.Play();
    Tick();
    EXPECT_DOUBLE_EQ(Run(35), 30.0);
    EXPECT_EQ(static_cast<int>(state.tagSource), c.tag);
    EXPECT_EQ(state.detector.PlayLogged, 1);  // handled either way
    EXPECT_EQ(results[119].PlayRecorded, c.recorded);
    if (!c.recorded) {
        EXPECT_FALSE(folder.Has("local.dat"));
        EXPECT_EQ(list.clears, 0);
    } else if (c.tag == 0) {
        EXPECT_EQ(PlaysOnDisk("Band", "Song"), 1);
    } else {
        ASSERT_EQ(OnDisk().rows.size(), 1u);
        EXPECT_EQ(OnDisk().rows[0].Artist, "Tag Band");
        EXPECT_EQ(OnDisk().rows[0].Title, "Tag Song");
        EXPECT_EQ(OnDisk().rows[0].Album, "Tag Album");
        EXPECT_EQ(OnDisk().rows[0].TotalPlays, 1);
    }
    // Not looked at again during that play.
    Run(60);
    EXPECT_EQ(player.filePathQueries, 1);
    EXPECT_EQ(HandledCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnlyTaggedSongs,
    ::testing::Values(TagCase{"AllUntagged", TagRule::AnySong, 0, true}, TagCase{"AllTaggedV1", TagRule::AnySong, 1, true},
                      TagCase{"OnlyTaggedUntagged", TagRule::OnlyTagged, 0, false},
                      TagCase{"OnlyTaggedV1", TagRule::OnlyTagged, 1, true}, TagCase{"OnlyTaggedV2", TagRule::OnlyTagged, 2, true},
                      TagCase{"OtherValueUntagged", TagRule{2}, 0, false},
                      TagCase{"OtherValueTagged", TagRule{2}, 2, false}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTickTest, StopThenPlayPast500MsDoesNotCountTheSongAgain) {
    player.Play();
    Tick();
    EXPECT_DOUBLE_EQ(Run(40), 30.0);
    player.Stop();
    Run(10);
    EXPECT_EQ(state.detector.LastTitle, "1. Band - Song ");
    player.Play();
    clock.Advance(0.6);  // the first playing tick comes 600 ms into the song
    Tick();
    EXPECT_EQ(Run(120), -1);
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 1);
}

// How a new play shows: Winamp's rule (a position under 500 ms) or the
// link's own count of new plays; and a player whose position never moves.
struct StartRuleCase {
    const char* name;
    bool countsPlayStarts;
    std::optional<double> frozenPositionMs;
    int32_t plays;  // of two 60-second songs played through, target 30 s
};

class NewPlayRule : public PlayerTickTest, public ::testing::WithParamInterface<StartRuleCase> {};

TEST_P(NewPlayRule, CountsSongsPlayedThrough) {
    const StartRuleCase& c = GetParam();
    player.SetPlaylist({{"Band - Song", 60, ""}, {"Other Band - Other Song", 60, ""}});
    player.countsPlayStarts = c.countsPlayStarts;
    player.positionOverride = c.frozenPositionMs;
    player.Play();
    Tick();
    Run(130);
    EXPECT_EQ(HandledCount(), c.plays);
    EXPECT_EQ(PlaysOnDisk("Band", "Song") + PlaysOnDisk("Other Band", "Other Song"), c.plays);
}

INSTANTIATE_TEST_SUITE_P(
    Links, NewPlayRule,
    ::testing::Values(StartRuleCase{"WinampPositionMoves", false, std::nullopt, 2},
                      // Today's rule for Winamp: a position stuck under 500 ms restarts the play at every tick.
                      StartRuleCase{"WinampPositionAlways0", false, 0.0, 0},
                      StartRuleCase{"WinampPositionAlways90s", false, 90000.0, 2},
                      StartRuleCase{"CountedStartsPositionMoves", true, std::nullopt, 2},
                      StartRuleCase{"CountedStartsPositionAlways0", true, 0.0, 2},
                      StartRuleCase{"CountedStartsPositionAlways90s", true, 90000.0, 2}),
    [](const ::testing::TestParamInfo<StartRuleCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTickTest, CountedStartsWithAStillPosition_RestartCountsAgainSeekDoesNot) {
    player.countsPlayStarts = true;
    player.positionOverride = 0.0;
    player.Play();
    Tick();
    EXPECT_DOUBLE_EQ(Run(40), 30.0);
    player.SeekTo(20000);  // within the song: the play goes on, counted
    EXPECT_EQ(Run(40), -1);
    player.Restart();
    EXPECT_DOUBLE_EQ(Run(40), 30.0);
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 2);
}

TEST_F(PlayerTickTest, CountedStartsSeenWhileStoppedBeginOnePlay) {
    player.countsPlayStarts = true;
    player.Play();
    Tick();
    EXPECT_DOUBLE_EQ(Run(40), 30.0);
    player.Stop();
    Run(5);
    player.Play();
    player.Next();  // two new plays told before the next tick: one play begins
    clock.Advance(0.6);
    Tick();
    EXPECT_EQ(state.detector.PlayLogged, 0);
    EXPECT_NEAR(Run(40), 30.0, 0.5);
    EXPECT_EQ(HandledCount(), 2);
    EXPECT_EQ(PlaysOnDisk("Other Band", "Other Song"), 1);
}

TEST_F(PlayerTickTest, TickCanRestOnlyWhenNothingIsToBeWaitedFor) {
    EXPECT_TRUE(Tick().CanRest);  // stopped
    player.Play();
    EXPECT_FALSE(Tick().CanRest);  // the play runs toward its target
    Run(29.5);
    EXPECT_FALSE(results.back().CanRest);
    Run(0.5);
    EXPECT_TRUE(results.back().PlayHandled);
    EXPECT_TRUE(results.back().CanRest);  // counted: only a change of the player matters now
    player.Pause();
    EXPECT_TRUE(Tick().CanRest);
    player.Quit();
    EXPECT_TRUE(Tick().CanRest);
}

TEST_F(PlayerTickTest, StoppedOrMissingPlayerCountsNothing) {
    Run(60);  // stopped
    player.Play();
    player.Quit();
    const TickResult gone = [&] {
        clock.Advance(kTick);
        return Tick();
    }();
    EXPECT_FALSE(gone.PlayerPresent);
    EXPECT_EQ(state.detector.LastTitle, "");
    EXPECT_EQ(Run(60), -1);
    EXPECT_FALSE(folder.Has("local.dat"));
}

// A player whose window text is nothing but "- Winamp", so its cleaned title is empty.
struct NamelessPlayer : ScriptedPlayer {
    using ScriptedPlayer::ScriptedPlayer;
    std::string GetCleanTitle() override { return ""; }
};

TEST_F(PlayerTickTest, NamelessSongUnderWayAtStartCountsFromTheFirstTick) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused at start" : "playing at start");
        AppState fresh;
        TempFolder own;
        LoadProgramData(fresh, own.path, clock, files);
        fresh.settings.Counting = TagRule::AnySong;
        NamelessPlayer nameless{clock};
        nameless.SetPlaylist({{"Band - Song", 240, ""}});
        nameless.Play();
        nameless.SeekTo(60000);  // well past the start of the song
        if (paused) nameless.Pause();
        auto tick = [&] { return PlayerTick(fresh, nameless, clock, files, list); };
        EXPECT_FALSE(tick().PlayHandled);  // the first tick begins the play
        for (int i = 0; i < 100; ++i) {  // 25 seconds: paused, or short of the target
            clock.Advance(kTick);
            ASSERT_FALSE(tick().PlayHandled) << "tick " << i;
        }
        if (paused) nameless.Play();
        bool handled = false;
        for (int i = 0; i < 4 * 31 && !handled; ++i) {
            clock.Advance(kTick);
            handled = tick().PlayHandled;
        }
        EXPECT_TRUE(handled);
        EXPECT_TRUE(own.Has("local.dat"));
    }
}

TEST_F(PlayerTickTest, PlayerQuittingMidSongCountsNothing) {
    player.Play();
    Tick();
    Run(20);
    player.Quit();
    EXPECT_EQ(Run(30), -1);
    player.Launch();
    EXPECT_EQ(Run(30), -1);  // Winamp is back, stopped
    EXPECT_FALSE(folder.Has("local.dat"));
}

TEST_F(PlayerTickTest, SongEndingMovesToTheNextPlay) {
    player.SetPlaylist({{"Band - Short", 20, ""}, {"Band - Long", 300, ""}});
    player.Play();
    Tick();
    // The short song ends before its target; the next one starts at once.
    EXPECT_DOUBLE_EQ(Run(60), 50.0);
    EXPECT_EQ(PlaysOnDisk("Band", "Short"), 0);
    EXPECT_EQ(PlaysOnDisk("Band", "Long"), 1);
}

TEST_F(PlayerTickTest, PlayAcrossMidnightCountsItsRealTime) {
    clock.Set(46004, 86400 - 16);  // 23:59:44
    player.Play();
    Tick();
    EXPECT_DOUBLE_EQ(Run(40), 30.0);  // at 00:00:14 of the next day
    EXPECT_EQ(clock.today, 46005);
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 1);
}

TEST_F(PlayerTickTest, PauseAcrossMidnightIsLeftOut) {
    clock.Set(46004, 86400 - 20);
    player.Play();
    Tick();
    Run(20);  // 20 s played, up to midnight
    player.Pause();
    EXPECT_EQ(Run(600), -1);
    player.Play();
    EXPECT_DOUBLE_EQ(Run(20), 10.0);
}

TEST_F(PlayerTickTest, FullStatisticsAreReportedOnceAndTickingGoesOn) {
    // The song already holds the most plays local.dat can store.
    SongRow full;
    full.Artist = "Band";
    full.Title = "Song";
    full.TotalPlays = 32639;
    state.store.table.rows.push_back(full);
    player.Play();
    Tick();
    EXPECT_DOUBLE_EQ(Run(40), 30.0);
    const TickResult& refused = results[119];
    ASSERT_TRUE(refused.Error);
    EXPECT_EQ(refused.Error->kind, ErrorKind::Full);
    EXPECT_FALSE(refused.PlayRecorded);
    EXPECT_EQ(state.detector.PlayLogged, 1);
    EXPECT_FALSE(folder.Has("local.dat"));
    int reports = 0;
    for (const TickResult& r : results) reports += r.Error ? 1 : 0;
    EXPECT_EQ(reports, 1);

    // The next song is counted as usual.
    player.Next();
    EXPECT_DOUBLE_EQ(Run(40), 30.0);
    EXPECT_FALSE(results.back().Error);
    EXPECT_EQ(PlaysOnDisk("Other Band", "Other Song"), 1);
}

// The options dialog changes the play in progress between ticks. Switching
// the only-tagged setting off never counts a play that was already counted.
TEST_F(PlayerTickTest, SwitchingOnlyTaggedOffDoesNotCountARecordedPlayAgain) {
    state.settings.Counting = TagRule::OnlyTagged;
    folder.Write("song.mp3", Id3v1File("Tag Band", "Tag Song", ""));
    player.SetPlaylist({{"Band - Song", 240, folder.File("song.mp3")}});
    player.Play();
    Tick();
    EXPECT_DOUBLE_EQ(Run(40), 30.0);
    EXPECT_EQ(PlaysOnDisk("Tag Band", "Tag Song"), 1);
    ApplyOptionsToProgram(state, {TargetChoice::Seconds, 30, false, "50"});
    EXPECT_EQ(Run(60), -1);
    EXPECT_EQ(PlaysOnDisk("Tag Band", "Tag Song"), 1);
    EXPECT_EQ(PlaysIn(state.store.table), 1);
}

// ... but a play it passed over (no tag) counts at the next tick.
TEST_F(PlayerTickTest, SwitchingOnlyTaggedOffCountsAPlayThatWasPassedOver) {
    state.settings.Counting = TagRule::OnlyTagged;
    player.Play();
    Tick();
    EXPECT_DOUBLE_EQ(Run(40), 30.0);
    EXPECT_FALSE(folder.Has("local.dat"));
    ApplyOptionsToProgram(state, {TargetChoice::Seconds, 30, false, "50"});
    EXPECT_DOUBLE_EQ(Run(1), kTick);  // at the next tick
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 1);
    EXPECT_EQ(Run(60), -1);
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 1);
}

// Another writer (the command line) adds plays while the program runs: the
// program shows them within a few seconds, and its next play keeps them.
TEST_F(PlayerTickTest, AnotherWritersPlaysAreShownAndKept) {
    player.Play();
    Tick();
    EXPECT_DOUBLE_EQ(Run(40), 30.0);
    {
        FileLock lock = files.Lock(folder.File("local.dat"), std::chrono::milliseconds(0));
        SongTable table;
        Periods periods;
        LoadOrStartStatistics(table, periods, folder.File("local.dat"), clock.Today(), files);
        for (int i = 0; i < 100; ++i) AddPlayToTable(table, periods, NowPlaying{"Imported", "Tune", ""}, clock.Today());
        SaveStatistics(table, folder.File("local.dat"), files);
    }
    list.rows.clear();
    Run(kTicksBetweenFileChecks * kTick);
    EXPECT_EQ(PlaysIn(state.store.table), 101);
    ASSERT_FALSE(list.rows.empty());  // the chart was rebuilt
    player.Next();
    EXPECT_DOUBLE_EQ(Run(40), 30.0);
    EXPECT_EQ(PlaysIn(OnDisk()), 102);
    EXPECT_EQ(PlaysOnDisk("Imported", "Tune"), 100);
    EXPECT_EQ(PlaysOnDisk("Other Band", "Other Song"), 1);
}

// The counting ticks and the looks for another writer's change read
// local.dat only when its stamp shows a change: once for the other writer's
// change, not again for the play counted after it.
TEST(PlayerTickFileReads, LocalDatIsReadOnlyWhenItChanged) {
    testing::MemoryFileSystem files;
    SimClock clock;
    clock.Set(46004, kNoon);
    AppState state;
    LoadProgramData(state, "prog", clock, files);
    state.settings.Counting = TagRule::AnySong;
    ScriptedPlayer player(clock);
    player.SetPlaylist({{"Band - Song", 240, ""}, {"Other Band - Other Song", 180, ""}, {"Third - Song", 180, ""}});
    RecordingChartList list;
    const std::string path = "prog/local.dat";
    int recorded = 0;
    auto run = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kTick + 0.5); ++i) {
            clock.Advance(kTick);
            recorded += PlayerTick(state, player, clock, files, list).PlayRecorded ? 1 : 0;
        }
    };
    player.Play();
    PlayerTick(state, player, clock, files, list);
    run(40);
    const int readsBefore = files.reads;
    player.Next();
    run(40);
    EXPECT_EQ(recorded, 2);
    EXPECT_EQ(files.reads, readsBefore);

    {
        FileLock lock = files.Lock(path, std::chrono::milliseconds(0));
        SongTable table;
        Periods periods;
        LoadOrStartStatistics(table, periods, path, clock.Today(), files);
        for (int i = 0; i < 100; ++i) AddPlayToTable(table, periods, NowPlaying{"Imported", "Tune", ""}, clock.Today());
        SaveStatistics(table, path, files);
    }
    const int readsAfterImport = files.reads;
    player.Next();
    run(40);
    EXPECT_EQ(recorded, 3);
    EXPECT_EQ(files.reads, readsAfterImport + 1);
    EXPECT_EQ(PlaysIn(ParseStatistics(files.files.at(path))), 103);
}

TEST_F(PlayerTickTest, ALowerTargetFromTheDialogCountsAtTheNextTick) {
    player.Play();
    Tick();
    EXPECT_EQ(Run(15), -1);
    ApplyOptionsToProgram(state, {TargetChoice::Seconds, 10, true, "50"});
    EXPECT_EQ(state.detector.TargetSeconds, 10);
    EXPECT_DOUBLE_EQ(Run(1), kTick);
}

// Every failed write is reported; the windows show it once (ui/model/tick_failure.h).
TEST(PlayerTickWriteFailure, RetriesThePlayAndReportsEveryFailure) {
    TempFolder folder;
    FlakyFileSystem files;
    SimClock clock;
    clock.Set(46004, kNoon);
    AppState state;
    LoadProgramData(state, folder.path, clock, files);
    state.settings.Counting = TagRule::AnySong;
    ScriptedPlayer player(clock);
    player.SetPlaylist({{"Band - Song", 240, ""}});
    RecordingChartList list;
    files.failWrites = 8;  // two seconds of ticks

    player.Play();
    PlayerTick(state, player, clock, files, list);
    int reports = 0;
    int handled = 0;
    for (int i = 0; i < 160; ++i) {
        clock.Advance(kTick);
        const TickResult r = PlayerTick(state, player, clock, files, list);
        if (r.Error) {
            ++reports;
            EXPECT_EQ(r.Error->kind, ErrorKind::Io);
        }
        if (r.NotSaved) {
            EXPECT_FALSE(r.CanRest);  // the retries need the ticks
        }
        handled += r.PlayHandled ? 1 : 0;
    }
    EXPECT_EQ(reports, 8);  // the play, then seven retries
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(files.writes, 10);  // eight appends to the journal failed, then it and local.dat
    EXPECT_EQ(player.filePathQueries, 1);  // identified once
    ASSERT_TRUE(folder.Has("local.dat"));
    const SongTable table = ParseStatistics(folder.Read("local.dat"));
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].TotalPlays, 1);
    EXPECT_EQ(state.store.table.rows[0].TotalPlays, 1);
}

// local.dat unwritable for two songs: both stay counted, every tick that
// fails to write them reports it, the tray is told "not saved"; once the file
// can be written again both land, and a later failure is reported again.
TEST(PlayerTickWriteFailure, PlaysCountedMeanwhileAreKeptAndEveryFailureReported) {
    TempFolder folder;
    FlakyFileSystem files;
    SimClock clock;
    clock.Set(46004, kNoon);
    AppState state;
    LoadProgramData(state, folder.path, clock, files);
    state.settings.Counting = TagRule::AnySong;
    ScriptedPlayer player(clock);
    player.SetPlaylist({{"Band - Song", 240, ""}, {"Other Band - Other Song", 180, ""}});
    RecordingChartList list;
    files.failWrites = 1000000;
    std::vector<TickResult> results;
    auto run = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kTick + 0.5); ++i) {
            clock.Advance(kTick);
            results.push_back(PlayerTick(state, player, clock, files, list));
        }
    };
    // Ticks that reported a failure; every one of them also reports "not saved".
    auto reported = [&] {
        int n = 0;
        for (const TickResult& r : results) {
            n += r.Error ? 1 : 0;
            if (r.Error) {
                EXPECT_TRUE(r.NotSaved);
            }
        }
        return n;
    };
    auto notSaved = [&] {
        int n = 0;
        for (const TickResult& r : results) n += r.NotSaved ? 1 : 0;
        return n;
    };
    player.Play();
    PlayerTick(state, player, clock, files, list);
    run(40);
    player.Next();
    run(40);
    EXPECT_GT(reported(), 1);
    EXPECT_EQ(reported(), notSaved());  // from the first failure on, every tick
    EXPECT_EQ(results.back().Error->kind, ErrorKind::Io);
    EXPECT_TRUE(results.back().NotSaved);
    EXPECT_EQ(PlaysIn(state.store.table), 2);
    ASSERT_EQ(list.rows.size(), 2u);  // shown while not saved
    EXPECT_FALSE(folder.Has("local.dat"));

    files.failWrites = 0;
    const int before = reported();
    run(1);
    EXPECT_FALSE(results.back().NotSaved);
    EXPECT_EQ(PlaysIn(ParseStatistics(folder.Read("local.dat"))), 2);
    EXPECT_EQ(reported(), before);

    files.failWrites = 1000000;
    player.Next();
    run(40);
    EXPECT_GT(reported(), before);
    EXPECT_TRUE(results.back().Error);
    EXPECT_EQ(PlaysIn(state.store.table), 3);
}

// A player that lets the program's event loop run while it is asked for the
// current file, as a modal wait would: the timer fires meanwhile.
struct ReenteringPlayer : ScriptedPlayer {
    using ScriptedPlayer::ScriptedPlayer;
    std::function<void()> whileAsked;
    std::string GetCurrentFilePath() override {
        if (whileAsked) whileAsked();
        return ScriptedPlayer::GetCurrentFilePath();
    }
};

TEST_F(PlayerTickTest, TickDoesNotStartWhileAnotherRuns) {
    ReenteringPlayer reentering(clock);
    reentering.SetPlaylist({{"Band - Song", 240, ""}});
    std::vector<TickResult> nested;
    reentering.whileAsked = [&] {
        nested.push_back(PlayerTick(state, reentering, clock, files, list));
    };
    reentering.Play();
    PlayerTick(state, reentering, clock, files, list);
    int handled = 0;
    for (int i = 0; i < 200; ++i) {
        clock.Advance(kTick);
        handled += PlayerTick(state, reentering, clock, files, list).PlayHandled ? 1 : 0;
    }
    EXPECT_EQ(handled, 1);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_TRUE(nested[0].Skipped);
    EXPECT_FALSE(nested[0].PlayHandled);
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 1);
    EXPECT_FALSE(state.detector.TickRunning);
}

// A chart list whose rebuild fails with something unexpected.
struct BrokenList : RecordingChartList {
    void Clear() override { throw std::runtime_error("list gone"); }
};

TEST_F(PlayerTickTest, AFailingTickLeavesThePlayHandledAndTheNextTickFree) {
    BrokenList broken;
    player.Play();
    PlayerTick(state, player, clock, files, broken);
    for (int i = 0; i < 119; ++i) {
        clock.Advance(kTick);
        PlayerTick(state, player, clock, files, broken);
    }
    clock.Advance(kTick);
    EXPECT_THROW(PlayerTick(state, player, clock, files, broken), std::runtime_error);
    EXPECT_EQ(state.detector.PlayLogged, 1);
    EXPECT_FALSE(state.detector.TickRunning);
    clock.Advance(kTick);
    EXPECT_FALSE(PlayerTick(state, player, clock, files, broken).Skipped);
    EXPECT_EQ(PlaysOnDisk("Band", "Song"), 1);
}

TEST(PlayClock, RunsOnAcrossMidnight) {
    SimClock clock;
    clock.Set(46004, 86399.5);
    const double before = PlayClockSeconds(clock);
    clock.Advance(1);
    EXPECT_DOUBLE_EQ(PlayClockSeconds(clock) - before, 1.0);
    EXPECT_EQ(clock.today, 46005);
}

// A clock read just as midnight passes: the date is read before and after the time.
struct MidnightClock : Clock {
    mutable int dateReads = 0;
    SerialDay Today() const override { return dateReads++ == 0 ? 46004 : 46005; }
    double SecondsSinceMidnight() const override { return dateReads <= 1 ? 0.1 : 0.2; }
    int64_t UnixSeconds() const override { return 0; }
};

TEST(PlayClock, TakesTheTimeOfTheDayItReads) {
    MidnightClock clock;
    EXPECT_DOUBLE_EQ(PlayClockSeconds(clock), 46005.0 * 86400 + 0.2);
}

}  // namespace
}  // namespace spintallies

namespace spintallies {
namespace {

// What the tick tells of the song playing, for the tray: its names and how
// its play stands, from the first tick to the count and after a stop.
TEST_F(PlayerTickTest, TellsTheSongPlayingAndWhenItCounts) {
    state.settings.Target = 30;
    state.settings.Unit = TargetUnit::Seconds;
    struct Step {
        const char* what;
        std::function<void()> act;
        double seconds;  // played after the act
        SongStanding standing;
        const char* title;
        int32_t toCount;
    };
    const Step steps[] = {
        {"just begun", [&] { player.Play(); }, 0.25, SongStanding::Counting, "Band - Song", 30},
        {"ten seconds in", [] {}, 10, SongStanding::Counting, "Band - Song", 20},
        {"paused", [&] { player.Pause(); }, 5, SongStanding::Paused, "Band - Song", 20},
        {"playing again", [&] { player.Play(); }, 10, SongStanding::Counting, "Band - Song", 10},
        {"counted", [] {}, 11, SongStanding::Counted, "Song", 0},
        {"stopped", [&] { player.Stop(); }, 0.25, SongStanding::NoSong, "", 0},
    };
    for (const Step& s : steps) {
        s.act();
        Run(s.seconds);
        const SongNow& song = results.back().Song;
        EXPECT_EQ(song.Standing, s.standing) << s.what;
        EXPECT_EQ(song.Title, s.title) << s.what;
        EXPECT_NEAR(song.SecondsToCount, s.toCount, 1) << s.what;
    }
    state.settings.Counting = TagRule::OnlyTagged;
    player.Next();
    Run(40);
    EXPECT_EQ(results.back().Song.Standing, SongStanding::NotCountedNoTags);
    EXPECT_EQ(results.back().Song.Artist, "Other Band");
}

}  // namespace
}  // namespace spintallies
