/*
 * Checks that LockDataFile gives a data file one holder at a time, within a process and between
 * processes. The lock sits in a file of its own beside the data file, and a wait that runs out
 * ends in a Busy error, while a lock file that cannot be opened gives Io. Most tests take a lock
 * and then use FailureOf to see what a second taker meets.
 */
#include "core/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/errors.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;

class FileLocking : public ::testing::Test {
protected:
    TempFolder folder;
    // Built from folder, which therefore has to be declared first: members are initialized in the
    // order of their declaration.
    std::string data = folder.File("local.dat");

    // The kind of error LockDataFile throws, or nothing.
    std::optional<ErrorKind> FailureOf(std::chrono::milliseconds wait) {
        try {
            // A local, so a successful try does not keep the lock beyond this call and can be
            // repeated.
            FileLock lock = LockDataFile(data, wait);
            EXPECT_TRUE(lock.Held());
            return std::nullopt;
        } catch (const SpinTalliesError& e) {
            EXPECT_EQ(e.file, "local.dat");
            return e.kind;
        }
    }
};

TEST_F(FileLocking, MakesTheLockFileBesideTheDataFile) {
    FileLock lock = LockDataFile(data, 0ms);
    EXPECT_TRUE(lock.Held());
    EXPECT_TRUE(folder.Has("local.dat.lock"));
    EXPECT_FALSE(folder.Has("local.dat"));
}

// Locks that belong to a whole process, such as those of fcntl, would let this second taker
// through.
TEST_F(FileLocking, ASecondHolderInTheSameProcessIsRefused) {
    FileLock first = LockDataFile(data, 0ms);
    EXPECT_EQ(FailureOf(0ms), ErrorKind::Busy);
    EXPECT_EQ(FailureOf(100ms), ErrorKind::Busy);
    first.Release();
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(FailureOf(0ms), std::nullopt);
}

TEST_F(FileLocking, TheBusyMessageSaysWhatHappened) {
    FileLock first = LockDataFile(data, 0ms);
    try {
        LockDataFile(data, 1000ms);
        FAIL() << "the lock was taken twice";
    } catch (const SpinTalliesError& e) {
        // The wait of 1000 ms is worded as "1 second", in the singular.
        EXPECT_STREQ(e.what(), "local.dat: another program is writing it (its lock was still held after 1 second)");
    }
}

TEST_F(FileLocking, AWaiterGetsTheLockOnceItIsLetGo) {
    FileLock first = LockDataFile(data, 0ms);
    std::thread releaser([&] {
        std::this_thread::sleep_for(200ms);
        first.Release();
    });
    // The limit is far above the 200 ms of the releaser, so a slow machine does not fail the test.
    EXPECT_EQ(FailureOf(10s), std::nullopt);
    // The thread uses first by reference, and destroying a thread that was not joined would end
    // the program.
    releaser.join();
}

TEST_F(FileLocking, MovingTheLockKeepsItHeld) {
    FileLock first = LockDataFile(data, 0ms);
    FileLock moved = std::move(first);
    EXPECT_FALSE(first.Held());
    EXPECT_TRUE(moved.Held());
    EXPECT_EQ(FailureOf(0ms), ErrorKind::Busy);
}

// A lock held by another process blocks until that process ends, however it
// ends: a killed holder leaves no stale lock behind.
TEST_F(FileLocking, AKilledHolderLeavesNoStaleLock) {
    // Through the pipe the child tells that it holds the lock; without it the parent might try
    // before the child had taken it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        try {
            FileLock lock = LockDataFile(data, 0ms);
            const char ok = 1;
            if (write(ready[1], &ok, 1) != 1) _exit(2);
            // Keeps the lock until the signal comes. The child leaves through _exit on every path,
            // so it never runs the rest of the parent's tests or their destructors.
            pause();
        } catch (...) {
        }
        _exit(1);
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking forever.
    close(ready[1]);
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    close(ready[0]);
    EXPECT_EQ(FailureOf(0ms), ErrorKind::Busy);
    kill(child, SIGKILL);
    int status = 0;
    // kill returns before the child is gone; only after this wait is its lock sure to be released.
    waitpid(child, &status, 0);
    // The file outlives its holder, so its mere presence must not count as a lock.
    EXPECT_TRUE(folder.Has("local.dat.lock"));
    EXPECT_EQ(FailureOf(0ms), std::nullopt);
}

TEST_F(FileLocking, AFolderThatIsNotThereIsNoLock) {
    data = folder.File("missing/local.dat");
    try {
        LockDataFile(data, 5000ms);
        FAIL() << "locked a file in a missing folder";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Io);
        EXPECT_STREQ(e.what(),
                     "local.dat: cannot be locked for writing: local.dat.lock cannot be opened (No such file or "
                     "directory)");
    }
}

}  // namespace
}  // namespace spintallies
