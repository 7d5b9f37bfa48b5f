// The MPRIS link against a real mpv on this test's own session bus.
#include "player/mpris/mpris_link.h"

#include <gtest/gtest.h>

#include "linux/mpv_player.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::MakeMp3;
using testing::MpvPlayer;
using testing::TempFolder;
using testing::WaitFor;

// Ticks the link until `done` holds for what it reads.
bool ReadUntil(MprisLink& link, double seconds, const std::function<bool(MprisLink&)>& done) {
    return WaitFor(seconds, [&] {
        link.IsPlayerRunning();
        return done(link);
    });
}

TEST(MprisLink, NoPlayerReadsAsStopped) {
    MprisLink link;
    EXPECT_FALSE(link.IsPlayerRunning());
    EXPECT_EQ(link.GetPlayState(), PlayState::Stopped);
    EXPECT_EQ(link.GetPlayPositionMs(), 0);
    EXPECT_EQ(link.GetTrackLengthSeconds(), 0);
    EXPECT_EQ(link.GetCleanTitle(), "");
    EXPECT_EQ(link.GetCurrentFilePath(), "");
    EXPECT_TRUE(link.FollowedPlayer().isEmpty());
}

TEST(MprisLink, TaggedFileGivesItsTagsLengthAndPath) {
    SPINTALLIES_REQUIRE_MPV();
    TempFolder folder;
    const std::string file = folder.File("Caf\xC3\xA9 #1.mp3");  // needs escaping in the address
    MakeMp3(file, 8, "Test Artist", "Test Song", "Test Album");
    MpvPlayer mpv({file});
    ASSERT_TRUE(mpv.Started());
    MprisLink link;
    ASSERT_TRUE(ReadUntil(link, 5, [](MprisLink& l) {
        return l.GetPlayPositionMs() > 300 && !l.GetCurrentFilePath().empty() &&
               l.GetCleanTitle() == "Test Artist - Test Song";
    })) << link.GetCleanTitle();
    EXPECT_TRUE(link.IsPlayerRunning());
    EXPECT_EQ(link.FollowedPlayer(), mpv.BusName());
    EXPECT_EQ(link.GetPlayState(), PlayState::Playing);
    EXPECT_EQ(link.GetTrackLengthSeconds(), 8);
    EXPECT_LT(link.GetPlayPositionMs(), 8000);
    EXPECT_EQ(link.GetCleanTitle(), "Test Artist - Test Song");
    EXPECT_EQ(link.GetCurrentFilePath(), file);
}

TEST(MprisLink, UntaggedFileIsNamedByItsTitleInThe8BitSet) {
    SPINTALLIES_REQUIRE_MPV();
    TempFolder folder;
    const std::string file = folder.File("plain caf\xC3\xA9.mp3");
    MakeMp3(file, 8);
    MpvPlayer mpv({file});
    ASSERT_TRUE(mpv.Started());
    MprisLink link;
    // mpv names an untagged file by its file name; é is one byte (0xE9) here.
    // The name can come before mpv reports that it plays: wait for both.
    ASSERT_TRUE(ReadUntil(link, 5, [](MprisLink& l) {
        return l.GetCleanTitle() == "plain caf\xE9.mp3" && l.GetPlayState() == PlayState::Playing;
    })) << link.GetCleanTitle() << " / state " << static_cast<int>(link.GetPlayState());
    EXPECT_EQ(link.GetCurrentFilePath(), file);
}

TEST(MprisLink, PauseReadsAsThreeAndPositionStands) {
    SPINTALLIES_REQUIRE_MPV();
    TempFolder folder;
    const std::string file = folder.File("a.mp3");
    MakeMp3(file, 8, "A", "B");
    MpvPlayer mpv({file});
    ASSERT_TRUE(mpv.Started());
    MprisLink link;
    ASSERT_TRUE(ReadUntil(link, 5, [](MprisLink& l) { return l.GetPlayPositionMs() > 300; }));
    ASSERT_TRUE(mpv.Call(QStringLiteral("Pause")));
    ASSERT_TRUE(ReadUntil(link, 3, [](MprisLink& l) { return l.GetPlayState() == PlayState::Paused; }));
    // The position mpv paused at may come a moment after the state (on a busy
    // machine the one worked out from the clock can be ahead of it): from then
    // on it stands.
    WaitFor(1.0, [] { return false; });
    const double at = link.GetPlayPositionMs();
    WaitFor(0.6, [] { return false; });
    ASSERT_TRUE(link.IsPlayerRunning());
    EXPECT_EQ(link.GetPlayState(), PlayState::Paused);
    EXPECT_NEAR(link.GetPlayPositionMs(), at, 50);
}

TEST(MprisLink, PlayerThatQuitsIsGone) {
    SPINTALLIES_REQUIRE_MPV();
    TempFolder folder;
    const std::string file = folder.File("a.mp3");
    MakeMp3(file, 8, "A", "B");
    MpvPlayer mpv({file});
    ASSERT_TRUE(mpv.Started());
    MprisLink link;
    ASSERT_TRUE(ReadUntil(link, 5, [](MprisLink& l) { return l.GetPlayState() == PlayState::Playing; }));
    mpv.Kill();
    EXPECT_FALSE(link.IsPlayerRunning());
    EXPECT_EQ(link.GetPlayState(), PlayState::Stopped);
    EXPECT_EQ(link.GetCleanTitle(), "");
    EXPECT_EQ(link.GetCurrentFilePath(), "");
}

TEST(MprisLink, FollowsThePlayingPlayerAndKeepsItWhileItPlays) {
    SPINTALLIES_REQUIRE_MPV();
    TempFolder folder;
    const std::string first = folder.File("first.mp3");
    const std::string second = folder.File("second.mp3");
    MakeMp3(first, 10, "One", "First");
    MakeMp3(second, 10, "Two", "Second");
    MpvPlayer a({first}, {"--pause"});
    ASSERT_TRUE(a.Started());
    MprisLink link;
    // Only a paused player: followed, read as paused.
    ASSERT_TRUE(ReadUntil(link, 5, [](MprisLink& l) { return l.GetPlayState() == PlayState::Paused; }));
    EXPECT_EQ(link.FollowedPlayer(), a.BusName());
    // Another player plays: the link moves to it.
    MpvPlayer b({second});
    ASSERT_TRUE(b.Started());
    ASSERT_TRUE(ReadUntil(link, 5, [](MprisLink& l) { return l.GetCleanTitle() == "Two - Second"; }))
        << link.GetCleanTitle();
    EXPECT_EQ(link.FollowedPlayer(), b.BusName());
    EXPECT_EQ(link.GetPlayState(), PlayState::Playing);
    // The first one plays too: the link stays with the one it follows.
    ASSERT_TRUE(a.Call(QStringLiteral("Play")));
    WaitFor(0.5, [] { return false; });
    ASSERT_TRUE(link.IsPlayerRunning());
    EXPECT_EQ(link.FollowedPlayer(), b.BusName());
    // The followed one pauses while the other plays: the link moves on.
    ASSERT_TRUE(b.Call(QStringLiteral("Pause")));
    ASSERT_TRUE(ReadUntil(link, 3, [&](MprisLink& l) { return l.FollowedPlayer() == a.BusName(); }));
    EXPECT_EQ(link.GetPlayState(), PlayState::Playing);
    EXPECT_EQ(link.GetCleanTitle(), "One - First");
}

}  // namespace
}  // namespace spintallies
