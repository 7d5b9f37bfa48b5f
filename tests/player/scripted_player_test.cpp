/*
 * Checks the simulated player that stands in for Winamp in tests. Player and clock are tied
 * together: nothing plays in real time, and a test moves the clock and then reads position, state,
 * entry and title. Songs have lengths in seconds while positions are in milliseconds.
 */
#include "support/scripted_player.h"

#include <gtest/gtest.h>

namespace spintallies {
namespace {

using testing::ScriptedPlayer;
using testing::SimClock;

class ScriptedPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ten seconds before midnight, so that a song of 20 seconds runs into the next day.
        clock.Set(46004, 86400 - 10);
        player.SetPlaylist({{"A - One", 20, "/music/one.mp3"}, {"B - Two", 30, "/music/two.mp3"}});
    }
    // Declared before the player, which is constructed from it.
    SimClock clock;
    ScriptedPlayer player{clock};
};

TEST_F(ScriptedPlayerTest, PositionRunsWithTheClockAcrossMidnight) {
    EXPECT_EQ(player.GetPlayState(), PlayState::Stopped);
    player.Play();
    // 10 seconds finish day 46004 and 2.5 fall into 46005, yet the position must be the whole
    // 12500 ms.
    clock.Advance(12.5);
    EXPECT_EQ(clock.today, 46005);
    EXPECT_DOUBLE_EQ(player.GetPlayPositionMs(), 12500);
    EXPECT_EQ(player.GetCleanTitle(), "1. A - One ");
    EXPECT_EQ(player.GetCurrentFilePath(), "/music/one.mp3");
}

TEST_F(ScriptedPlayerTest, PauseHoldsThePositionAndMarksTheWindowText) {
    player.Play();
    clock.Advance(5);
    player.Pause();
    // These 60 seconds must not count: playing on for one more second gives 6000 ms, not 66000.
    clock.Advance(60);
    EXPECT_EQ(player.GetPlayState(), PlayState::Paused);
    EXPECT_DOUBLE_EQ(player.GetPlayPositionMs(), 5000);
    EXPECT_EQ(player.WindowText(), "1. A - One - Winamp [Paused]");
    EXPECT_EQ(player.GetCleanTitle(), "1. A - One ");
    player.Play();
    clock.Advance(1);
    EXPECT_DOUBLE_EQ(player.GetPlayPositionMs(), 6000);
}

TEST_F(ScriptedPlayerTest, SongsFollowEachOtherAndTheLastOneStops) {
    player.Play();
    // The first song takes 20 of the 25 seconds, which leaves 5 for the second. Another 40 pass
    // its length of 30, and with no song after it the player stops but stays on that entry.
    clock.Advance(25);
    EXPECT_EQ(player.CurrentEntry(), 1u);
    EXPECT_DOUBLE_EQ(player.GetPlayPositionMs(), 5000);
    EXPECT_EQ(player.GetTrackLengthSeconds(), 30);
    clock.Advance(40);
    EXPECT_EQ(player.GetPlayState(), PlayState::Stopped);
    EXPECT_EQ(player.GetCleanTitle(), "2. B - Two ");
}

TEST_F(ScriptedPlayerTest, SeekNextAndRestartMoveThePosition) {
    player.Play();
    clock.Advance(3);
    // Replaces the 3 seconds already played, so one more second gives 16000 ms.
    player.SeekTo(15000);
    clock.Advance(1);
    EXPECT_DOUBLE_EQ(player.GetPlayPositionMs(), 16000);
    player.Next();
    EXPECT_EQ(player.CurrentEntry(), 1u);
    EXPECT_DOUBLE_EQ(player.GetPlayPositionMs(), 0);
    clock.Advance(2);
    player.Restart();
    EXPECT_DOUBLE_EQ(player.GetPlayPositionMs(), 0);
    player.Stop();
    EXPECT_EQ(player.GetPlayState(), PlayState::Stopped);
    EXPECT_DOUBLE_EQ(player.GetPlayPositionMs(), 0);
}

TEST_F(ScriptedPlayerTest, AQuitPlayerAnswersZerosLikeAMissingWindow) {
    player.Play();
    player.Quit();
    EXPECT_FALSE(player.IsPlayerRunning());
    EXPECT_EQ(player.GetPlayState(), PlayState::Stopped);
    EXPECT_DOUBLE_EQ(player.GetPlayPositionMs(), 0);
    EXPECT_EQ(player.GetTrackLengthSeconds(), 0);
    EXPECT_EQ(player.GetCleanTitle(), "");
    EXPECT_EQ(player.GetCurrentFilePath(), "");
    // Launching again doesn't resume: the player is stopped, and its title is back.
    player.Launch();
    EXPECT_EQ(player.GetPlayState(), PlayState::Stopped);
    EXPECT_EQ(player.GetCleanTitle(), "1. A - One ");
}

}  // namespace
}  // namespace spintallies
