// Counting plays from a real mpv: the MPRIS link, play detection, track
// identification and the statistics file together, with a short target.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/clock.h"
#include "core/file_io.h"
#include "app/startup.h"
#include "linux/mpv_player.h"
#include "player/mpris/mpris_link.h"
#include "stats/journal_file.h"
#include "stats/journal_write.h"
#include "app/player_tick.h"
#include "support/recording_chart_list.h"
#include "support/temp_folder.h"
#include "trackid/resolve_track.h"

namespace spintallies {
namespace {

using testing::MakeFlac;
using testing::MakeMp3;
using testing::MpvPlayer;
using testing::RecordingChartList;
using testing::TempFolder;
using testing::WaitFor;

// Each test steps PlayerTick by hand while a real mpv, where one is needed, plays a file made for
// the test, then looks at the table in `state` and the files in `folder`. The helpers differ in
// when they stop ticking: after a time, once a play is handled, or once one is recorded. They
// share the detector's state, so each goes on where the one before left off and their order within
// a test matters. Playback runs in real time, so the expected durations leave some slack.
class MprisCounting : public ::testing::Test {
protected:
    // On failure, what each tick saw.
    void TearDown() override {
        if (HasFailure()) {
            for (const std::string& line : trace) std::printf("  %s\n", line.c_str());
        }
    }

    void SetUp() override {
        // Loading comes first so that the three settings below stand, whatever it puts into
        // `state`. Tests that need other settings change them before their first tick.
        LoadProgramData(state, folder.path, clock, files);
        state.settings.Unit = TargetUnit::Seconds;
        state.settings.Target = 2;
        state.settings.Counting = TagRule::AnySong;
    }

    TickResult Tick() {
        const TickResult r = PlayerTick(state, link, clock, files, list);
        // snprintf cuts a longer line at 511 characters, so a long title shortens the trace and
        // nothing else.
        char line[512];
        std::snprintf(line, sizeof line, "%.2f state %d pos %.0f title [%s] player [%s] start %lld before %lld logged %d%s",
                      clock.SecondsSinceMidnight(), static_cast<int>(link.GetPlayState()), link.GetPlayPositionMs(),
                      link.GetCleanTitle().c_str(), link.FollowedPlayer().toStdString().c_str(),
                      static_cast<long long>(state.detector.StretchStart),
                      static_cast<long long>(state.detector.PlayedBefore), state.detector.PlayLogged,
                      r.PlayRecorded ? " RECORDED" : "");
        trace.push_back(line);
        return r;
    }

    // Runs the 250 ms tick for `seconds`; returns the number of plays recorded.
    int TickFor(double seconds) {
        int recorded = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const TickResult r = Tick();
            EXPECT_FALSE(r.Error.has_value()) << (r.Error ? r.Error->what() : "");
            // Holds what the last tick saw, so after the call it tells whether the player was
            // there at the end of the period.
            present = r.PlayerPresent;
            if (r.PlayRecorded) ++recorded;
            testing::Pump(250);
        }
        return recorded;
    }

    // Ticks until the play in progress is handled; the plays recorded meanwhile.
    int TickUntilHandled(double seconds) {
        int recorded = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Returns at once, without a tick, if a play is already handled. Running out of time also
        // gives 0, so the caller has to look at PlayLogged to tell the two apart. `present` is not
        // updated here.
        while (std::chrono::steady_clock::now() < end && state.detector.PlayLogged == 0) {
            if (Tick().PlayRecorded) ++recorded;
            testing::Pump(250);
        }
        return recorded;
    }

    // Ticks until a play is recorded or `seconds` have passed; the seconds it took, or -1.
    double TickUntilRecorded(double seconds) {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
            const TickResult r = Tick();
            present = r.PlayerPresent;
            if (r.PlayRecorded) {
                // Measured from the call, not from when the song began, so it includes any wait
                // for mpv to start playing.
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            testing::Pump(250);
        }
        // Being negative, this also fails the callers' lower bounds, so a play that never counts
        // cannot pass for a quick one.
        return -1;
    }

    TempFolder folder;
    // Kept apart from `folder`, so the audio files never mix with the statistics files whose
    // presence the tests check.
    TempFolder music;
    AppState state;
    SystemClock clock;
    DiskFileSystem files;
    MprisLink link;
    RecordingChartList list;
    bool present = false;
    std::vector<std::string> trace;
};

TEST_F(MprisCounting, TaggedSongCountsOnceFromItsTags) {
    SPINTALLIES_REQUIRE_MPV();
    state.settings.Counting = TagRule::OnlyTagged;  // only songs with a tag
    const std::string file = music.File("01 track.mp3");
    MakeMp3(file, 8, "Test Artist", "Test Song", "Test Album");
    // Taken before mpv starts, and `counted` after the play is recorded, so the two enclose the
    // moment the song began.
    const int64_t started = clock.UnixSeconds();
    MpvPlayer mpv({file});
    ASSERT_TRUE(mpv.Started());
    // The target is 2 seconds. Half a second is allowed because mpv may already be playing when
    // the first tick comes.
    EXPECT_GE(TickUntilRecorded(20), 1.5);
    const int64_t counted = clock.UnixSeconds();
    EXPECT_TRUE(present);
    EXPECT_EQ(TickFor(1.5), 0);  // once only
    ASSERT_EQ(SongCount(state.store.table), 1);
    EXPECT_EQ(state.store.table.rows[0].Artist, "Test Artist");
    EXPECT_EQ(state.store.table.rows[0].Title, "Test Song");
    EXPECT_EQ(state.store.table.rows[0].Album, "Test Album");
    EXPECT_EQ(state.store.table.rows[0].TotalPlays, 1);
    EXPECT_EQ(state.tagSource, TagSource::Id3v2);
    EXPECT_TRUE(folder.Has("local.dat"));
    // The chart on show, the weekly tracks, was rebuilt with the play.
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].cells.at(0), "Test Artist");
    // The play in the journal, with when it began, how long it had played of
    // how long, and the player.
    const JournalContents journal =
        ReadJournal(folder.Read("plays.jsonl"), StampStatisticsOnDisk(folder.File("local.dat"), files));
    ASSERT_EQ(journal.plays.size(), 1u);
    const JournalPlay& play = journal.plays[0];
    EXPECT_EQ(play.artist, "Test Artist");
    EXPECT_EQ(play.title, "Test Song");
    EXPECT_EQ(play.album, "Test Album");
    EXPECT_EQ(play.source, PlaySource::Player);
    EXPECT_EQ(play.player, "mpv");
    EXPECT_EQ(play.day, clock.Today());
    ASSERT_TRUE(play.listenedAt);
    // Times are in whole seconds, so a start may come out one second early.
    EXPECT_GE(*play.listenedAt, started - 1);
    EXPECT_LE(*play.listenedAt, counted);
    ASSERT_TRUE(play.durationMs);
    // MP3 audio is made of whole frames with some padding, so the length is not exactly the 8
    // seconds asked for.
    EXPECT_NEAR(static_cast<double>(*play.durationMs), 8000, 1000);
    ASSERT_TRUE(play.listenedMs);
    // At least the 2-second target, and less than the song's 8 seconds because the play is
    // recorded while the song still runs.
    EXPECT_GE(*play.listenedMs, 2000);
    EXPECT_LT(*play.listenedMs, 8000);
    EXPECT_EQ(play.id.size(), 16u);
}

// A FLAC file with Vorbis comments counts with the default options (only
// tagged songs), album included.
TEST_F(MprisCounting, TaggedFlacCountsWithTheDefaultOptions) {
    SPINTALLIES_REQUIRE_MPV();
    // SetUp chose AnySong, so the default is put back from a fresh Settings. The next line stops
    // the test if that default is ever changed, since it would then check something else.
    state.settings.Counting = Settings{}.Counting;
    ASSERT_EQ(state.settings.Counting, TagRule::OnlyTagged);
    const std::string file = music.File("02 track.flac");
    MakeFlac(file, 8, "Flac Band", "Flac Song", "Flac Album");
    MpvPlayer mpv({file});
    ASSERT_TRUE(mpv.Started());
    EXPECT_GE(TickUntilRecorded(20), 1.5);
    ASSERT_EQ(SongCount(state.store.table), 1);
    EXPECT_EQ(state.store.table.rows[0].Artist, "Flac Band");
    EXPECT_EQ(state.store.table.rows[0].Title, "Flac Song");
    EXPECT_EQ(state.store.table.rows[0].Album, "Flac Album");
    EXPECT_EQ(state.tagSource, TagSource::Vorbis);
}

TEST_F(MprisCounting, UntaggedSongCountsFromItsTitle) {
    SPINTALLIES_REQUIRE_MPV();
    // mpv names an untagged file by its file name; its "." stays in the title.
    const std::string file = music.File("Mr. Big - Caf\xC3\xA9.mp3");
    MakeMp3(file, 8);
    MpvPlayer mpv({file});
    ASSERT_TRUE(mpv.Started());
    EXPECT_GE(TickUntilRecorded(20), 1.5);
    EXPECT_EQ(TickFor(1), 0);
    ASSERT_EQ(SongCount(state.store.table), 1);
    EXPECT_EQ(state.tagSource, TagSource::WindowTitle);
    EXPECT_EQ(state.store.table.rows[0].Artist, "Mr. Big");
    // The file name has é as two UTF-8 bytes, C3 A9; the table holds it as the single byte E9. The
    // name is split at " - ", and the extension stays with the title.
    EXPECT_EQ(state.store.table.rows[0].Title, "Caf\xE9.mp3");
    EXPECT_EQ(state.store.table.rows[0].Album, "");
}

TEST_F(MprisCounting, UntaggedSongIsPassedOverWhenOnlyTaggedSongsCount) {
    SPINTALLIES_REQUIRE_MPV();
    state.settings.Counting = TagRule::OnlyTagged;
    const std::string file = music.File("untagged.mp3");
    MakeMp3(file, 8);
    MpvPlayer mpv({file});
    ASSERT_TRUE(mpv.Started());
    EXPECT_EQ(TickUntilHandled(20), 0);
    // Needed beside the 0 above, which a timeout would give as well.
    EXPECT_EQ(state.detector.PlayLogged, 1);  // handled, not recorded
    EXPECT_EQ(SongCount(state.store.table), 0);
    EXPECT_FALSE(folder.Has("local.dat"));
    // The tray tip tells of it while the song plays on, and no longer once it stops.
    EXPECT_TRUE(Tick().NotCountedNoTags);
    ASSERT_TRUE(mpv.Call(QStringLiteral("Stop")));
    // Each look is a tick of its own, since the flag comes from the tick's result and changes only
    // when the player is read again.
    EXPECT_TRUE(WaitFor(5, [&] { return !Tick().NotCountedNoTags; }));
}

TEST_F(MprisCounting, PauseIsHeldBack) {
    SPINTALLIES_REQUIRE_MPV();
    state.settings.Target = 3;
    const std::string file = music.File("paused.mp3");
    MakeMp3(file, 12, "Band", "Paused Song");
    MpvPlayer mpv({file});
    ASSERT_TRUE(mpv.Started());
    EXPECT_EQ(TickFor(1.5), 0);
    ASSERT_TRUE(mpv.Call(QStringLiteral("Pause")));
    // With 1.5 seconds played before it, the pause brings the wall time to 5 seconds against a
    // target of 3, so a pause that counted would be recorded here.
    EXPECT_EQ(TickFor(3.5), 0);  // well past the target in wall time, but paused
    ASSERT_TRUE(mpv.Call(QStringLiteral("Play")));
    const double after = TickUntilRecorded(20);
    ASSERT_GE(after, 0) << "never counted after the pause";
    // About 1.5 seconds are still missing when play resumes. The bound is lower because mpv may
    // have played a little before the first tick.
    EXPECT_GE(after, 0.5);  // the time before the pause counts, the pause does not
    EXPECT_EQ(TickFor(1), 0);
    ASSERT_EQ(SongCount(state.store.table), 1);
    EXPECT_EQ(state.store.table.rows[0].Title, "Paused Song");
}

TEST_F(MprisCounting, SkippedSongIsNotCounted) {
    SPINTALLIES_REQUIRE_MPV();
    state.settings.Target = 3;
    const std::string first = music.File("first.mp3");
    const std::string second = music.File("second.mp3");
    MakeMp3(first, 10, "Band", "Skipped");
    MakeMp3(second, 10, "Band", "Kept");
    MpvPlayer mpv({first, second});
    ASSERT_TRUE(mpv.Started());
    EXPECT_EQ(TickFor(2), 0);
    ASSERT_TRUE(mpv.Call(QStringLiteral("Next")));
    // If the 2 seconds of the skipped song carried over, the second would reach the target of 3
    // after about 1 second, below this bound.
    EXPECT_GE(TickUntilRecorded(20), 1.5);
    ASSERT_EQ(SongCount(state.store.table), 1);
    EXPECT_EQ(state.store.table.rows[0].Title, "Kept");
}

TEST_F(MprisCounting, NoPlayerCountsNothing) {
    EXPECT_EQ(TickFor(1), 0);
    EXPECT_FALSE(present);
    EXPECT_EQ(SongCount(state.store.table), 0);
    EXPECT_FALSE(folder.Has("local.dat"));
}

TEST_F(MprisCounting, PlayerThatQuitsMidSongCountsNothing) {
    SPINTALLIES_REQUIRE_MPV();
    state.settings.Target = 3;
    const std::string file = music.File("quits.mp3");
    MakeMp3(file, 10, "Band", "Cut Short");
    // Held by pointer so that the player can be ended in the middle of the test while the link and
    // the detector live on.
    auto mpv = std::make_unique<MpvPlayer>(std::vector<std::string>{file});
    ASSERT_TRUE(mpv->Started());
    EXPECT_EQ(TickFor(1.5), 0);
    EXPECT_TRUE(present);
    mpv.reset();  // killed
    // 1.5 seconds before the end and 3 after it exceed the target of 3, so time that went on
    // adding up without a player would show as a play.
    EXPECT_EQ(TickFor(3), 0);
    EXPECT_FALSE(present);
    EXPECT_EQ(SongCount(state.store.table), 0);
    EXPECT_FALSE(folder.Has("local.dat"));
}

}  // namespace
}  // namespace spintallies
