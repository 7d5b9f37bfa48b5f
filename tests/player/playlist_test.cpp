/*
 * Checks how the path of Winamp's current song is found through a playlist file. Playlist text and
 * positions go straight to PlaylistEntryPath, and program paths to PlaylistFolderOf.
 * GetCurrentFilePath then runs against a scripted Winamp that logs its calls and writes the
 * playlist into a temporary folder, the same folder its program path names. The last write has to
 * succeed before the file is read, and a failing step gives an empty path, not an exception.
 */
#include "player/winamp/playlist.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_folder.h"

namespace spintallies {
namespace {

using spintallies::testing::TempFolder;

// Three entries at positions 0, 1 and 2, each with an information line before it that must not
// count as an entry.
const std::string kExtended =
    "#EXTM3U\r\n"
    "#EXTINF:200,Band - One\r\n"
    "C:\\Music\\one.mp3\r\n"
    "#EXTINF:180,Band - Two\r\n"
    "C:\\Music\\two.mp3\r\n"
    "#EXTINF:-1,Radio\r\n"
    "http://radio.example/stream\r\n";

// The third path has no line end, so the end of the text has to close that entry.
const std::string kPlain = "#EXTM3U\r\nC:\\Music\\one.mp3\r\nC:\\Music\\two.mp3\r\nC:\\Music\\three.mp3";

struct EntryCase {
    const char* name;
    std::string playlist;
    // Counts entries from zero, and is signed so that a negative position can be tried.
    int32_t position;
    std::string path;
};

// A case prints as its name.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class PlaylistEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PlaylistEntry, GivesThePathOfTheEntry) {
    const EntryCase& c = GetParam();
    EXPECT_EQ(PlaylistEntryPath(c.playlist, c.position), c.path);
}

// Positions count what remains after the first line and the #EXTINF lines are passed over: in
// "mixed", A.mp3 is 0, B.mp3 is 1 and C.mp3 is 2. The NUL case gives its lengths (9 + 7 + 2 = 18
// bytes) because a string built from a plain literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistEntry,
    ::testing::Values(
        EntryCase{"extinf_first", kExtended, 0, "C:\\Music\\one.mp3"},
        EntryCase{"extinf_second", kExtended, 1, "C:\\Music\\two.mp3"},
        EntryCase{"extinf_last", kExtended, 2, "http://radio.example/stream"},
        EntryCase{"extinf_past_end", kExtended, 3, ""},
        EntryCase{"plain_first", kPlain, 0, "C:\\Music\\one.mp3"},
        EntryCase{"plain_last_without_line_end", kPlain, 2, "C:\\Music\\three.mp3"},
        EntryCase{"plain_past_end", kPlain, 3, ""},
        EntryCase{"mixed", "#EXTM3U\r\n#EXTINF:1,a\r\nA.mp3\r\nB.mp3\r\n#EXTINF:1,c\r\nC.mp3\r\n", 2, "C.mp3"},
        EntryCase{"first_line_skipped_whatever_it_holds", "D:\\first.mp3\r\nD:\\second.mp3\r\n", 0,
                  "D:\\second.mp3"},
        EntryCase{"extm3u_in_place_of_an_entry_skipped", "x\r\n#EXTM3U\r\n#EXTINF:1,a\r\nA.mp3\r\n", 0, "A.mp3"},
        EntryCase{"line_feeds_alone", "#EXTM3U\n#EXTINF:1,a\nA.mp3\nB.mp3\n", 1, "B.mp3"},
        EntryCase{"carriage_returns_alone", "#EXTM3U\r#EXTINF:1,a\rA.mp3\rB.mp3\r", 1, "B.mp3"},
        EntryCase{"empty_lines_are_entries", "#EXTM3U\r\n\r\nB.mp3\r\n", 0, ""},
        EntryCase{"extinf_at_the_end_ends_early", "#EXTM3U\r\nA.mp3\r\n#EXTINF:1,b\r\n", 1, ""},
        EntryCase{"only_the_first_line", "#EXTM3U\r\n", 0, ""},
        EntryCase{"empty_file", "", 0, ""},
        EntryCase{"negative_position", kPlain, -2, ""},
        EntryCase{"nul_bytes_kept", std::string("#EXTM3U\r\nA\0B.mp3\r\n", 18), 0, std::string("A\0B.mp3", 7)}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// The separator stays in the result, so a file name can be put straight after it, and the last one
// of either kind decides. With no separator the first character is what remains, "w" here, and an
// empty path stays empty.
TEST(PlaylistFolderOf, CutsAfterTheLastSeparator) {
    EXPECT_EQ(PlaylistFolderOf("C:\\Program Files\\Winamp\\winamp.exe"), "C:\\Program Files\\Winamp\\");
    EXPECT_EQ(PlaylistFolderOf("/opt/winamp/winamp.exe"), "/opt/winamp/");
    EXPECT_EQ(PlaylistFolderOf("C:\\Winamp/winamp.exe"), "C:\\Winamp/");
    EXPECT_EQ(PlaylistFolderOf("winamp.exe"), "w");
    EXPECT_EQ(PlaylistFolderOf("\\winamp.exe"), "\\");
    EXPECT_EQ(PlaylistFolderOf(""), "");
}

// Winamp as the playlist route sees it, writing its playlist into a folder.
struct ScriptedWinamp : WinampPlaylistSource {
    std::string folder;
    std::string playlist = kExtended;
    int32_t position = 1;
    bool running = true;
    // Results of the first, second and later writes in turn; the last one repeats when more writes
    // come. It must not be empty, or the lookup in WritePlaylistFile throws.
    std::vector<int32_t> writeResults{1, 1};
    std::string programPath;
    std::vector<std::string> calls;
    // Not owned; while it is null, a write reports its result but leaves no file.
    const TempFolder* temp = nullptr;

    bool IsPlayerRunning() override {
        calls.push_back("running");
        return running;
    }
    int32_t WritePlaylistFile() override {
        calls.push_back("write");
        // The call has already been logged, so the count is at least 1 and the first write takes
        // index 0. With {1, -1} the second write takes index 1 and gives -1, which also leaves the
        // file unwritten.
        int32_t result = writeResults.at(std::min(CountWrites(), writeResults.size()) - 1);
        if (result != -1 && temp) temp->Write("WINAMP.m3u", playlist);
        return result;
    }
    int32_t GetPlaylistPosition() override {
        calls.push_back("position");
        return position;
    }
    std::string GetPlayerProgramPath() override {
        calls.push_back("path");
        return programPath;
    }
    size_t CountWrites() const {
        size_t n = 0;
        for (const auto& c : calls) n += c == "write";
        return n;
    }
};

class CurrentFilePath : public ::testing::Test {
protected:
    TempFolder folder;
    ScriptedWinamp winamp;
    void SetUp() override {
        winamp.temp = &folder;
        // The playlist is looked for beside the program, so the program path has to lie in the
        // folder that WritePlaylistFile fills.
        winamp.programPath = folder.path + "/winamp.exe";
    }
};

// The order is part of what is checked: the second write comes after the check that the player
// still runs, directly before the file is read.
TEST_F(CurrentFilePath, WritesTwiceThenReadsTheEntry) {
    EXPECT_EQ(GetCurrentFilePath(winamp), "C:\\Music\\two.mp3");
    EXPECT_EQ(winamp.calls, (std::vector<std::string>{"write", "position", "path", "running", "write"}));
}

TEST_F(CurrentFilePath, EmptyWhenAnyStepFails) {
    struct Step {
        const char* name;
        void (*apply)(ScriptedWinamp&);
    };
    const Step steps[] = {
        {"no playlist entry", [](ScriptedWinamp& w) { w.position = -1; }},
        {"other negative position", [](ScriptedWinamp& w) { w.position = -7; }},
        {"no program path", [](ScriptedWinamp& w) { w.programPath = ""; }},
        {"Winamp gone", [](ScriptedWinamp& w) { w.running = false; }},
        {"second write refused", [](ScriptedWinamp& w) { w.writeResults = {1, -1}; }},
        {"playlist ends before the entry", [](ScriptedWinamp& w) { w.position = 9; }},
        {"playlist missing", [](ScriptedWinamp& w) { w.programPath = "/nonexistent-folder/winamp.exe"; }},
    };
    // Each step gets a new folder and a new player, so a playlist left by an earlier step can't be
    // found by a later one. The step is applied last so that it can replace the program path set
    // just before.
    for (const Step& step : steps) {
        TempFolder fresh;
        ScriptedWinamp w;
        w.temp = &fresh;
        w.programPath = fresh.path + "/winamp.exe";
        step.apply(w);
        EXPECT_EQ(GetCurrentFilePath(w), "") << step.name;
    }
}

TEST_F(CurrentFilePath, FirstWriteResultIsNotLookedAt) {
    winamp.writeResults = {-1, 1};
    EXPECT_EQ(GetCurrentFilePath(winamp), "C:\\Music\\two.mp3");
}

// The playlist holds E0 to E32767, so an entry exists exactly at the limit: position 100000 is
// taken as 32767 and not as past the end.
TEST_F(CurrentFilePath, PositionBeyond16BitsIsHeldAtTheLimit) {
    std::string many = "#EXTM3U\r\n";
    for (int i = 0; i <= 32767; ++i) many += "E" + std::to_string(i) + "\r\n";
    winamp.playlist = many;
    winamp.position = 100000;
    EXPECT_EQ(GetCurrentFilePath(winamp), "E32767");
}

}  // namespace
}  // namespace spintallies
