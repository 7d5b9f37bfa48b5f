/*
 * Checks the sentence the user reads when plays cannot be saved. One suite builds errors by hand
 * and compares the text of SaveFailureMessage; the other loads the program on a real folder,
 * spoils the folder and takes the text from the error a tick returns. Both expect the same frame:
 * a fixed opening with the path, then the reason, then kKept. In the disk suite the load must come
 * before the spoiling, so that the fault is met at the save.
 */
#include "app/save_failure.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/player_tick.h"
#include "app/startup.h"
#include "core/file_io.h"
#include "support/recording_chart_list.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

constexpr const char* kPath = "/home/ann/.local/share/spintallies/local.dat";
// The full stop is at the front, so the reasons in the tables below end without one.
constexpr const char* kKept = ". The plays counted are kept and saved as soon as it can.";

struct Case {
    const char* name;
    SpinTalliesError error;
    std::string why;  // between the path and kKept
};

// GoogleTest finds this by the argument's type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SaveFailureMessageTest : public ::testing::TestWithParam<Case> {};

TEST_P(SaveFailureMessageTest, NamesThePathAndWhy) {
    const Case& c = GetParam();
    EXPECT_EQ(SaveFailureMessage(kPath, c.error), std::string("SpinTallies cannot save your plays in ") + kPath +
                                                      ": " + c.why + kKept);
}

// The path stays that of local.dat even when another file failed. The "(x)" text is in none of the
// expected messages, so a case passes only if the reason comes from the fault and the words.
SpinTalliesError Refused(FileFault fault, const char* words, const char* file = "local.dat") {
    return SpinTalliesError(ErrorKind::Io, file, "cannot be opened (x)", fault, words, kPath);
}

// Where the fault is known, it picks the phrase and the system's words follow in parentheses, left
// out when empty. A folder in the file's place shows no system words, and is named only when it is
// not local.dat that is blocked. A damaged file adds the error's own detail. Without a known fault
// that detail stands alone, with the file's name before it if the file is not local.dat.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailureMessageTest,
    ::testing::Values(
        Case{"no_permission", Refused(FileFault::NoPermission, "Permission denied", "local.dat.lock"),
             "it may not make or change files in that folder (Permission denied)"},
        Case{"disk_full", Refused(FileFault::DiskFull, "No space left on device"),
             "the disk is full (No space left on device)"},
        Case{"disk_full_without_words", Refused(FileFault::DiskFull, ""), "the disk is full"},
        Case{"read_only_disk", Refused(FileFault::ReadOnlyDisk, "Read-only file system"),
             "the disk can only be read (Read-only file system)"},
        Case{"folder_missing", Refused(FileFault::Missing, "No such file or directory"),
             "that folder is not there (No such file or directory)"},
        Case{"folder_in_the_way", Refused(FileFault::Folder, "Permission denied"),
             "a folder of that name stands in the file's place"},
        Case{"folder_in_the_journals_place", Refused(FileFault::Folder, "Is a directory", "plays.jsonl"),
             "a folder named plays.jsonl stands in the place of a file"},
        Case{"journal_on_a_full_disk", Refused(FileFault::DiskFull, "No space left on device", "plays.jsonl"),
             "the disk is full (No space left on device)"},
        Case{"in_use", Refused(FileFault::InUse, "The process cannot access the file"),
             "another program has the file open (The process cannot access the file)"},
        Case{"damaged", SpinTalliesError(ErrorKind::Format, "local.dat", "record 3 has 5 fields"),
             "the file is damaged (record 3 has 5 fields)"},
        Case{"unknown_in_its_own_words", SpinTalliesError(ErrorKind::Io, "local.dat", "cannot be read"),
             "cannot be read"},
        Case{"unknown_of_another_file", SpinTalliesError(ErrorKind::Io, "local.dat.lock", "cannot be read"),
             "local.dat.lock cannot be read"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The real disk, as a tick meets it: what the user is told when local.dat's
// folder has gone, or a folder stands where local.dat should be.
struct Spoil {
    const char* name;
    // A plain function pointer, so the lambdas in the table below may not capture anything.
    void (*spoil)(const std::string& folder);
    const char* why;
};

void PrintTo(const Spoil& c, std::ostream* os) { *os << c.name; }

class SaveFailureOnDiskTest : public ::testing::TestWithParam<Spoil> {};

TEST_P(SaveFailureOnDiskTest, TheTickTellsThePathAndWhy) {
    testing::TempFolder folder;
    // A subfolder, so that a case can remove it whole while the temporary folder around it stays.
    const std::string data = folder.path + "/data";
    std::filesystem::create_directory(data);
    DiskFileSystem files;
    testing::SimClock clock;
    clock.Set(46004, 12 * 3600.0);
    AppState state;
    LoadProgramData(state, data, clock, files);
    // Set after the load, because loading fills the settings and a fresh folder gives OnlyTagged.
    state.settings.Counting = TagRule::AnySong;
    testing::ScriptedPlayer player(clock);
    testing::RecordingChartList list;
    player.SetPlaylist({{"Band - Song", 240, ""}});
    // Loading throws if a folder is named local.dat, so the damage is done only once the load is
    // over.
    GetParam().spoil(data);
    player.Play();
    std::optional<SpinTalliesError> error;
    // 200 steps of 0.25 s are 50 s, past the default target of 30 seconds; the loop stops at the
    // first error.
    for (int i = 0; i < 200 && !error; ++i) {
        clock.Advance(0.25);
        error = PlayerTick(state, player, clock, files, list).Error;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(std::string(error->what()), "SpinTallies cannot save your plays in " + data + "/local.dat: " +
                                              GetParam().why + kKept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailureOnDiskTest,
    ::testing::Values(Spoil{"folder_gone", [](const std::string& f) { std::filesystem::remove_all(f); },
                            "that folder is not there (No such file or directory)"},
                      Spoil{"folder_in_place_of_the_file",
                            [](const std::string& f) { std::filesystem::create_directory(f + "/local.dat"); },
                            "a folder of that name stands in the file's place"}),
    [](const ::testing::TestParamInfo<Spoil>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
