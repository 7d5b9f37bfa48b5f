#include "core/file_stamp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "core/file_io.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::TempFolder;

class Stamp : public ::testing::Test {
protected:
    TempFolder folder;
    std::string path = folder.File("local.dat");
    DiskFileSystem files;

    // The stamp a writer keeps of what it wrote.
    FileStamp Written(const std::string& bytes) {
        files.ReplaceWhole(path, bytes);
        FileStamp stamp = files.Stamp(path);
        stamp.content = ContentCheck(bytes);
        return stamp;
    }
};

TEST_F(Stamp, AFileLeftAloneIsUnchanged) {
    FileStamp stamp = Written("one");
    EXPECT_TRUE(stamp.exists);
    EXPECT_EQ(stamp.size, 3u);
    EXPECT_TRUE(FileUnchanged(stamp, path, files));
    EXPECT_TRUE(FileUnchanged(stamp, path, files));
}

// Another writer's replacement of the same size within the same tick of the
// clock: the identity or, failing that, the content shows it.
TEST_F(Stamp, AReplacementOfTheSameSizeIsSeen) {
    FileStamp stamp = Written("one");
    files.ReplaceWhole(path, "two");
    EXPECT_FALSE(FileUnchanged(stamp, path, files));
}

TEST_F(Stamp, ARecentFileIsCheckedByItsContent) {
    FileStamp stamp = Written("one");
    FileStamp other = stamp;
    other.content = ContentCheck("two");  // as if taken of other bytes at the same time
    EXPECT_FALSE(FileUnchanged(other, path, files));
    EXPECT_TRUE(FileUnchanged(stamp, path, files));
}

TEST_F(Stamp, AnOldFileIsCheckedByItsFactsAlone) {
    FileStamp stamp = Written("one");
    stamp.taken = stamp.modified + kFileClockTick;
    stamp.content = ContentCheck("two");  // not read again
    EXPECT_TRUE(FileUnchanged(stamp, path, files));
}

TEST_F(Stamp, ALongerFileIsSeen) {
    FileStamp stamp = Written("one");
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("more", f);
    std::fclose(f);
    EXPECT_FALSE(FileUnchanged(stamp, path, files));
}

TEST_F(Stamp, ARemovedOrNewFileIsSeen) {
    FileStamp stamp = Written("one");
    std::filesystem::remove(path);
    EXPECT_FALSE(FileUnchanged(stamp, path, files));
    FileStamp missing = files.Stamp(path);
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(FileUnchanged(missing, path, files));
    files.ReplaceWhole(path, "new");
    EXPECT_FALSE(FileUnchanged(missing, path, files));
}

TEST(ContentCheck, DiffersForDifferentBytes) {
    EXPECT_EQ(ContentCheck("abc"), ContentCheck("abc"));
    EXPECT_NE(ContentCheck("abc"), ContentCheck("abd"));
    EXPECT_NE(ContentCheck(""), ContentCheck(std::string(1, '\0')));
}

// imported.dat and imported.pending keep these checks, so they stay those of
// FNV-1a (64 bits): the published values of the algorithm.
TEST(ContentCheck, IsFnv1a64) {
    EXPECT_EQ(ContentCheck(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(ContentCheck("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(ContentCheck("foobar"), 0x85944171f73967e8ULL);
}

}  // namespace
}  // namespace spintallies
