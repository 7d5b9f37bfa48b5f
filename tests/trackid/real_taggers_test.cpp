// Files tagged by the taggers people use (id3v2, eyeD3, mid3v2, lame), read
// the way the tray program reads them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "player/winamp/winamp_title.h"
#include "support/temp_folder.h"
#include "trackid/shell_tools.h"
#include "trackid/resolve_track.h"
#include "trackid/tag_bytes.h"
#include "trackid/tag_reader.h"

namespace spintallies {
namespace {

using spintallies::testing::Capture;
using spintallies::testing::HaveTool;
using spintallies::testing::RunShell;
using spintallies::testing::TempFolder;

// Half a second of a quiet tone, 8 kHz mono 16-bit PCM.
std::string ToneWav() {
    // At 8000 samples a second this is 0.5 s, and at two bytes each it is 8000 bytes of data.
    const uint32_t samples = 4000;
    auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    auto le16 = [](uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    std::string data;
    // The phase grows by 0.2 a sample, so a wave takes about 31 samples, near 255 Hz. The value
    // goes through int16_t first because converting a negative double straight to an unsigned type
    // is undefined.
    for (uint32_t i = 0; i < samples; ++i) data += le16(static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i / 5.0))));
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus 8000 of data gives 8036. The byte rate 16000 is 8000
    // samples of 2 bytes on one channel.
    return "RIFF" + le32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
           le32(8000) + le32(16000) + le16(2) + le16(16) + "data" + le32(static_cast<uint32_t>(data.size())) + data;
}

// One tagger run and the names expected from it. The names are in the stored form, one byte each
// for "é" (E9) and "€" (80), whatever encoding the tagger wrote.
struct TaggerCase {
    const char* name;
    // Looked up before the run; the case is skipped when it is missing. For a command that runs
    // another program this names the tool whose presence stands for it.
    const char* tool;
    // Run in the test's folder on "song.mp3" (an untagged MP3 made by lame), or
    // making it from "tone.wav".
    std::string command;
    // The TagSource as a number: 2 where the names come from ID3v2, 1 from ID3v1, 0 from the
    // window title.
    int32_t tagSource;
    uint8_t version;  // ID3v2 major version, 0 for none
    std::string artist, title, album;
};

// A case prints as its name.
void PrintTo(const TaggerCase& c, std::ostream* os) { *os << c.name; }

class RealTagger : public ::testing::TestWithParam<TaggerCase> {};

TEST_P(RealTagger, NamesAreReadBack) {
    const TaggerCase& c = GetParam();
    // lame is needed in every case, since it makes song.mp3 before the case's own command runs.
    if (!HaveTool("lame") || !HaveTool(c.tool)) {
        GTEST_SKIP() << "'" << c.tool << "' or 'lame' is not installed (scripts/setup.sh installs them)";
    }
    TempFolder folder;
    folder.Write("tone.wav", ToneWav());
    // ASSERT rather than EXPECT here and below: without the file the later checks mean nothing.
    // The early return still runs the folder's destructor.
    ASSERT_EQ(RunShell("cd '" + folder.path + "' && lame --quiet tone.wav song.mp3"), 0);
    ASSERT_EQ(RunShell("cd '" + folder.path + "' && " + c.command), 0) << c.command;

    TagRead tags = ReadTags(folder.File("song.mp3"));
    // Rows with version 0 make no claim about an ID3v2 tag. The check is apart from the source
    // because a tag can be present and still name nothing: the last row has version 4 but source
    // 0.
    if (c.version != 0) {
        EXPECT_EQ(tags.V2Version, c.version);
        EXPECT_FALSE(tags.V2Body.empty());
    }
    // The names in the window text occur in no tag, so a fallback cannot pass for a successful
    // read.
    const ResolvedTrack track = ResolveTrackFrom(tags, CleanWinampTitle("1. Window Band - Window Song - Winamp"));
    const TrackNames& now = track.names;
    EXPECT_EQ(static_cast<int32_t>(track.source), c.tagSource);
    EXPECT_EQ(now.Artist, c.artist);
    EXPECT_EQ(now.Title, c.title);
    EXPECT_EQ(now.Album, c.album);
}

// Options that eyeD3 and mid3v2 both accept. The title is "Café €" in UTF-8, and the single quotes
// keep its space inside one shell argument.
const char* const kNames = "-t 'Caf\xC3\xA9 \xE2\x82\xAC' -a 'Band' -A 'Album'";

INSTANTIATE_TEST_SUITE_P(
    Taggers, RealTagger,
    ::testing::Values(
        TaggerCase{"lame_ascii", "lame", "lame --quiet --tt 'Song' --ta 'Band' --tl 'Album' tone.wav song.mp3",
                   2, 3, "Band", "Song", "Album"},
        TaggerCase{"lame_16bit", "lame",
                   "lame --quiet --tt 'Caf\xC3\xA9 \xE2\x82\xAC' --ta 'Band' --tl 'Album' tone.wav song.mp3", 2, 3,
                   "Band", "Caf\xE9 \x80", "Album"},
        TaggerCase{"id3v2_both_tags", "id3v2", "id3v2 -t 'Song' -a 'Band' -A 'Album' song.mp3", 2, 3, "Band",
                   "Song", "Album"},
        TaggerCase{"id3v2_version1_only", "id3v2", "id3v2 -1 -t 'Song' -a 'Band' -A 'Album' song.mp3", 1, 0,
                   "Band", "Song", "Album"},
        TaggerCase{"eyed3_version4", "eyeD3", std::string("eyeD3 --quiet ") + kNames + " song.mp3", 2, 4, "Band",
                   "Caf\xE9 \x80", "Album"},
        TaggerCase{"eyed3_version3_utf16", "eyeD3",
                   std::string("eyeD3 --quiet --to-v2.3 --encoding utf16 ") + kNames + " song.mp3", 2, 3, "Band",
                   "Caf\xE9 \x80", "Album"},
        TaggerCase{"eyed3_version1", "eyeD3", "eyeD3 --quiet --to-v1.1 -t 'Song' -a 'Band' -A 'Album' song.mp3",
                   1, 0, "Band", "Song", "Album"},
        TaggerCase{"mid3v2_version4_utf8", "mid3v2", std::string("mid3v2 ") + kNames + " song.mp3", 2, 4, "Band",
                   "Caf\xE9 \x80", "Album"},
        // mid3v2 writes version 4 only; its library writes version 3 when asked.
        TaggerCase{"mutagen_version3_utf16", "mid3v2",  // python3-mutagen
                   "/usr/bin/python3 -c 'from mutagen.id3 import ID3, TIT2, TPE1, TALB; t = ID3(); "
                   "t.add(TIT2(encoding=1, text=\"Caf\\u00e9 \\u20ac\")); t.add(TPE1(encoding=1, text=\"Band\")); "
                   "t.add(TALB(encoding=1, text=\"Album\")); t.save(\"song.mp3\", v2_version=3)'",
                   2, 3, "Band", "Caf\xE9 \x80", "Album"},
        TaggerCase{"mid3v2_no_names_falls_back", "mid3v2", "mid3v2 --TCON 'Rock' song.mp3", 0, 4, "Window Band",
                   "Window Song", ""}),
    [](const ::testing::TestParamInfo<TaggerCase>& info) { return std::string(info.param.name); });

// The command line reads a tagged file the same way, names in UTF-8.
TEST(IdentifyCommand, ReadsARealTaggedFile) {
    const std::string cli = std::string(SPINTALLIES_BINARY_DIR) + "/tools/cli/spintallies-cli";
    // The command line program may not have been built, so its absence skips the test instead of
    // failing it.
    if (!std::filesystem::exists(cli) || !HaveTool("lame") || !HaveTool("eyeD3")) {
        GTEST_SKIP() << "needs spintallies-cli built, 'lame' and 'eyeD3'";
    }
    TempFolder folder;
    folder.Write("tone.wav", ToneWav());
    // The && chain stops at the first failure and returns its status, so 0 means that both tools
    // succeeded.
    ASSERT_EQ(RunShell("cd '" + folder.path + "' && lame --quiet tone.wav song.mp3 && eyeD3 --quiet " + kNames +
                       " song.mp3"),
              0);
    // The title given by --title must lose to the tag. The names come out as UTF-8 again, "é" as
    // C3 A9 and "€" as E2 82 AC, not in the one-byte stored form.
    EXPECT_EQ(Capture("'" + cli + "' identify --title '1. A - B - Winamp' '" + folder.File("song.mp3") + "'"),
              "{\"source\":\"id3v2\",\"artist\":\"Band\",\"title\":\"Caf\xC3\xA9 \xE2\x82\xAC\",\"album\":\"Album\"}\n");
}

TEST(IdentifyCommand, KeepsNulBytesAndEscapesThem) {
    const std::string cli = std::string(SPINTALLIES_BINARY_DIR) + "/tools/cli/spintallies-cli";
    if (!std::filesystem::exists(cli)) GTEST_SKIP() << "needs spintallies-cli built";
    using namespace spintallies::testing;
    TempFolder folder;
    // The length 5 keeps the NUL as part of the title; without it the string would end at "Song".
    // The tag is built in memory, so this test needs no tagger.
    folder.Write("nul.mp3", Id3v2Tag(3, FrameV3("TIT2", Latin1(std::string("Song\0", 5))) +
                                           FrameV3("TPE1", Latin1("Caf\xE9"))) +
                                std::string(200, 'x'));
    EXPECT_EQ(Capture("'" + cli + "' identify '" + folder.File("nul.mp3") + "'"),
              "{\"source\":\"id3v2\",\"artist\":\"Caf\xC3\xA9\",\"title\":\"Song\\u0000\",\"album\":\"\"}\n");
    // The text format writes the NUL itself, so the expected string needs its length: 14 + 14 + 13
    // + 8 = 49 bytes for the four lines.
    EXPECT_EQ(Capture("'" + cli + "' identify --format text '" + folder.File("nul.mp3") + "'"),
              std::string("source: id3v2\nartist: Caf\xC3\xA9\ntitle: Song\0\nalbum: \n", 49));
}

}  // namespace
}  // namespace spintallies
