/*
 * Checks that DataFilesIn drops the separators at the end of the folder it is given and places
 * each data file directly inside. The file names are written out here, so a changed name fails the
 * test.
 */
#include "core/data_files.h"

#include <gtest/gtest.h>

#include <string>

#include "core/file_io.h"

namespace spintallies {
namespace {

struct FolderCase {
    const char* name;
    std::string given;
    std::string folder;
};

class DataFilesOfAFolder : public ::testing::TestWithParam<FolderCase> {};

// Every file of the folder sits in it, whatever separators the folder was
// given with; the root stays the root.
TEST_P(DataFilesOfAFolder, NameEachFileInTheFolder) {
    const DataFiles data = DataFilesIn(GetParam().given);
    const std::string& folder = GetParam().folder;
    EXPECT_EQ(data.folder, folder);
    EXPECT_EQ(data.statistics, PathInFolder(folder, "local.dat"));
    EXPECT_EQ(data.prefs, PathInFolder(folder, "prefs.dat"));
    EXPECT_EQ(data.ledger, PathInFolder(folder, "imported.dat"));
    EXPECT_EQ(data.pendingImport, PathInFolder(folder, "imported.pending"));
    EXPECT_EQ(data.outline, PathInFolder(folder, "SpinTallies.dat"));
    EXPECT_EQ(data.journal, PathInFolder(folder, "plays.jsonl"));
    // The expected paths above come from PathInFolder as well; taking the name off again shows
    // that folder and file were really joined with a separator.
    EXPECT_EQ(FileNameOf(data.statistics), "local.dat");
}

// Both kinds of separator are dropped, and more than one at a time, but "/" must stay, since
// without it no folder would be left.
INSTANTIATE_TEST_SUITE_P(Folders, DataFilesOfAFolder,
                         ::testing::Values(FolderCase{"Plain", "music", "music"},
                                           FolderCase{"TrailingSlashes", "music//", "music"},
                                           FolderCase{"TrailingBackslash", "C:\\Music\\", "C:\\Music"},
                                           FolderCase{"Root", "/", "/"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
