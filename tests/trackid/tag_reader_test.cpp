/*
 * Checks how names are read out of the ID3 tags of a music file, mostly on files built in memory.
 * One group of tests hands whole files to ReadTagsFromBytes, or to ReadTags through a folder on
 * disk, and looks at where a tag is recognised, how long its body is and what comes back without
 * one. Two parameterised suites give bare tag bodies to ParseId3v2Frames, whose rules differ by
 * major version: versions 2 and 3 search for an identifier, while version 4 walks from frame to
 * frame. Another suite goes through whole files again to see that letters survive the text
 * encodings.
 */
#include "trackid/tag_reader.h"

#include <gtest/gtest.h>

#include "core/name_storage.h"
#include "support/temp_folder.h"
#include "trackid/tag_bytes.h"

namespace spintallies {
namespace {

using namespace spintallies::testing;

// At 400 bytes it is longer than the 128 bytes of an ID3v1 tag, so in a file ending with it the
// place of that tag holds only this filler and no marker.
const std::string kAudio(400, '\x55');  // stands in for the audio frames

// Pads with NULs the way Id3v1Tag does, giving the field exactly as it lies in the file.
std::string Field30(std::string s) {
    s.resize(30, '\0');
    return s;
}

// The two tags are reported side by side: the version 2 names do not replace those of version 1,
// and the body comes back without its ten header bytes.
TEST(ReadTags, FileWithBothTagsDeliversBoth) {
    std::string body = FrameV3("TIT2", Latin1("Song")) + FrameV3("TPE1", Latin1("Band"));
    std::string file = Id3v2Tag(3, body) + kAudio + Id3v1Tag("Old Title", "Old Band", "Old Album");
    TagRead tags = ReadTagsFromBytes(file);
    EXPECT_EQ(tags.V2Version, 3);
    EXPECT_EQ(tags.V2Body, body);
    EXPECT_EQ(tags.V2Title, "Song");
    EXPECT_EQ(tags.V2Artist, "Band");
    // There is no TALB frame, so this stays empty although the ID3v1 tag does have an album.
    EXPECT_EQ(tags.V2Album, "");
    EXPECT_EQ(tags.V1Title, Field30("Old Title"));  // all 30 bytes, NULs kept
    EXPECT_EQ(tags.V1Artist, Field30("Old Band"));
    EXPECT_EQ(tags.V1Album, Field30("Old Album"));
}

// A missing ID3v1 tag shows as 30 spaces in each field, which differs from a tag whose fields are
// blank, as those would hold 30 NULs. Missing ID3v2 names are empty strings instead.
TEST(ReadTags, NoTagsGivesSpacesAndEmptyBody) {
    TagRead tags = ReadTagsFromBytes(kAudio);
    EXPECT_EQ(tags.V1Title, std::string(30, ' '));
    EXPECT_EQ(tags.V1Artist, std::string(30, ' '));
    EXPECT_EQ(tags.V1Album, std::string(30, ' '));
    EXPECT_TRUE(tags.V2Body.empty());
}

// A file starting with "XD3" still counts as tagged, because the first byte takes no part in the
// check.
TEST(ReadTags, HeaderCheckLooksOnlyAtBytesOneAndTwo) {
    std::string body = FrameV3("TIT2", Latin1("Song"));
    TagRead tags = ReadTagsFromBytes(Id3v2Tag(3, body, 0, 'X') + kAudio);
    EXPECT_EQ(tags.V2Body, body);
    EXPECT_EQ(tags.V2Title, "Song");
}

TEST(ReadTags, LowerCaseTagMarkerIsNoId3v1Tag) {
    TagRead tags = ReadTagsFromBytes(kAudio + Id3v1Tag("T", "A", "B", "tag"));
    EXPECT_EQ(tags.V1Artist, std::string(30, ' '));
}

// The smallest file that can hold the tag: it starts at offset 0, so a check asking for more than
// 128 bytes would miss it.
TEST(ReadTags, FileOfExactly128BytesCanBeAnId3v1Tag) {
    TagRead tags = ReadTagsFromBytes(Id3v1Tag("T", "A", "B"));
    EXPECT_EQ(tags.V1Artist, Field30("A"));
}

// The size bytes are 0, 2, 0, 0, and each place is worth 7 bits, so the size is 2 * 16384 = 32768.
// That is one more than a signed 16-bit number can hold.
TEST(ReadTags, SizeBytesAreNotMaskedAndBodyOf32768IsReadInFull) {
    std::string body(32768, '\0');
    std::string title = FrameV3("TIT2", Latin1("Far"));
    body.replace(0, title.size(), title);
    // The length 10 is given because the header contains NULs, at the first of which a plain
    // literal would end.
    std::string file = std::string("ID3\x03\x00\x00\x00\x02\x00\x00", 10) + body + kAudio;
    TagRead tags = ReadTagsFromBytes(file);
    EXPECT_EQ(tags.V2Body.size(), 32768u);
    EXPECT_EQ(tags.V2Title, "Far");
}

TEST(ReadTags, UnmaskedSizeByteCountsInFull) {
    // 0x80 in the last size byte is 128, not 0: the body is 128 bytes.
    std::string body(128, 'x');
    std::string file = std::string("ID3\x03\x00\x00\x00\x00\x00\x80", 10) + body + kAudio;
    EXPECT_EQ(ReadTagsFromBytes(file).V2Body.size(), 128u);
}

// The size bytes 0x7F 0x7F declare 127 * 128 + 127 = 16383 bytes, while the whole file has 10 +
// 400 + 128 = 538. Such a size gives up on the file altogether, so even the intact ID3v1 tag at
// its end is not reported.
TEST(ReadTags, DeclaredSizeLargerThanFileMeansNoTagsAtAll) {
    std::string file = std::string("ID3\x03\x00\x00\x00\x00\x7F\x7F", 10) + kAudio + Id3v1Tag("T", "A", "B");
    TagRead tags = ReadTagsFromBytes(file);
    EXPECT_TRUE(tags.V2Body.empty());
    EXPECT_EQ(tags.V1Artist, std::string(30, ' '));  // not read either
}

TEST(ReadTags, BodyRunningPastTheEndIsTheBytesThatExist) {
    // Declared 200 bytes: no more than the file's length, but 10 + 200 runs past its end.
    std::string frames = FrameV3("TIT2", Latin1("Short"));
    // The size is 1 * 128 + 0x48 = 200. The file has 10 + 16 + 180 = 206 bytes, so 196 bytes of
    // body exist.
    std::string file = std::string("ID3\x03\x00\x00\x00\x00\x01\x48", 10) + frames + std::string(180, 'z');
    // These two pin the file between the limits, at least 200 and below 210 bytes. Outside them
    // the test would exercise a different rule, so it stops here if the frame helper changes the
    // length.
    ASSERT_LE(200u, file.size());
    ASSERT_GT(210u, file.size());
    TagRead tags = ReadTagsFromBytes(file);
    EXPECT_EQ(tags.V2Body, file.substr(10));
    EXPECT_EQ(tags.V2Title, "Short");
}

// Each input is shorter than the ten-byte header, so there is no complete size to go by.
TEST(ReadTags, TruncatedHeaderGivesEmptyBody) {
    for (const char* bytes : {"ID3", "ID3\x03", "ID3\x03\x00\x00\x00"}) {
        TagRead tags = ReadTagsFromBytes(bytes);
        EXPECT_TRUE(tags.V2Body.empty()) << bytes;
    }
}

TEST(ReadTags, FromFileMatchesFromBytesAndMissingFileHasNoTags) {
    TempFolder folder;
    std::string body = FrameV3("TALB", Latin1("Album")) + std::string(40, '\0');
    std::string file = Id3v2Tag(3, body) + kAudio + Id3v1Tag("T", "A", "B");
    folder.Write("song.mp3", file);
    TagRead fromFile = ReadTags(folder.File("song.mp3"));
    TagRead fromBytes = ReadTagsFromBytes(file);
    EXPECT_EQ(fromFile.V2Body, fromBytes.V2Body);
    EXPECT_EQ(fromFile.V2Album, "Album");
    EXPECT_EQ(fromFile.V1Artist, fromBytes.V1Artist);

    // The declared body running past the end, read from disk as well.
    std::string cut = Id3v2Tag(3, FrameV3("TIT2", Latin1("Cut")) + std::string(11, '\0')).substr(0, 30);
    // The body declares 14 + 11 = 25 bytes and the file is cut to 30, so 20 bytes of body are
    // left. The 14-byte title frame lies wholly within them.
    folder.Write("cut.mp3", cut);
    EXPECT_EQ(ReadTags(folder.File("cut.mp3")).V2Body, cut.substr(10));
    EXPECT_EQ(ReadTags(folder.File("cut.mp3")).V2Title, "Cut");

    // Paths that give no file content must behave like a file without tags, not throw.
    EXPECT_TRUE(ReadTags(folder.File("missing.mp3")).V2Body.empty());
    EXPECT_EQ(ReadTags("").V1Artist, std::string(30, ' '));
    EXPECT_EQ(ReadTags(folder.path).V1Artist, std::string(30, ' '));  // a folder
}

// ParseId3v2Frames on bodies of major versions 2 and 3.
struct FrameCase {
    // Becomes part of the test's name unchanged, so it may hold only letters, digits and
    // underscores and must be unique in its suite.
    const char* name;
    uint8_t version;
    // Starts at the first frame; the ten-byte tag header is not part of it.
    std::string body;
    // What is expected, in the stored form: Windows-1252 bytes, with other characters as decimal
    // references such as &#19968;. Empty when the name is missing or its frame is not usable.
    std::string title, album, artist;
};

// A case prints as its name.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class ParseFrames : public ::testing::TestWithParam<FrameCase> {};

// The names are looked up in the order title, album, artist. A frame with flag 0x40 or 0x80 only
// loses its own name, but a size byte of 0, or a size or flags byte past the end, also ends the
// lookups after it. That is why a broken album leaves the title and drops an artist that is
// intact.
TEST_P(ParseFrames, GivesTheNames) {
    const FrameCase& c = GetParam();
    Id3v2Names names = ParseId3v2Frames(c.body, c.version);
    // Compared as hex so that NULs and bytes above 0x7F can be told apart in a failure message.
    EXPECT_EQ(ToHex(names.Title), ToHex(c.title));
    EXPECT_EQ(ToHex(names.Album), ToHex(c.album));
    EXPECT_EQ(ToHex(names.Artist), ToHex(c.artist));
}

// The payload is 1 + 299 = 300 bytes, or 0x12C. Only the last size byte counts in version 3, here
// 0x2C = 44, and one of those is the encoding byte, so 43 letters are expected.
std::string Frame300() {
    std::string text(299, 'a');
    return FrameV3("TIT2", Latin1(text));
}

// The title frame begins at offset 10 + 40000 = 40010, beyond the signed 16-bit range. The filler
// byte 0x11 cannot be mistaken for an identifier.
std::string PastOffset32767() {
    // A large picture frame before the names.
    std::string picture = FrameV3("APIC", std::string(40000, '\x11'));
    return picture + FrameV3("TIT2", Latin1("Late")) + FrameV3("TPE1", Latin1("Band"));
}

// Several cases rest on the last size byte alone: a payload of 256 bytes has 0 there and counts as
// unusable, and one of 261 has 5, which leaves the encoding byte, "aaa" and half of a two-byte
// letter, hence "aaa?". Because identifiers are searched for, a TIT2 inside a comment frame wins
// over the real one behind it. In version 2 the artist comes from TOA, and TP1 is not used.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseFrames,
    ::testing::Values(
        FrameCase{"v3_all_three", 3,
                  FrameV3("TPE1", Latin1("Band")) + FrameV3("TALB", Latin1("Album")) +
                      FrameV3("TIT2", Latin1("Song")),
                  "Song", "Album", "Band"},
        FrameCase{"v3_trailing_nul_kept", 3, FrameV3("TIT2", Latin1(std::string("Song\0", 5))),
                  std::string("Song\0", 5), "", ""},
        FrameCase{"v3_latin1_bytes_kept", 3, FrameV3("TIT2", Latin1("Caf\xE9")), "Caf\xE9", "", ""},
        FrameCase{"v3_utf16_converted", 3, FrameV3("TIT2", Utf16Bom(u"Caf\u00e9 \u20ac\u4e00") + std::string(2, '\0')),
                  "Caf\xE9 \x80&#19968;", "", ""},
        FrameCase{"v3_utf16_big_endian_bom", 3, FrameV3("TPE1", Utf16Bom(u"Band", true)), "", "", "Band"},
        FrameCase{"v3_utf16_stops_at_nul", 3,
                  FrameV3("TALB", Utf16Bom(u"One") + std::string(2, '\0') + Utf16Units(u"Two", false)), "",
                  "One", ""},
        FrameCase{"v3_encoding2_no_bom_big_endian", 3,
                  FrameV3("TIT2", std::string(1, '\x02') + Utf16Units(u"Song", true)), "Song", "", ""},
        FrameCase{"v3_utf8_converted", 3, FrameV3("TIT2", "\x03" + std::string("Caf\xC3\xA9 \xE4\xB8\x80")),
                  "Caf\xE9 &#19968;", "", ""},
        FrameCase{"v3_utf8_to_first_nul", 3, FrameV3("TIT2", "\x03" + std::string("One\0Two", 7)), "One", "", ""},
        // 261 bytes: the last size byte says 5, so the text ends inside the letter.
        FrameCase{"v3_utf8_cut_inside_a_letter", 3,
                  FrameV3("TIT2", "\x03" + std::string("aaa\xD0\x9C") + std::string(255, 'b')), "aaa?", "", ""},
        FrameCase{"v3_encoding1_no_bom_little_endian", 3,
                  FrameV3("TIT2", std::string(1, '\x01') + Utf16Units(u"Song", false)), "Song", "", ""},
        FrameCase{"v3_flag40_album_empty_artist_found", 3,
                  FrameV3("TIT2", Latin1("Song")) + FrameV3("TALB", Latin1("Album"), 0x40) +
                      FrameV3("TPE1", Latin1("Band")),
                  "Song", "", "Band"},
        FrameCase{"v3_flag80_title_empty", 3,
                  FrameV3("TIT2", Latin1("Song"), 0x80) + FrameV3("TPE1", Latin1("Band")), "", "", "Band"},
        FrameCase{"v3_other_flags_ignored", 3, FrameV3("TIT2", Latin1("Song"), 0x20), "Song", "", ""},
        FrameCase{"v3_title_size_byte_0_ends_all", 3,
                  FrameV3("TIT2", Latin1(std::string(255, 't'))) + FrameV3("TALB", Latin1("Album")) +
                      FrameV3("TPE1", Latin1("Band")),
                  "", "", ""},
        FrameCase{"v3_album_size_byte_0_keeps_title", 3,
                  FrameV3("TIT2", Latin1("Song")) + FrameV3("TALB", Latin1(std::string(255, 'a'))) +
                      FrameV3("TPE1", Latin1("Band")),
                  "Song", "", ""},
        FrameCase{"v3_frame_of_300_gives_43", 3, Frame300(), std::string(43, 'a'), "", ""},
        FrameCase{"v3_past_offset_32767", 3, PastOffset32767(), "Late", "", "Band"},
        FrameCase{"v3_search_finds_id_inside_other_data", 3,
                  FrameV3("COMM", "xx" + FrameV3("TIT2", Latin1("Hidden"))) + FrameV3("TIT2", Latin1("Real")),
                  "Hidden", "", ""},
        FrameCase{"v3_text_runs_past_body_end", 3, FrameV3("TIT2", Latin1("Song")).substr(0, 13), "So", "", ""},
        FrameCase{"v3_size_byte_past_end_ends_lookups", 3,
                  FrameV3("TIT2", Latin1("Song")) + FrameV3("TPE1", Latin1("Band")) + "TALB\0\0", "Song", "",
                  ""},
        FrameCase{"v3_flags_byte_past_end_ends_lookups", 3,
                  FrameV3("TIT2", Latin1("Song")) + FrameV3("TPE1", Latin1("Band")) +
                      std::string("TALB\0\0\0\x05\0", 9),
                  "Song", "", ""},
        FrameCase{"v2_frames", 2,
                  FrameV2("TT2", Latin1("Song")) + FrameV2("TAL", Latin1("Album")) +
                      FrameV2("TP1", Latin1("Lead")) + FrameV2("TOA", Latin1("Original")),
                  "Song", "Album", "Original"},
        FrameCase{"v2_lead_performer_alone_gives_no_artist", 2, FrameV2("TP1", Latin1("Lead")), "", "", ""},
        FrameCase{"v2_utf16_converted", 2, FrameV2("TT2", Utf16Bom(u"Song")), "Song", "", ""},
        FrameCase{"v2_size_byte_0", 2, FrameV2("TT2", Latin1(std::string(255, 't'))) + FrameV2("TAL", Latin1("A")),
                  "", "", ""},
        FrameCase{"v3_frames_in_v2_body_not_found", 2, FrameV3("TIT2", Latin1("Song")), "", "", ""},
        FrameCase{"other_version_gives_nothing", 5, FrameV3("TIT2", Latin1("Song")), "", "", ""}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// Major version 4: frames walked, synchsafe sizes, text by its encoding byte.
struct V4Case {
    const char* name;
    std::string body;
    // The flags byte of the tag header, not of a frame: 0x80 makes the whole tag give no names,
    // and 0x40 means an extended header comes before the frames.
    uint8_t headerFlags;
    std::string title, album, artist;
};

// A case prints as its name.
void PrintTo(const V4Case& c, std::ostream* os) { *os << c.name; }

class ParseVersion4 : public ::testing::TestWithParam<V4Case> {};

// Unlike the version 2 and 3 cases, this passes the header flags too, since they decide where the
// frames start and whether they are read.
TEST_P(ParseVersion4, GivesTheNames) {
    const V4Case& c = GetParam();
    Id3v2Names names = ParseId3v2Frames(c.body, 4, c.headerFlags);
    EXPECT_EQ(ToHex(names.Title), ToHex(c.title));
    EXPECT_EQ(ToHex(names.Album), ToHex(c.album));
    EXPECT_EQ(ToHex(names.Artist), ToHex(c.artist));
}

// The flagged album stands between the other two, so finding the artist proves that the walk steps
// over an unusable frame by its size. The NULs at the end are padding, which ends the walk.
std::string V4Names(uint8_t albumFlags) {
    return FrameV4("TIT2", Latin1("Song")) + FrameV4("TALB", Latin1("Album"), albumFlags) +
           FrameV4("TPE1", Latin1("Band")) + std::string(64, '\0');
}

// All four size bytes count here: a payload of 300 is written as 2 and 44, 2 * 128 + 44. Walking
// by these sizes means a TIT2 inside a comment frame is passed over, the opposite of version 3.
// The extended header's size of 6 includes its own four bytes. Cutting the title frame to 15 bytes
// leaves 5 of payload, the encoding byte and "Trun". Latin-1 text keeps an inner NUL, while UTF-8
// text ends at it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseVersion4,
    ::testing::Values(
        V4Case{"latin1", V4Names(0), 0, "Song", "Album", "Band"},
        V4Case{"latin1_nul_kept", FrameV4("TIT2", Latin1(std::string("A\0B", 3))), 0, std::string("A\0B", 3), "",
               ""},
        V4Case{"utf16_bom", FrameV4("TPE1", Utf16Bom(u"B\u00e4nd") + std::string(2, '\0')), 0, "", "", "B\xE4nd"},
        V4Case{"utf16be", FrameV4("TALB", std::string(1, '\x02') + Utf16Units(u"Alb\u0153m", true)), 0, "",
               "Alb\x9Cm", ""},
        V4Case{"utf8_to_first_nul", FrameV4("TIT2", "\x03" + std::string("Caf\xC3\xA9\0Second", 12)), 0, "Caf\xE9",
               "", ""},
        V4Case{"utf8_unknown_char", FrameV4("TIT2", "\x03\xE4\xB8\x80x"), 0, "&#19968;x", "", ""},
        V4Case{"grouped_empty", V4Names(0x40), 0, "Song", "", "Band"},
        V4Case{"compressed_empty", V4Names(0x08), 0, "Song", "", "Band"},
        V4Case{"encrypted_empty", V4Names(0x04), 0, "Song", "", "Band"},
        V4Case{"unsynchronised_empty", V4Names(0x02), 0, "Song", "", "Band"},
        V4Case{"data_length_indicator_empty", V4Names(0x01), 0, "Song", "", "Band"},
        V4Case{"whole_tag_unsynchronised", V4Names(0), 0x80, "", "", ""},
        V4Case{"extended_header_skipped",
               SynchsafeBytes(6) + std::string("\x01\x00", 2) + V4Names(0), 0x40, "Song", "Album", "Band"},
        V4Case{"size_above_255_uses_all_bytes",
               FrameV4("TXXX", std::string(300, 'x')) + FrameV4("TIT2", Latin1(std::string(290, 'n'))), 0,
               std::string(290, 'n'), "", ""},
        V4Case{"past_offset_32767", FrameV4("APIC", std::string(40000, 'p')) + FrameV4("TIT2", Latin1("Late")),
               0, "Late", "", ""},
        V4Case{"first_frame_of_an_id_wins",
               FrameV4("TIT2", Latin1("One")) + FrameV4("TIT2", Latin1("Two")), 0, "One", "", ""},
        V4Case{"id_inside_other_data_not_taken",
               FrameV4("COMM", FrameV4("TIT2", Latin1("Hidden"))) + FrameV4("TIT2", Latin1("Real")), 0, "Real",
               "", ""},
        V4Case{"frame_past_end_gives_bytes_that_exist", FrameV4("TIT2", Latin1("Truncated")).substr(0, 15), 0,
               "Trun", "", ""},
        V4Case{"empty_frame", FrameV4("TIT2", ""), 0, "", "", ""},
        V4Case{"padding_ends_walk", std::string(20, '\0') + FrameV4("TIT2", Latin1("After")), 0, "", "", ""}),
    [](const ::testing::TestParamInfo<V4Case>& info) { return std::string(info.param.name); });

// Names outside Windows-1252 keep their letters in every text encoding a tag
// can carry, in every major version that can carry it; the encoding byte means
// the same in each (UTF-8 is defined by version 4 only, but taggers write it
// into version 3 tags too).
struct LettersCase {
    const char* name;
    uint8_t version;
    std::string payload;  // encoding byte and text of the title frame
};

// GoogleTest finds this through the namespace of its argument, so it has to stay in the same one
// as LettersCase; otherwise a failure prints the raw bytes of the case.
void PrintTo(const LettersCase& c, std::ostream* os) { *os << c.name; }

class ReadTagsLetters : public ::testing::TestWithParam<LettersCase> {};

// Must spell the same text as kLettersUtf16, since every case is compared with this one.
const char* const kLettersUtf8 = "\xD0\x9C\xD0\xB0\xD0\xBC\xD0\xB0 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80";  // Мама 東京 😀
// The last character is above U+FFFF and takes two code units, so the reader has to join the pair
// into one character.
const std::u16string kLettersUtf16 = u"\u041C\u0430\u043C\u0430 \u6771\u4EAC \U0001F600";

// Without the NUL, the text has to end at the end of its frame.
std::string Utf8Payload(bool terminated) {
    return "\x03" + std::string(kLettersUtf8) + (terminated ? std::string(1, '\0') : std::string());
}

// The payloads stay far below 256 bytes, at most 25, so the single size byte used in versions 2
// and 3 is enough for them.
TEST_P(ReadTagsLetters, TitleKeepsItsLetters) {
    const LettersCase& c = GetParam();
    std::string frames;
    if (c.version == 2) {
        // TOA and not TP1, because version 2 takes the artist from TOA.
        frames = FrameV2("TT2", c.payload) + FrameV2("TOA", Latin1("Band"));
    } else if (c.version == 3) {
        frames = FrameV3("TIT2", c.payload) + FrameV3("TPE1", Latin1("Band"));
    } else {
        frames = FrameV4("TIT2", c.payload) + FrameV4("TPE1", Latin1("Band"));
    }
    // The padding behind the frames must not leak into a title that has no terminator of its own.
    TagRead tags = ReadTagsFromBytes(Id3v2Tag(c.version, frames + std::string(32, '\0')) + kAudio);
    EXPECT_EQ(NameToUtf8(tags.V2Title), kLettersUtf8);
    // The stored form itself, one decimal reference for each letter: U+041C is 1052, and the pair
    // for U+1F600 becomes the single 128512. The spaces stay as they are.
    EXPECT_EQ(tags.V2Title, "&#1052;&#1072;&#1084;&#1072; &#26481;&#20140; &#128512;");
    EXPECT_EQ(tags.V2Artist, "Band");
}

// Without a byte-order mark the encoding byte decides the order: 1 is read as little-endian and 2
// as big-endian. A mark overrides that for encoding 1.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ReadTagsLetters,
    ::testing::Values(
        LettersCase{"v3_utf8", 3, Utf8Payload(true)},
        LettersCase{"v3_utf8_unterminated", 3, Utf8Payload(false)},
        LettersCase{"v3_utf16_bom", 3, Utf16Bom(kLettersUtf16) + std::string(2, '\0')},
        LettersCase{"v3_utf16_big_endian_bom", 3, Utf16Bom(kLettersUtf16, true)},
        LettersCase{"v3_utf16_no_bom", 3, "\x01" + Utf16Units(kLettersUtf16, false)},
        LettersCase{"v3_utf16be", 3, "\x02" + Utf16Units(kLettersUtf16, true)},
        LettersCase{"v2_utf8", 2, Utf8Payload(true)},
        LettersCase{"v2_utf16_bom", 2, Utf16Bom(kLettersUtf16)},
        LettersCase{"v4_utf8", 4, Utf8Payload(true)},
        LettersCase{"v4_utf16_bom", 4, Utf16Bom(kLettersUtf16) + std::string(2, '\0')},
        LettersCase{"v4_utf16_big_endian_bom", 4, Utf16Bom(kLettersUtf16, true)},
        LettersCase{"v4_utf16_no_bom", 4, "\x01" + Utf16Units(kLettersUtf16, false)},
        LettersCase{"v4_utf16be", 4, "\x02" + Utf16Units(kLettersUtf16, true) + std::string(2, '\0')}),
    [](const ::testing::TestParamInfo<LettersCase>& info) { return std::string(info.param.name); });

// Shows that the version in the header reaches the frame parser, as the suite above it calls the
// parser directly with 4.
TEST(ReadTags, Version4TagIsRead) {
    std::string file = Id3v2Tag(4, V4Names(0)) + kAudio;
    TagRead tags = ReadTagsFromBytes(file);
    EXPECT_EQ(tags.V2Version, 4);
    EXPECT_EQ(tags.V2Title, "Song");
    EXPECT_EQ(tags.V2Album, "Album");
    EXPECT_EQ(tags.V2Artist, "Band");
}

}  // namespace
}  // namespace spintallies
