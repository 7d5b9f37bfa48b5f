// What the MPRIS link makes of players' reports: new plays, positions between
// reports, and which players count.
#include "player/mpris/mpris_player_state.h"

#include <gtest/gtest.h>

#include <functional>

#include "player/mpris/player_choices.h"

namespace spintallies {
namespace {

// Feeds hand-made reports into the state kept for one player and checks what that state says at
// chosen seconds. The clock is only the last argument of each call, so hours of playing pass
// without waiting, and the seconds within a test must run forward. The small builders here fill
// one part of a report each and leave the rest unset, which is how a case says that a player told
// only that part. Later tests leave time aside: they turn bus names into keys, tell browsers from
// players, and read and write the user's choices.
MprisTrack Track(const std::string& id, const std::string& title) {
    MprisTrack t;
    t.trackId = id;
    t.title = title;
    t.lengthSeconds = 200;
    return t;
}

// Carries no track and no position, so a test can change the state alone and see what the player
// state keeps from earlier reports.
MprisReport Status(const std::string& status) {
    MprisReport r;
    r.status = status;
    return r;
}

MprisReport Meta(const MprisTrack& t) {
    MprisReport r;
    r.track = t;
    return r;
}

// Takes milliseconds but the report holds microseconds: Position(20000) sets 20000000.
MprisReport Position(double ms) {
    MprisReport r;
    r.positionUs = ms * 1000;
    return r;
}

// A player that answered at second 0: playing track "/1", position 0.
MprisPlayerState Playing(bool withPosition = true) {
    MprisPlayerState p;
    MprisReport first = Meta(Track("/1", "A - One"));
    first.status = "Playing";
    first.rate = 1.0;
    // Without this the first report has no position at all, which is not the same as a position of
    // 0.
    if (withPosition) first.positionUs = 0;
    ApplyMprisReport(p, first, 0);
    return p;
}

struct StartCase {
    const char* name;
    std::function<void(MprisPlayerState&)> happen;  // from a player playing track "/1" since second 0
    uint64_t starts;                                // new plays seen
};

class NewPlays : public ::testing::TestWithParam<StartCase> {};

TEST_P(NewPlays, Counted) {
    MprisPlayerState p = Playing();
    // The report that introduces a player is no new play, so each case counts from 0.
    EXPECT_EQ(p.playStarts, 0u);
    GetParam().happen(p);
    EXPECT_EQ(p.playStarts, GetParam().starts);
}

// The last argument names each case after its first field; GoogleTest takes only letters, digits
// and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(
    Reports, NewPlays,
    ::testing::Values(
        StartCase{"AnotherTrackId", [](MprisPlayerState& p) { ApplyMprisReport(p, Meta(Track("/2", "A - Two")), 5); }, 1},
        StartCase{"SameTrackIdSent2Times",
                  [](MprisPlayerState& p) {
                      // The second report comes 1 ms later with the same id, so it must not add to
                      // the count.
                      ApplyMprisReport(p, Meta(Track("/2", "A - Two")), 5);
                      ApplyMprisReport(p, Meta(Track("/2", "A - Two")), 5.001);
                  },
                  1},
        StartCase{"SameTrackIdNewTitleIsNoNewPlayHere",
                  [](MprisPlayerState& p) { ApplyMprisReport(p, Meta(Track("/1", "A - One (live)")), 5); }, 0},
        StartCase{"NoTrackIdOtherMetadata",
                  [](MprisPlayerState& p) {
                      // Empties the id already held, so neither side has one and only the other
                      // metadata can tell the songs apart. The repeat half a second later must
                      // then count as the same song.
                      p.track.trackId.clear();
                      ApplyMprisReport(p, Meta(Track("", "A - Two")), 5);
                      ApplyMprisReport(p, Meta(Track("", "A - Two")), 5.5);
                  },
                  1},
        StartCase{"SeekBackToTheStart", [](MprisPlayerState& p) { ApplyMprisSeeked(p, 0, 30); }, 1},
        StartCase{"RepeatSaysBelowZero", [](MprisPlayerState& p) { ApplyMprisSeeked(p, -364594, 30); }, 1},
        StartCase{"SeekedSent2Times",
                  [](MprisPlayerState& p) {
                      // The first jump leaves 30 seconds behind and is a new play; the second
                      // comes 2 ms after that start and is not another.
                      ApplyMprisSeeked(p, 0, 30);
                      ApplyMprisSeeked(p, 0, 30.002);
                  },
                  1},
        StartCase{"SeekWithinTheSong", [](MprisPlayerState& p) { ApplyMprisSeeked(p, 90e6, 30); }, 0},
        StartCase{"SeekToStartRightAfterItBegan", [](MprisPlayerState& p) { ApplyMprisSeeked(p, 0, 0.3); }, 0},
        StartCase{"PositionReportedBackAtStart",
                  [](MprisPlayerState& p) {
                      // 20000 ms at second 20 fits a song running since second 0. At second 40 it
                      // would stand near 40000, so 100 means it began again.
                      ApplyMprisReport(p, Position(20000), 20);
                      ApplyMprisReport(p, Position(100), 40);
                  },
                  1},
        StartCase{"PositionAlways0IsNoJump",
                  [](MprisPlayerState& p) {
                      // The position never left 0, so a later 0 is no return to the start, though
                      // 20 seconds have passed.
                      ApplyMprisReport(p, Position(0), 20);
                      ApplyMprisReport(p, Position(0), 40);
                  },
                  0},
        StartCase{"PauseAndResume",
                  [](MprisPlayerState& p) {
                      // Resuming goes on with the same play, unlike the next case, where a stop
                      // lies between.
                      ApplyMprisReport(p, Status("Paused"), 10);
                      ApplyMprisReport(p, Status("Playing"), 20);
                  },
                  0},
        StartCase{"StopThenPlay",
                  [](MprisPlayerState& p) {
                      // Play after a stop is a new play; the same status repeated 1 ms later
                      // changes nothing.
                      ApplyMprisReport(p, Status("Stopped"), 10);
                      ApplyMprisReport(p, Status("Playing"), 20);
                      ApplyMprisReport(p, Status("Playing"), 20.001);
                  },
                  1},
        StartCase{"NewTrackAndPlayInOneReport",
                  [](MprisPlayerState& p) {
                      // Both the new track and the start from Stopped would be reason for a new
                      // play; in one report they must give 1, not 2.
                      ApplyMprisReport(p, Status("Stopped"), 10);
                      MprisReport r = Meta(Track("/2", "A - Two"));
                      r.status = "Playing";
                      ApplyMprisReport(p, r, 20);
                  },
                  1}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(MprisPosition, RunsWithRateWhilePlayingAndStandsWhilePaused) {
    MprisPlayerState p = Playing();
    EXPECT_DOUBLE_EQ(MprisPositionMsAt(p, 2.5), 2500);
    MprisReport faster;
    faster.rate = 2.0;
    // The rate changes at 3000 ms. The second after it counts double, so at second 4 the position
    // is 3000 + 2000 = 5000; the time before keeps the old rate.
    ApplyMprisReport(p, faster, 3);
    EXPECT_DOUBLE_EQ(MprisPositionMsAt(p, 4), 5000);
    ApplyMprisReport(p, Status("Paused"), 4);
    EXPECT_DOUBLE_EQ(MprisPositionMsAt(p, 100), 5000);
    // A jump while paused moves the position, but it still doesn't run: 60000 at second 101 and at
    // 150.
    ApplyMprisSeeked(p, 60e6, 101);
    EXPECT_DOUBLE_EQ(MprisPositionMsAt(p, 150), 60000);
    // The status report names no rate, so the 2.0 from before holds: one second later it is 60000
    // + 2000.
    ApplyMprisReport(p, Status("Playing"), 200);
    EXPECT_DOUBLE_EQ(MprisPositionMsAt(p, 201), 62000);
    EXPECT_DOUBLE_EQ(MprisPositionMsAt(p, 5000), 200000);  // held at the song's length
    // Stopping puts the position at 0, not at the last place reached.
    ApplyMprisReport(p, Status("Stopped"), 300);
    EXPECT_DOUBLE_EQ(MprisPositionMsAt(p, 301), 0);
}

TEST(MprisPosition, PlayerWithoutPositionRunsFromItsStart) {
    MprisPlayerState p = Playing(false);
    EXPECT_FALSE(p.positionMoves);
    EXPECT_DOUBLE_EQ(MprisPositionMsAt(p, 1), 1000);
    // The new track restarts the count at second 10, so second 11 gives 1000 and not 11000.
    ApplyMprisReport(p, Meta(Track("/2", "B")), 10);
    EXPECT_DOUBLE_EQ(MprisPositionMsAt(p, 11), 1000);
}

TEST(MprisShownState, PlayingWithoutANameIsStopped) {
    MprisPlayerState p = Playing();
    EXPECT_EQ(MprisShownState(p), PlayState::Playing);
    // The player still says it plays, but with an empty title it is shown as stopped. The next
    // check shows that Paused is passed on even without a title.
    ApplyMprisReport(p, Meta(Track("/2", "")), 1);
    EXPECT_EQ(MprisShownState(p), PlayState::Stopped);
    ApplyMprisReport(p, Status("Paused"), 2);
    EXPECT_EQ(MprisShownState(p), PlayState::Paused);
}

TEST(MprisReports, FirstAnswerOnlySetsWhatItSays) {
    MprisPlayerState p;
    MprisReport first = Meta(Track("/7", "A - Seven"));
    first.status = "Paused";
    // 42 seconds in microseconds. As the player is paused, second 5 still reads 42000 ms.
    first.positionUs = 42e6;
    ApplyMprisReport(p, first, 0);
    EXPECT_TRUE(p.heard);
    EXPECT_EQ(p.playStarts, 0u);
    EXPECT_EQ(p.state, PlayState::Paused);
    EXPECT_TRUE(p.positionMoves);
    EXPECT_DOUBLE_EQ(MprisPositionMsAt(p, 5), 42000);
}

// An empty key is the expected answer for a bus name that gives no player.
struct KeyCase {
    const char* name;
    const char* busName;
    const char* key;
};

class PlayerKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PlayerKeys, FromBusName) { EXPECT_EQ(PlayerKeyOfBusName(GetParam().busName), GetParam().key); }

// The instance part is cut off, so vlc.instance4242 and plain vlc share one key, and a choice made
// for a player holds for its later runs. Dashes stay in the key.
INSTANTIATE_TEST_SUITE_P(
    BusNames, PlayerKeys,
    ::testing::Values(KeyCase{"Plain", "org.mpris.MediaPlayer2.mpv", "mpv"},
                      KeyCase{"Instance", "org.mpris.MediaPlayer2.vlc.instance4242", "vlc"},
                      KeyCase{"FirefoxInstance", "org.mpris.MediaPlayer2.firefox.instance_1_42", "firefox"},
                      KeyCase{"Dashes", "org.mpris.MediaPlayer2.plasma-browser-integration",
                              "plasma-browser-integration"},
                      KeyCase{"PrefixOnly", "org.mpris.MediaPlayer2.", ""},
                      KeyCase{"OtherName", "org.freedesktop.Notifications", ""}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct BrowserCase {
    const char* name;
    const char* key;
    const char* desktopEntry;
    const char* identity;
    bool browser;
};

class Browsers : public ::testing::TestWithParam<BrowserCase> {};

// With no choices made, the default decides: a player counts exactly when it isn't a browser.
TEST_P(Browsers, Told) {
    const BrowserCase& c = GetParam();
    EXPECT_EQ(IsWebBrowser(c.key, c.desktopEntry, c.identity), c.browser);
    EXPECT_EQ(PlayerCounts({}, c.key, c.desktopEntry, c.identity), !c.browser);
}

// The rows vary which of the three texts gives the browser away, and some leave the others empty.
// "Microsoft Edge" is a browser, while "knowledge" only has those letters inside a word and must
// not match.
INSTANTIATE_TEST_SUITE_P(
    Players, Browsers,
    ::testing::Values(BrowserCase{"Firefox", "firefox", "firefox", "Mozilla Firefox", true},
                      BrowserCase{"Chromium", "chromium", "chromium", "Chromium", true},
                      BrowserCase{"ChromeByDesktopEntry", "chromium", "google-chrome", "Google Chrome", true},
                      BrowserCase{"BraveByName", "brave", "", "", true},
                      BrowserCase{"VivaldiByDesktopEntry", "chromium", "vivaldi-stable", "", true},
                      BrowserCase{"Opera", "opera", "", "Opera", true},
                      BrowserCase{"EdgeByIdentity", "chromium", "", "Microsoft Edge", true},
                      BrowserCase{"MsEdge", "msedge", "", "", true},
                      BrowserCase{"PlasmaBridge", "plasma-browser-integration", "", "", true},
                      BrowserCase{"Mpv", "mpv", "mpv", "mpv Media Player", false},
                      BrowserCase{"Vlc", "vlc", "vlc", "VLC media player", false},
                      BrowserCase{"EdgeInsideAWord", "knowledge", "", "Knowledge Radio", false},
                      BrowserCase{"Spotify", "spotify", "spotify", "Spotify", false}),
    [](const ::testing::TestParamInfo<BrowserCase>& info) { return std::string(info.param.name); });

TEST(PlayerChoicesFile, ChoicesOverrideTheDefaultAndRoundTrip) {
    PlayerChoices choices;
    // Each entry goes against the default: the browser is to count and the ordinary player is not.
    // vlc has no entry, so the default still applies to it.
    choices.entries = {{"firefox", "Mozilla Firefox", true}, {"mpv", "mpv Media Player", false}};
    EXPECT_TRUE(PlayerCounts(choices, "firefox", "", ""));
    EXPECT_FALSE(PlayerCounts(choices, "mpv", "", ""));
    EXPECT_TRUE(PlayerCounts(choices, "vlc", "", ""));
    const std::string bytes = FormatPlayerChoices(choices);
    // One line an entry: the word for the choice, the key and the shown name, with tabs between.
    EXPECT_EQ(bytes, "count\tfirefox\tMozilla Firefox\nskip\tmpv\tmpv Media Player\n");
    const PlayerChoices back = ParsePlayerChoices(bytes);
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0].key, "firefox");
    EXPECT_EQ(back.entries[0].shownName, "Mozilla Firefox");
    EXPECT_TRUE(back.entries[0].counts);
    EXPECT_EQ(back.entries[1].key, "mpv");
    EXPECT_FALSE(back.entries[1].counts);
}

TEST(PlayerChoicesFile, OddLinesArePassedOver) {
    // Passed over are the comment, the unknown or missing word, the empty key, the line without a
    // tab, and keys with a space or a carriage return inside. Line ends may be \r\n, and the last
    // line needs none.
    const PlayerChoices c = ParsePlayerChoices(
        "# a comment\r\ncount\tvlc\r\nmaybe\tmpv\n\tnothing\ncount\t\tempty key\nskip\tvlc\tsecond vlc\n"
        "skip\tspotify\tSpotify\tmore\nno tab at all\ncount\tbad key\ncount\tline\rbreak\tX\nskip\tlast");
    // Stops the test here on a wrong size, since the checks below index into the entries.
    ASSERT_EQ(c.entries.size(), 3u);
    EXPECT_EQ(c.entries[0].key, "vlc");
    // vlc appears twice, first as count and then as skip; the first line wins and the second adds
    // no entry.
    EXPECT_TRUE(c.entries[0].counts);
    EXPECT_EQ(c.entries[0].shownName, "");
    EXPECT_EQ(c.entries[1].key, "spotify");
    // Only the first two tabs divide the line; a further one belongs to the name.
    EXPECT_EQ(c.entries[1].shownName, "Spotify\tmore");
    EXPECT_EQ(c.entries[2].key, "last");
    EXPECT_FALSE(c.entries[2].counts);
    EXPECT_EQ(ParsePlayerChoices("").entries.size(), 0u);
}

}  // namespace
}  // namespace spintallies
