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

    FileStamp Written(const std::string& bytes) {
        files.ReplaceWhole(path, bytes);
        return StampFile(path, bytes);
    }
};

TEST_F(Stamp, AFileLeftAloneIsUnchanged) {
    FileStamp stamp = Written("one");
    EXPECT_TRUE(stamp.exists);
    EXPECT_EQ(stamp.size, 3u);
    EXPECT_TRUE(FileUnchanged(stamp, path));
    EXPECT_TRUE(FileUnchanged(stamp, path));
}

// Another writer's replacement of the same size within the same tick of the
// clock: the identity or, failing that, the content shows it.
TEST_F(Stamp, AReplacementOfTheSameSizeIsSeen) {
    FileStamp stamp = Written("one");
    files.ReplaceWhole(path, "two");
    EXPECT_FALSE(FileUnchanged(stamp, path));
}

TEST_F(Stamp, AReplacementWithTheSameTimeAndIdentityIsSeenByItsContent) {
    FileStamp stamp = Written("one");
    FileStamp forged = stamp;
    forged.content = ContentCheck("two");
    EXPECT_FALSE(FileUnchanged(forged, path));
    EXPECT_TRUE(FileUnchanged(stamp, path));
}

TEST_F(Stamp, ALongerFileIsSeen) {
    FileStamp stamp = Written("one");
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("more", f);
    std::fclose(f);
    EXPECT_FALSE(FileUnchanged(stamp, path));
}

TEST_F(Stamp, ARemovedOrNewFileIsSeen) {
    FileStamp stamp = Written("one");
    std::filesystem::remove(path);
    EXPECT_FALSE(FileUnchanged(stamp, path));
    FileStamp missing = StampMissingFile();
    EXPECT_TRUE(FileUnchanged(missing, path));
    files.ReplaceWhole(path, "new");
    EXPECT_FALSE(FileUnchanged(missing, path));
}

TEST(ContentCheck, DiffersForDifferentBytes) {
    EXPECT_EQ(ContentCheck("abc"), ContentCheck("abc"));
    EXPECT_NE(ContentCheck("abc"), ContentCheck("abd"));
    EXPECT_NE(ContentCheck(""), ContentCheck(std::string(1, '\0')));
}

}  // namespace
}  // namespace spintallies
