/*
 * Pins down how MPRIS values turn into the program's own: play states, lengths, positions, local
 * paths and the window text. Single values are checked in plain tests, while the URL and metadata
 * tables feed parameterised fixtures, so each row runs and fails as a test of its own. The last
 * test goes one step further and checks the artist and title that ResolveTrackFrom draws from such
 * a text.
 */
#include "player/mpris/mpris_text.h"

#include "trackid/resolve_track.h"

#include <gtest/gtest.h>

namespace spintallies {
namespace {

TEST(MprisText, StatusBecomesPlayState) {
    EXPECT_EQ(PlayStateFromStatus("Playing"), PlayState::Playing);
    EXPECT_EQ(PlayStateFromStatus("Paused"), PlayState::Paused);
    EXPECT_EQ(PlayStateFromStatus("Stopped"), PlayState::Stopped);
    EXPECT_EQ(PlayStateFromStatus(""), PlayState::Stopped);
    EXPECT_EQ(PlayStateFromStatus("playing"), PlayState::Stopped);  // the names are exact
}

// Rounds to the nearest second, with halves going to the even one: 2.5 s gives 2, but 3.5 s gives
// 4. A negative length becomes 0, and 1e16 microseconds, which is 1e10 s, is held at the largest
// int32_t.
TEST(MprisText, LengthInWholeSeconds) {
    struct Case { double micros; int32_t seconds; };
    for (const Case& c : {Case{0, 0}, Case{-5e6, 0}, Case{6092500, 6}, Case{245e6, 245},
                          Case{2.5e6, 2}, Case{3.5e6, 4}, Case{1e16, 2147483647}}) {
        EXPECT_EQ(LengthSecondsFromMicros(c.micros), c.seconds) << c.micros;
    }
}

// Fractions of a millisecond are kept here, and a position before the start counts as 0.
TEST(MprisText, PositionInMilliseconds) {
    EXPECT_DOUBLE_EQ(PositionMsFromMicros(1047449), 1047.449);
    EXPECT_DOUBLE_EQ(PositionMsFromMicros(499000), 499);
    EXPECT_DOUBLE_EQ(PositionMsFromMicros(-1), 0);
}

struct UrlCase {
    const char* url;
    const char* path;
};

class LocalPath : public ::testing::TestWithParam<UrlCase> {};

TEST_P(LocalPath, DecodesOnlyLocalFiles) {
    EXPECT_EQ(LocalPathFromUrl(GetParam().url), GetParam().path) << GetParam().url;
}

// A bare ? or # ends the path, while an escaped %23 becomes a # within it. An empty result means
// refusal: another host, another scheme, a cut or non-hex escape, an encoded NUL, or no path.
INSTANTIATE_TEST_SUITE_P(
    Urls, LocalPath,
    ::testing::Values(UrlCase{"file:///tmp/a.mp3", "/tmp/a.mp3"},
                      UrlCase{"file:///tmp/plain%20file.mp3", "/tmp/plain file.mp3"},
                      UrlCase{"file:///m/Caf%C3%A9%2b%2B.mp3", "/m/Caf\xC3\xA9++.mp3"},
                      UrlCase{"FILE:///a.mp3", "/a.mp3"},
                      UrlCase{"file://localhost/a.mp3", "/a.mp3"},
                      UrlCase{"file:///a%23b.mp3#frag", "/a#b.mp3"},
                      UrlCase{"file:///a.mp3?x=1", "/a.mp3"},
                      UrlCase{"file://server/share/a.mp3", ""},
                      UrlCase{"https://example.org/a.mp3", ""},
                      UrlCase{"file:///bad%2", ""},
                      UrlCase{"file:///bad%zz.mp3", ""},
                      UrlCase{"file:///nul%00.mp3", ""},
                      UrlCase{"file://", ""},
                      UrlCase{"", ""}));

struct TextCase {
    std::vector<std::string> artists;
    const char* title;
    const char* url;
    const char* text;
};

class WindowText : public ::testing::TestWithParam<TextCase> {};

TEST_P(WindowText, FromMetadata) {
    const TextCase& c = GetParam();
    EXPECT_EQ(ComposeWindowText(c.artists, c.title, c.url), c.text);
}

// Empty artists are dropped before joining, so no stray comma appears. Without a title the artist
// is ignored too, and the decoded local file name stands in, extension included.
INSTANTIATE_TEST_SUITE_P(
    Metadata, WindowText,
    ::testing::Values(TextCase{{"Band"}, "Song", "file:///m/x.mp3", "Band - Song"},
                      TextCase{{"A", "B"}, "Duet", "", "A, B - Duet"},
                      TextCase{{"", "B"}, "Duet", "", "B - Duet"},
                      TextCase{{}, "Only Title", "file:///m/x.mp3", "Only Title"},
                      TextCase{{""}, "Only Title", "", "Only Title"},
                      TextCase{{"Band"}, "", "file:///m/My%20Song.mp3", "My Song.mp3"},
                      TextCase{{}, "", "file:///m/My%20Song.mp3", "My Song.mp3"},
                      TextCase{{}, "", "https://example.org/stream", ""},
                      TextCase{{}, "", "", ""}));

}  // namespace
}  // namespace spintallies

namespace spintallies {
namespace {

// The MPRIS title has no list number: the fallback keeps its first ".".
TEST(MprisTitleFallback, KeepsTheTextWholeWithoutAListNumber) {
    struct Case { const char* title; const char* artist; const char* song; };
    for (const Case& c : {Case{"Mr. Big - Song", "Mr. Big", "Song"}, Case{"plain file.mp3", "", "plain file.mp3"},
                          Case{"07 - Band - Song", "Band", "Song"}, Case{"", "", ""}}) {
        // An empty TagRead leaves only the text to go by, hence the WindowTitle source.
        const ResolvedTrack track = ResolveTrackFrom(TagRead{}, c.title, /*hasListNumber=*/false);
        const TrackNames& now = track.names;
        EXPECT_EQ(track.source, TagSource::WindowTitle);
        EXPECT_EQ(now.Artist, c.artist) << c.title;
        EXPECT_EQ(now.Title, c.song) << c.title;
    }
}

}  // namespace
}  // namespace spintallies
