// FLAC, Ogg Vorbis, Opus and M4A files made by sox and ffmpeg and tagged by
// mutagen: our own readers (those of the Windows build) and TagLib (the Linux
// build's) must read the same names from them, and the tray program must
// name the song from them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/name_storage.h"
#include "support/temp_folder.h"
#include "trackid/shell_tools.h"
#include "trackid/container_tags.h"
#include "trackid/file_tags.h"
#include "trackid/resolve_track.h"

namespace spintallies {
namespace {

using spintallies::testing::Capture;
using spintallies::testing::HaveTool;
using spintallies::testing::RunShell;
using spintallies::testing::TempFolder;

// mutagen, given a file and the names to write (two artists: the first counts).
// A large picture makes the comment block run over many Ogg pages and puts a
// big block before the comments in FLAC.
const char* const kTagScript = R"PY(
import base64, sys
from mutagen import File
from mutagen.flac import Picture
path, kind = sys.argv[1], sys.argv[2]
artist, second, title, album = ("Кино", "Second Band", " Мама 東京 ", "Café Album")
f = File(path)
if kind == "mp4":
    f["\xa9ART"] = [artist, second]
    f["\xa9nam"] = [title]
    f["\xa9alb"] = [album]
else:
    pic = Picture()
    pic.type = 3
    pic.mime = "image/png"
    pic.data = bytes(range(256)) * 800
    if kind == "flac":
        f.add_picture(pic)
    else:
        f["metadata_block_picture"] = [base64.b64encode(pic.write()).decode("ascii")]
    f["ARTIST"] = [artist, second]
    f["title"] = [title]
    f["Album"] = [album]
f.save()
)PY";

struct FormatCase {
    const char* name;
    const char* file;
    std::string make;  // run in the test's folder
    const char* kind;  // for the tag script: flac, ogg, mp4
    TagSource source;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

const std::string kArtist = "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE";
const std::string kTitle = "\xD0\x9C\xD0\xB0\xD0\xBC\xD0\xB0 \xE6\x9D\xB1\xE4\xBA\xAC";
const std::string kAlbum = "Caf\xC3\xA9 Album";

class RealFormat : public ::testing::TestWithParam<FormatCase> {
protected:
    // Makes and tags the case's file; an empty path when a tool is missing.
    std::string Made(TempFolder& folder) {
        const FormatCase& c = GetParam();
        folder.Write("tag.py", kTagScript);
        EXPECT_EQ(RunShell("cd '" + folder.path + "' && " + c.make), 0) << c.make;
        EXPECT_EQ(RunShell("cd '" + folder.path + "' && /usr/bin/python3 tag.py " + c.file + " " + c.kind), 0);
        return folder.File(c.file);
    }
};

TEST_P(RealFormat, OwnReaderAndTagLibReadTheSameNames) {
    if (!HaveTool("sox") || !HaveTool("ffmpeg") || std::system("/usr/bin/python3 -c 'import mutagen' 2>/dev/null")) {
        GTEST_SKIP() << "needs sox, ffmpeg and python3-mutagen (scripts/setup.sh installs them)";
    }
    TempFolder folder;
    const std::string path = Made(folder);
    const FileTags own = ReadContainerTagsOfFile(path);
    EXPECT_EQ(own.source, GetParam().source);
    EXPECT_EQ(own.Artist, kArtist);
    EXPECT_EQ(own.Title, kTitle);
    EXPECT_EQ(own.Album, kAlbum);
#ifdef SPINTALLIES_HAVE_TAGLIB
    const FileTags taglib = ReadFileTagsWithTagLib(path);
    EXPECT_EQ(taglib.source, own.source);
    EXPECT_EQ(taglib.Artist, own.Artist);
    EXPECT_EQ(taglib.Title, own.Title);
    EXPECT_EQ(taglib.Album, own.Album);
#endif
    // The tray program counts it as tagged, names in the stored form.
    const ResolvedTrack track = ResolveCurrentTrack("1. Window Band - Window Song", path, true);
    EXPECT_EQ(track.source, GetParam().source);
    EXPECT_EQ(NameToUtf8(track.names.Artist), kArtist);
    EXPECT_EQ(NameToUtf8(track.names.Title), kTitle);
    EXPECT_EQ(NameToUtf8(track.names.Album), kAlbum);

    // And the command line names the source.
    const std::string cli = std::string(SPINTALLIES_BINARY_DIR) + "/tools/cli/spintallies-cli";
    if (std::filesystem::exists(cli)) {
        const std::string sourceName(TagSourceName(GetParam().source));
        EXPECT_EQ(Capture("'" + cli + "' identify --format text '" + path + "'"),
                  "source: " + sourceName +
                      "\nartist: " + kArtist + "\ntitle: " + kTitle + "\nalbum: " + kAlbum + "\n");
    }
}

const char* const kTone = "-n -r 44100 -c 2 -b 16";

INSTANTIATE_TEST_SUITE_P(
    Formats, RealFormat,
    ::testing::Values(
        FormatCase{"flac_by_sox", "song.flac", std::string("sox ") + kTone + " song.flac synth 1 sine 440", "flac",
                   TagSource::Vorbis},
        FormatCase{"ogg_vorbis_by_sox", "song.ogg", std::string("sox ") + kTone + " song.ogg synth 1 sine 440",
                   "ogg", TagSource::Vorbis},
        FormatCase{"opus_by_ffmpeg", "song.opus",
                   "ffmpeg -nostdin -loglevel error -f lavfi -i sine=frequency=440:duration=1 -c:a libopus song.opus",
                   "ogg", TagSource::Vorbis},
        FormatCase{"m4a_by_ffmpeg", "song.m4a",
                   "ffmpeg -nostdin -loglevel error -f lavfi -i sine=frequency=440:duration=1 -c:a aac song.m4a",
                   "mp4", TagSource::Mp4}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
