// Our own readers of FLAC, Ogg and MP4 tags, on files laid out byte by byte.
#include "trackid/container_tags.h"

#include <gtest/gtest.h>

#include "core/name_storage.h"

#include "support/temp_folder.h"
#include "trackid/container_bytes.h"
#include "trackid/resolve_track.h"

namespace spintallies {
namespace {

using namespace spintallies::testing;

// Fields in the order artist, title, album. With the vendor "test" their comment block is 56 bytes
// long: 12 before the fields, then 15 + 14 + 15.
const std::vector<std::string> kNames = {"ARTIST=Band", "TITLE=Song", "ALBUM=Album"};

std::string OpusHead() { return "OpusHead" + std::string(11, '\x01'); }
// The first packet of a Vorbis stream: 1 + 6 + 23 = 30 bytes. Only the type byte and the word
// "vorbis" are filled in.
std::string VorbisIdentification() { return "\x01vorbis" + std::string(23, '\0'); }

// One file image, held in memory as bytes rather than as a path, and what the reader must make of
// it. The expected names are UTF-8, and all three are empty in the rows without tags.
struct ContainerCase {
    const char* name;
    std::string file;
    TagSource source;  // WindowTitle: no tags
    std::string artist, title, album;
};

// GoogleTest finds this by argument type and uses it in failure messages; otherwise it would dump
// the raw bytes of the struct.
void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.name; }

class ContainerTags : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerTags, ReadsTheNames) {
    const ContainerCase& c = GetParam();
    const FileTags tags = ReadContainerTagsFromBytes(c.file);
    EXPECT_EQ(tags.source, c.source);
    EXPECT_EQ(tags.Artist, c.artist);
    EXPECT_EQ(tags.Title, c.title);
    EXPECT_EQ(tags.Album, c.album);
}

// Long enough to need several lacing values. The comment packet of the two-page row is 745 bytes,
// laced as 255 + 255 + 235. With two values to a page, the first page takes the identification
// packet and 255 bytes, the second page the remaining 490.
const std::string kLongTitle = "TITLE=" + std::string(700, 'x');
// Big-endian UTF-16 without a byte order mark. The length 10 must be given because the text starts
// with a NUL, where a plain C string would end. The last pair, 04 1A, is U+041A, which the reader
// must return as the UTF-8 bytes D0 9A.
const std::string kUtf16Title = std::string("\0S\0o\0n\0g\x04\x1a", 10);  // "SongК"

// The damaged rows are cut at chosen offsets. For the false field count, bytes 0 to 7 (vendor
// length and "test") stay, the count in bytes 8 to 11 becomes 1000000, and the fields resume at
// byte 12; the three real fields must still be read. The overlong FLAC block announces 56 bytes
// but has 26. The short Ogg page ends 12 bytes into its comment packet. "\xA9" stands apart from
// "ART", "alb" and "day" because their first letters are hexadecimal digits and would join the
// escape; "nam" needs no such split.
INSTANTIATE_TEST_SUITE_P(
    Files, ContainerTags,
    ::testing::Values(
        ContainerCase{"flac", FlacFile(VorbisComment(kNames)), TagSource::Vorbis, "Band", "Song", "Album"},
        ContainerCase{"flac_keys_in_any_case_first_value_wins_trimmed",
                      FlacFile(VorbisComment({"artist= Band ", "Artist=Second", "tItLe=Song", "album=A=B",
                                              "NOEQUALS", "COMMENT=x"})),
                      TagSource::Vorbis, "Band", "Song", "A=B"},
        ContainerCase{"flac_names_in_every_script",
                      FlacFile(VorbisComment({"ARTIST=\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE", "TITLE=\xE6\x9D\xB1",
                                              "ALBUM=Caf\xC3\xA9"})),
                      TagSource::Vorbis, "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE", "\xE6\x9D\xB1", "Caf\xC3\xA9"},
        ContainerCase{"flac_without_comment_block",
                      "fLaC" + FlacBlock(0, std::string(34, '\0'), true) + std::string(50, 'z'),
                      TagSource::WindowTitle, "", "", ""},
        ContainerCase{"flac_comment_without_names", FlacFile(VorbisComment({"GENRE=Rock"})), TagSource::WindowTitle,
                      "", "", ""},
        ContainerCase{"flac_block_longer_than_the_file", "fLaC" + FlacBlock(4, VorbisComment(kNames), true).substr(0, 30),
                      TagSource::WindowTitle, "", "", ""},
        ContainerCase{"flac_field_count_past_the_block",
                      FlacFile(VorbisComment(kNames).substr(0, 8) + Le32Bytes(1000000) +
                               VorbisComment(kNames).substr(12)),
                      TagSource::Vorbis, "Band", "Song", "Album"},
        ContainerCase{"flac_field_longer_than_the_block",
                      FlacFile(Le32Bytes(0) + Le32Bytes(1) + Le32Bytes(999) + "ARTIST=Band"),
                      TagSource::WindowTitle, "", "", ""},
        ContainerCase{"ogg_vorbis",
                      OggStream({VorbisIdentification(), "\x03vorbis" + VorbisComment(kNames) + "\x01", "setup"}),
                      TagSource::Vorbis, "Band", "Song", "Album"},
        ContainerCase{"ogg_vorbis_comment_over_two_pages",
                      OggStream({VorbisIdentification(),
                                 "\x03vorbis" + VorbisComment({kLongTitle, "ARTIST=Band"}) + "\x01"},
                                7, 2),
                      TagSource::Vorbis, "Band", std::string(700, 'x'), ""},
        ContainerCase{"opus", OggStream({OpusHead(), "OpusTags" + VorbisComment(kNames)}), TagSource::Vorbis,
                      "Band", "Song", "Album"},
        ContainerCase{"ogg_of_another_codec", OggStream({"\x80theora" + std::string(20, '\0'), "\x81theora"}),
                      TagSource::WindowTitle, "", "", ""},
        ContainerCase{"ogg_cut_short",
                      OggStream({OpusHead(), "OpusTags" + VorbisComment(kNames)}).substr(0, 60),
                      TagSource::WindowTitle, "", "", ""},
        ContainerCase{"mp4", Mp4File(Mp4Item("\xA9nam", "Song") + Mp4Item("\xA9" "ART", "Band") +
                                     Mp4Item("\xA9" "alb", "Album") + Mp4Item("\xA9" "day", "2001")),
                      TagSource::Mp4, "Band", "Song", "Album"},
        ContainerCase{"mp4_utf16_and_trimmed",
                      Mp4File(Mp4Item("\xA9nam", kUtf16Title, 2) + Mp4Item("\xA9" "ART", "  Band  ")),
                      TagSource::Mp4, "Band", "Song\xD0\x9A", ""},
        ContainerCase{"mp4_without_names", Mp4File(Mp4Item("\xA9" "day", "2001")), TagSource::WindowTitle, "", "",
                      ""},
        ContainerCase{"mp4_box_larger_than_its_parent",
                      Mp4Box("ftyp", "M4A ") + Be32Bytes(0x7FFFFFFF) + "moov" + std::string(40, '\0'),
                      TagSource::WindowTitle, "", "", ""},
        ContainerCase{"not_a_container", std::string(200, 'a'), TagSource::WindowTitle, "", "", ""},
        ContainerCase{"empty", "", TagSource::WindowTitle, "", "", ""}),
    [](const ::testing::TestParamInfo<ContainerCase>& info) { return std::string(info.param.name); });

// A 64-bit box size and a meta box written the QuickTime way (no version
// field before its handler) are read too.
TEST(ContainerTags, Mp4LargeSizeAndQuickTimeMeta) {
    const std::string ilst = Mp4Box("ilst", Mp4Item("\xA9" "ART", "Band") + Mp4Item("\xA9nam", "Song"));
    // Here hdlr follows the meta header directly, where Mp4File puts four zero bytes first. A
    // reader that skipped those four bytes regardless would lose its place among the boxes.
    const std::string meta = Mp4Box("meta", Mp4Box("hdlr", std::string(24, '\0')) + ilst);
    const std::string moovContent = Mp4Box("udta", meta);
    // A size of 1 says that the real size follows the type as 64 bits. Its high half is zero and
    // its low half counts the 16 header bytes too: 16 + 112 = 128 here.
    const std::string moov = Be32Bytes(1) + "moov" + std::string(4, '\0') +
                             Be32Bytes(static_cast<uint32_t>(16 + moovContent.size())) + moovContent;
    const FileTags tags = ReadContainerTagsFromBytes(Mp4Box("ftyp", "M4A ") + moov);
    EXPECT_EQ(tags.source, TagSource::Mp4);
    EXPECT_EQ(tags.Artist, "Band");
    EXPECT_EQ(tags.Title, "Song");
}

// A FLAC file behind an ID3v2 tag without names: the comments name the song,
// in the stored form of names.
TEST(ContainerTags, FlacBehindAnId3v2TagOfNoNamesIsNamedByItsComments) {
    TempFolder folder;
    // A version 3 header whose size field says 10, followed by 10 zero bytes, so "fLaC" starts at
    // offset 20. The explicit length keeps the NULs in the header.
    const std::string id3 = std::string("ID3\x03\0\0\0\0\0\x0A", 10) + std::string(10, '\0');
    folder.Write("song.flac",
                 id3 + FlacFile(VorbisComment({"ARTIST=Caf\xC3\xA9", "TITLE=Song", "ALBUM=\xE6\x9D\xB1"})));
    const FileTags own = ReadContainerTagsOfFile(folder.File("song.flac"));
    EXPECT_EQ(own.source, TagSource::Vorbis);
    EXPECT_EQ(own.Artist, "Caf\xC3\xA9");
    // The window text differs from the comments, so names taken from the wrong source would show.
    const ResolvedTrack track = ResolveCurrentTrack("1. Window - Text", folder.File("song.flac"), true);
    EXPECT_EQ(track.source, TagSource::Vorbis);
    // The reader gave "é" as the two UTF-8 bytes C3 A9; the stored form has the single byte E9.
    // The album is compared through NameToUtf8, which must bring back its UTF-8 form.
    EXPECT_EQ(track.names.Artist, "Caf\xE9");
    EXPECT_EQ(track.names.Title, "Song");
    EXPECT_EQ(NameToUtf8(track.names.Album), "\xE6\x9D\xB1");
}

}  // namespace
}  // namespace spintallies
