/*
 * Checks which source names the current song and how its texts are cut into artist, title and
 * album. Most tests build a TagRead, from bytes in memory or field by field, and pass it with a
 * cleaned window title to ResolveTrackFrom. The order they fix is ID3v2, the file's own container
 * tags, ID3v1, the player, then the window title. The helpers that cut text are also tested alone,
 * and the ResolveCurrentTrack test goes through a real file.
 */
#include "trackid/resolve_track.h"

#include <gtest/gtest.h>

#include "player/winamp/winamp_title.h"
#include "support/temp_folder.h"
#include "trackid/tag_bytes.h"

namespace spintallies {
namespace {

using namespace spintallies::testing;

// The result of a resolution with its source as a plain number. The start value -1 matches none of
// the sources expected here, so an unset result cannot pass.
struct Resolved {
    TrackNames now;
    int32_t tagSource = -1;
};

// Runs the window text through CleanWinampTitle before resolving, because ResolveTrackFrom is
// given a cleaned title. With the default tags nothing but the window text can name the song.
Resolved FromWindow(const std::string& windowText, const TagRead& tags = {}) {
    const ResolvedTrack track = ResolveTrackFrom(tags, CleanWinampTitle(windowText));
    return Resolved{track.names, static_cast<int32_t>(track.source)};
}

// Untagged files: the names come from the window text.
struct TitleCase {
    // The name becomes part of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    const char* windowText;
    std::string artist, title;
};

// A case prints as its name.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class WindowTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(WindowTitle, SplitsArtistAndTitle) {
    const TitleCase& c = GetParam();
    // No tags are passed, so each row must report source 0, and the album stays empty because
    // window text has no place for one.
    Resolved r = FromWindow(c.windowText);
    EXPECT_EQ(r.tagSource, 0);
    EXPECT_EQ(r.now.Artist, c.artist);
    EXPECT_EQ(r.now.Title, c.title);
    EXPECT_EQ(r.now.Album, "");
}

// Several rows fix results that look odd but are expected. "Mr. Big" loses "Mr. " as if it were a
// list number. "10cc" is cut to "c" because its start passes for a track number, while "123 Band"
// stays whole. Without a separator the whole text becomes the title and keeps the space that stood
// before "- Winamp", as in "Just A Song "; a title split from an artist does not keep it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTitle,
    ::testing::Values(TitleCase{"ListNumberCut", "12. Some Artist - Some Song - Winamp", "Some Artist", "Some Song"},
                      TitleCase{"TrackNumberPrefixCut", "3. 07 - Band - Song - Winamp", "Band", "Song"},
                      TitleCase{"NumberPrefixEatsALetter", "4. 10cc - Dreadlock Holiday - Winamp", "c", "Dreadlock Holiday"},
                      TitleCase{"NumberPrefixWithAnInitial", "2. 01 A Band - Song - Winamp", "Band", "Song"},
                      TitleCase{"DotInTheArtist", "Mr. Big - Song - Winamp", "Big", "Song"},
                      TitleCase{"NoSeparator", "5. Just A Song - Winamp", "", "Just A Song "},
                      TitleCase{"HyphenWithoutSpaces", "6. Artist-Title - Winamp", "Artist", "Title"},
                      TitleCase{"PausedMarkRemoved", "7. Band - Song - Winamp [Paused]", "Band", "Song"},
                      // The prefix rule on an artist of one or two characters leaves it empty.
                      TitleCase{"TwoDigitArtistLeftEmpty", "8. 07 - Song - Winamp", "", "Song"},
                      TitleCase{"OneDigitArtistLeftEmpty", "9. 7 - Song - Winamp", "", "Song"},
                      // Only the prefix rule trims the artist.
                      TitleCase{"ArtistNotTrimmed", "1.  Band  - Song - Winamp", " Band ", "Song"},
                      TitleCase{"NumberInTheArtistKept", "1. 123 Band - Song - Winamp", "123 Band", "Song"},
                      TitleCase{"ListNumberTwice", "1. 1. Band - Song - Winamp", "Band", "Song"},
                      TitleCase{"ShortTitle", "1. ab - Winamp", "", "ab "},
                      TitleCase{"OnlyTheWinampMark", "- Winamp", "", ""},
                      TitleCase{"EmptyText", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The cut takes the first dot and one more character, whatever that is: "1.xy" leaves "y" and
// "1.x" leaves nothing. What stands before the dot need not be a number, and a text without a dot
// comes back unchanged.
TEST(StripPlaylistNumber, CutsUpToTheCharacterAfterTheFirstDot) {
    EXPECT_EQ(StripPlaylistNumber("12. Band - Song "), "Band - Song ");
    EXPECT_EQ(StripPlaylistNumber("No number"), "No number");
    EXPECT_EQ(StripPlaylistNumber("Mr. Big"), "Big");
    EXPECT_EQ(StripPlaylistNumber("1."), "");
    EXPECT_EQ(StripPlaylistNumber("1. "), "");
    EXPECT_EQ(StripPlaylistNumber("1.x"), "");
    EXPECT_EQ(StripPlaylistNumber("1.xy"), "y");
}

TEST(SplitArtistTitle, LastSeparatorWinsAndShortTextsChangeNothing) {
    TrackNames now;
    // The last " - " divides the text, so an artist may hold a separator of its own but a title
    // may not.
    SplitArtistTitle("A - B - C", now);
    EXPECT_EQ(now.Artist, "A - B");
    EXPECT_EQ(now.Title, "C");
    // Filled with "keep" to show that a text which is too short leaves the old values alone
    // instead of clearing them.
    now = {"keep", "keep", ""};
    SplitArtistTitle("a-b", now);  // shorter than 4
    EXPECT_EQ(now.Artist, "keep");
    now = {};
    // A bare "-" with a single character after it is passed over. Of the three here, the one
    // before "D" is skipped and the middle one, with "C-D" after it, divides the text.
    SplitArtistTitle("A-B-C-D", now);
    EXPECT_EQ(now.Artist, "A-B");
    EXPECT_EQ(now.Title, "C-D");
    now = {};
    SplitArtistTitle("A-B-C", now);  // the "-" three from the end is past the last position looked at
    EXPECT_EQ(now.Artist, "A");
    EXPECT_EQ(now.Title, "B-C");
    now = {};
    SplitArtistTitle("Band -", now);  // a "-" at the very end is not looked at
    EXPECT_EQ(now.Artist, "");
    now = {};
    // The artist and title start out empty and stay so: a text that ends in its separator gives no
    // title and no artist either.
    SplitArtistTitle("Band - ", now);  // neither " - " nor "-" this close to the end
    EXPECT_EQ(now.Artist, "");
    EXPECT_EQ(now.Title, "");
}

// The accepted texts have at least one digit, at most one dot, and a sign only in front; a space
// may stand at either end but not between digits. The text is printed on failure, since the loop
// alone would not tell which one failed.
TEST(IsNumberText, FollowsTheNumberRule) {
    for (const char* yes : {"07", " 7", "7 ", "-7", "+7", "7.", ".5", "1.5", "7"}) EXPECT_TRUE(IsNumberText(yes)) << yes;
    for (const char* no : {"", " ", "a", "1a", "-", ".", "1.2.3", "7-", "$7", "1,", "--7", "1 2"})
        EXPECT_FALSE(IsNumberText(no)) << no;
}

// The length 5 puts a NUL inside the text as well as two at the end. The inner one must survive,
// so the cut has to work from the end and not stop at the first NUL.
TEST(StripTrailingNuls, RemovesOnlyTheEnd) {
    EXPECT_EQ(StripTrailingNuls(std::string("a\0b\0\0", 5)), std::string("a\0b", 3));
    EXPECT_EQ(StripTrailingNuls(std::string(3, '\0')), "");
    EXPECT_EQ(StripTrailingNuls("ab "), "ab ");
}

// Pads with NULs to the 30 bytes of an ID3v1 text field; resize would also cut a longer text to
// 30.
std::string Field30(std::string s) {
    s.resize(30, '\0');
    return s;
}

TEST(ResolveTrackFrom, Id3v2WinsOverId3v1AndNamesAreNotTrimmed) {
    // The bytes have an ID3v2 tag in front, filler in the middle and an ID3v1 tag at the end, so
    // both tags can be read from them.
    TagRead tags = ReadTagsFromBytes(Id3v2Tag(3, FrameV3("TIT2", Latin1(" Song ")) + FrameV3("TPE1", Latin1("V2"))) +
                                     std::string(200, 'x') + Id3v1Tag("Other", "V1", "Album1"));
    Resolved r = FromWindow("1. W - T - Winamp", tags);
    EXPECT_EQ(r.tagSource, 2);
    EXPECT_EQ(r.now.Title, " Song ");
    EXPECT_EQ(r.now.Artist, "V2");
    // Sources are not mixed: ID3v2 has no album here, and "Album1" from ID3v1 must not fill the
    // gap.
    EXPECT_EQ(r.now.Album, "");
}

TEST(ResolveTrackFrom, Id3v1FieldsLoseTrailingNulsAndSpaces) {
    // Unlike an ID3v2 name, an ID3v1 name loses its spaces at both ends: "  Title " becomes
    // "Title".
    TagRead tags = ReadTagsFromBytes(std::string(200, 'x') + Id3v1Tag("  Title ", "Artist", "Album   "));
    Resolved r = FromWindow("1. W - T - Winamp", tags);
    EXPECT_EQ(r.tagSource, 1);
    EXPECT_EQ(r.now.Title, "Title");
    EXPECT_EQ(r.now.Artist, "Artist");
    EXPECT_EQ(r.now.Album, "Album");
}

TEST(ResolveTrackFrom, Id3v1ArtistOfNulsCountsAsATag) {
    TagRead tags;
    // Thirty NULs are still a field with content, so ID3v1 wins and the artist comes out empty
    // rather than as "W" from the window.
    tags.V1Artist = std::string(30, '\0');
    tags.V1Title = Field30("Title");
    Resolved r = FromWindow("1. W - T - Winamp", tags);
    EXPECT_EQ(r.tagSource, 1);
    EXPECT_EQ(r.now.Artist, "");
    EXPECT_EQ(r.now.Title, "Title");
}

TEST(ResolveTrackFrom, Id3v1ArtistOfSpacesCountsAsNoTag) {
    TagRead tags;
    // V1Artist keeps its default value here. A title alone does not make ID3v1 count, so the
    // window names the song.
    tags.V1Title = Field30("Title");
    Resolved r = FromWindow("1. W - T - Winamp", tags);
    EXPECT_EQ(r.tagSource, 0);
    EXPECT_EQ(r.now.Artist, "W");
}

// An ID3v2 tag without any of the names falls back to ID3v1, then to the window.
TEST(ResolveTrackFrom, NamelessId3v2TagDoesNotCount) {
    // A genre frame and zero padding: a readable ID3v2 tag that holds neither artist, title nor
    // album.
    std::string nameless = Id3v2Tag(3, FrameV3("TCON", Latin1("Rock")) + std::string(30, '\0'));
    Resolved withV1 = FromWindow("1. W - T - Winamp",
                                 ReadTagsFromBytes(nameless + std::string(200, 'x') + Id3v1Tag("T1", "A1", "")));
    EXPECT_EQ(withV1.tagSource, 1);
    EXPECT_EQ(withV1.now.Artist, "A1");

    Resolved withoutV1 = FromWindow("1. W - T - Winamp", ReadTagsFromBytes(nameless + std::string(200, 'x')));
    EXPECT_EQ(withoutV1.tagSource, 0);
    EXPECT_EQ(withoutV1.now.Artist, "W");
    EXPECT_EQ(withoutV1.now.Title, "T");

    // Major version 4 with the names is a tag like any other.
    Resolved v4 = FromWindow("1. W - T - Winamp", ReadTagsFromBytes(Id3v2Tag(4, FrameV4("TALB", Latin1("LP")))));
    // One name is enough for ID3v2 to win, and the album counts as one. The title then stays empty
    // instead of being taken from the window.
    EXPECT_EQ(v4.tagSource, 2);
    EXPECT_EQ(v4.now.Album, "LP");
    EXPECT_EQ(v4.now.Title, "");
}

TEST(ResolveCurrentTrack, ReadsTheCurrentFileAndFallsBackOnTheWindow) {
    TempFolder folder;
    // The tag holds a title alone, and the filler after it makes sure that the names can come from
    // nowhere but the front of the file.
    folder.Write("tagged.mp3", Id3v2Tag(3, FrameV3("TIT2", Latin1("Tagged"))) + std::string(300, 'x'));
    const std::string title = CleanWinampTitle("1. Band - Song - Winamp");
    ResolvedTrack track = ResolveCurrentTrack(title, folder.File("tagged.mp3"), true);
    EXPECT_EQ(track.source, TagSource::Id3v2);
    EXPECT_EQ(track.names.Title, "Tagged");

    // The same variable is used again, so the checks also show that nothing is left from the
    // tagged file.
    track = ResolveCurrentTrack(title, "", true);  // no path: the window title
    EXPECT_EQ(track.source, TagSource::WindowTitle);
    EXPECT_EQ(track.names.Artist, "Band");
    EXPECT_EQ(track.names.Title, "Song");
}

// Which source names the song: each row gives what is known and who wins.
struct SourceCase {
    // The three flags say which tags the test fills in; the player's names are passed as they
    // stand. The expected names are in the stored form.
    const char* name;
    bool id3v2, fileTags, id3v1;
    TrackNames player;
    TagSource source;
    std::string artist, title, album;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class SourceOrder : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceOrder, FirstSourceThatNamesTheSongWins) {
    const SourceCase& c = GetParam();
    TagRead tags;
    if (c.id3v2) {
        // Filled by hand to look like a version 3 tag that was read, with a body that is not
        // empty. It has no album, so the expected album is empty when this source wins.
        tags.V2Body = "x";
        tags.V2Version = 3;
        tags.V2Artist = "V2 Band";
        tags.V2Title = "V2 Song";
    }
    // "V1 Band" has 7 characters; the spaces bring it to the full field size, as a tag padded with
    // spaces would have it. The title and album are not set.
    if (c.id3v1) tags.V1Artist = "V1 Band" + std::string(kId3v1FieldSize - 7, ' ');
    FileTags file;
    // Container tags arrive in UTF-8. The row expects "Caf\xE9", so the two bytes C3 A9 must have
    // been turned into the stored form on the way.
    if (c.fileTags) file = FileTags{TagSource::Mp4, "Caf\xC3\xA9", "Mp4 Song", "Mp4 Album"};
    const ResolvedTrack track = ResolveTrackFrom(tags, CleanWinampTitle("1. Win Band - Win Song - Winamp"), true,
                                                 file, c.player);
    EXPECT_EQ(track.source, c.source);
    EXPECT_EQ(track.names.Artist, c.artist);
    EXPECT_EQ(track.names.Title, c.title);
    EXPECT_EQ(track.names.Album, c.album);
}

const TrackNames kPlayer{"P Band", "P Song", "P Album"};

// The first three rows each offer several sources and take the leading one away in turn, which
// proves the order and not just that each source works. The player counts only with both an artist
// and a title. When one is missing, its other names are dropped too: the row with "P Song" and "P
// Album" but no artist ends with the window's names and an empty album.
INSTANTIATE_TEST_SUITE_P(
    Sources, SourceOrder,
    ::testing::Values(
        SourceCase{"id3v2_first", true, true, true, kPlayer, TagSource::Id3v2, "V2 Band", "V2 Song", ""},
        SourceCase{"file_tags_before_id3v1", false, true, true, kPlayer, TagSource::Mp4, "Caf\xE9", "Mp4 Song",
                   "Mp4 Album"},
        SourceCase{"id3v1_before_the_player", false, false, true, kPlayer, TagSource::Id3v1, "V1 Band", "", ""},
        SourceCase{"player_names_with_album", false, false, false, kPlayer, TagSource::Player, "P Band", "P Song",
                   "P Album"},
        SourceCase{"player_without_artist_is_no_source", false, false, false, TrackNames{"", "P Song", "P Album"},
                   TagSource::WindowTitle, "Win Band", "Win Song", ""},
        SourceCase{"player_without_title_is_no_source", false, false, false, TrackNames{"P Band", "", ""},
                   TagSource::WindowTitle, "Win Band", "Win Song", ""},
        SourceCase{"nothing_but_the_window", false, false, false, TrackNames{}, TagSource::WindowTitle, "Win Band",
                   "Win Song", ""}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// These texts reach the user: the command line prints them as the source of a song, and its tests
// compare that output exactly, so a changed spelling changes the output as well.
TEST(TagSourceName, NamesEverySource) {
    EXPECT_EQ(TagSourceName(TagSource::WindowTitle), "window title");
    EXPECT_EQ(TagSourceName(TagSource::Id3v2), "id3v2");
    EXPECT_EQ(TagSourceName(TagSource::Vorbis), "vorbis");
    EXPECT_EQ(TagSourceName(TagSource::Mp4), "mp4");
    EXPECT_EQ(TagSourceName(TagSource::Player), "player");
}

}  // namespace
}  // namespace spintallies
