// Appending to a file and cutting it on the real disk: what the journal of
// plays is written with.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors.h"
#include "core/file_io.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::TempFolder;

// The first append writes 4 bytes and the second 7, which makes 11. Cutting to 8 drops the
// unfinished "thr" and leaves two whole lines; an empty append then changes nothing.
TEST(FileAppend, MakesTheFileThenAddsAtItsEnd) {
    TempFolder folder;
    DiskFileSystem files;
    const std::string path = folder.File("plays.jsonl");
    files.Append(path, "one\n");
    files.Append(path, "two\nthr");
    EXPECT_EQ(folder.Read("plays.jsonl"), "one\ntwo\nthr");
    EXPECT_EQ(files.FileSize(path), 11u);
    files.CutTo(path, 8);
    EXPECT_EQ(folder.Read("plays.jsonl"), "one\ntwo\n");
    files.Append(path, "");
    EXPECT_EQ(folder.Read("plays.jsonl"), "one\ntwo\n");
}

TEST(FileAppend, AFolderInTheFilesPlaceIsRefusedNamingTheFile) {
    TempFolder folder;
    DiskFileSystem files;
    std::filesystem::create_directory(folder.File("plays.jsonl"));
    // Both operations must fail alike, so each has its turn in the same try block. ADD_FAILURE
    // does not end the test, and the second step runs even if the first went through.
    for (int step = 0; step < 2; ++step) {
        try {
            if (step == 0) files.Append(folder.File("plays.jsonl"), "one\n");
            if (step == 1) files.CutTo(folder.File("plays.jsonl"), 0);
            ADD_FAILURE() << "step " << step << " went through";
        } catch (const SpinTalliesError& e) {
            EXPECT_EQ(e.kind, ErrorKind::Io);
            // The error carries the bare file name, without the path of the folder.
            EXPECT_EQ(e.file, "plays.jsonl");
            EXPECT_EQ(e.fault, FileFault::Folder);
        }
    }
}

// A cut must not create the file it was asked to shorten.
TEST(FileAppend, CuttingAFileThatIsNotThereIsRefused) {
    TempFolder folder;
    DiskFileSystem files;
    EXPECT_THROW(files.CutTo(folder.File("plays.jsonl"), 0), SpinTalliesError);
    EXPECT_FALSE(folder.Has("plays.jsonl"));
}

}  // namespace
}  // namespace spintallies
