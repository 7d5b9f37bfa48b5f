/*
 * Checks that several writers can share one statistics file without losing plays. The fixture runs
 * on an in-memory file system: it opens a store, counts plays through CountAndSave, and lets a
 * second writer change the same file under the same lock. Failed writes, held locks and damaged
 * bytes are set up by hand, and the tests then compare the store's table, its list of unsaved
 * plays and the bytes in the file. The last two tests use a real disk, one with two threads and
 * one with a child process that is killed.
 */
#include "stats/statistics_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/errors.h"
#include "stats/memory_files.h"
#include "stats/periods.h"
#include "stats/record_play.h"
#include "stats/statistics_file.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using namespace std::chrono_literals;
using testing::MemoryFileSystem;
using testing::TempFolder;

constexpr SerialDay kToday = 46004;  // Sunday 13 December 2026

int32_t PlaysIn(const SongTable& table) {
    int32_t plays = 0;
    for (const SongRow& row : table.rows) plays += row.TotalPlays;
    return plays;
}

// A tray program's view of local.dat.
using Writer = StatisticsStore;

class SharedStatistics : public ::testing::Test {
protected:
    MemoryFileSystem files;
    const std::string path = "prog/local.dat";
    Writer program;

    // Opens the store while the file does not exist yet. Opening neither creates the file nor
    // takes the lock: the first test finds no file afterwards, and one lock in all after its first
    // play.
    void SetUp() override { OpenStatistics(program, path, kToday, files); }

    void Count(const char* artist, const char* title, SerialDay day = kToday) {
        CountAndSave(program, NowPlaying{artist, title, ""}, day, files, 0ms);
    }

    // Another writer (the command line, the other program): lock, load, add, write.
    void OutsideWriterRecords(const char* artist, const char* title, int times = 1) {
        // The lock must be taken before the load and held until after the save. A load made before
        // it could miss a play written in between, and the save would then erase that play.
        FileLock lock = files.Lock(path, 0ms);
        SongTable table;
        Periods periods;
        LoadOrStartStatistics(table, periods, path, kToday, files);
        for (int i = 0; i < times; ++i) AddPlayToTable(table, periods, NowPlaying{artist, title, ""}, kToday);
        SaveStatistics(table, path, files);
    }

    // Parses the stored bytes directly, so looking at the result does not raise the read counter.
    // A missing file makes at() throw.
    SongTable OnDisk() { return ParseStatistics(files.files.at(path)); }
};

TEST_F(SharedStatistics, AFreshStartWritesTheFirstPlay) {
    EXPECT_FALSE(files.Exists(path));
    Count("Band", "Song");
    EXPECT_EQ(OnDisk().StartDate, kToday);
    EXPECT_EQ(PlaysIn(OnDisk()), 1);
    EXPECT_TRUE(program.disk.unsaved.empty());
    EXPECT_EQ(files.locks, 1);
}

TEST_F(SharedStatistics, AnotherWritersPlaysAreKept) {
    Count("Band", "Song");
    OutsideWriterRecords("Imported", "Tune", 100);
    Count("Band", "Song");
    // 1 + 100 + 1: the second count has to take in the imported plays before it writes, or the
    // file would fall back to 2.
    EXPECT_EQ(PlaysIn(OnDisk()), 102);
    ASSERT_EQ(OnDisk().rows.size(), 2u);
    EXPECT_EQ(OnDisk().rows[0].TotalPlays, 2);
    EXPECT_EQ(OnDisk().rows[1].TotalPlays, 100);
    EXPECT_EQ(PlaysIn(program.table), 102);
}

TEST_F(SharedStatistics, APlayThatCannotBeWrittenStaysCountedAndIsWrittenLater) {
    Count("Band", "Song");
    files.failWrites = true;
    // By the time the exception arrives the play is in the table and in the unsaved list. It
    // reports a failed save, not a lost play: the table says 2, the file still 1.
    EXPECT_THROW(Count("Band", "Second"), SpinTalliesError);
    EXPECT_EQ(PlaysIn(program.table), 2);
    EXPECT_EQ(program.disk.unsaved.size(), 1u);
    EXPECT_EQ(PlaysIn(OnDisk()), 1);
    files.failWrites = false;
    Count("Band", "Third");
    EXPECT_EQ(PlaysIn(OnDisk()), 3);
    EXPECT_TRUE(program.disk.unsaved.empty());
}

TEST_F(SharedStatistics, UnsavedPlaysAreWrittenWithoutANewPlay) {
    files.failWrites = true;
    EXPECT_THROW(Count("Band", "Song"), SpinTalliesError);
    EXPECT_FALSE(files.Exists(path));
    files.failWrites = false;
    EXPECT_TRUE(SaveUnsaved(program, kToday, files, 0ms));
    EXPECT_EQ(PlaysIn(OnDisk()), 1);
    EXPECT_FALSE(SaveUnsaved(program, kToday, files, 0ms));
}

TEST_F(SharedStatistics, ALockHeldElsewhereKeepsThePlayCounted) {
    files.lockedByOthers[path] = true;
    try {
        Count("Band", "Song");
        FAIL() << "counted through another's lock";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Busy);
    }
    EXPECT_EQ(PlaysIn(program.table), 1);
    EXPECT_EQ(files.writes, 0);
    files.lockedByOthers[path] = false;
    EXPECT_TRUE(SaveUnsaved(program, kToday, files, 0ms));
    EXPECT_EQ(PlaysIn(OnDisk()), 1);
}

// Plays waiting to be written meet another writer's change: both land.
TEST_F(SharedStatistics, UnsavedPlaysGoOntoAnotherWritersChange) {
    Count("Band", "Song");
    files.failWrites = true;
    EXPECT_THROW(Count("Band", "Song"), SpinTalliesError);
    files.failWrites = false;
    OutsideWriterRecords("Imported", "Tune", 3);
    // 1 on disk, 1 unsaved, 3 from outside and 1 new make 6. Writing the store's old table without
    // loading the file again would drop the 3.
    Count("Other", "Song");
    EXPECT_EQ(PlaysIn(OnDisk()), 6);
    EXPECT_EQ(OnDisk().rows[0].TotalPlays, 2);
}

// A file someone else damaged is refused and not overwritten; the play waits.
TEST_F(SharedStatistics, ADamagedFileIsNotOverwritten) {
    Count("Band", "Song");
    // The start day, separators and song count take 11 bytes, and Band with its separator 5, so 20
    // bytes end after Song but before its separator: the record is cut short.
    const std::string damaged = files.files[path].substr(0, 20);
    files.files[path] = damaged;
    EXPECT_THROW(Count("Band", "Song"), SpinTalliesError);
    EXPECT_EQ(files.files[path], damaged);
    EXPECT_EQ(PlaysIn(program.table), 2);
    EXPECT_EQ(program.disk.unsaved.size(), 1u);
}

// A file removed while the program runs is written again whole.
TEST_F(SharedStatistics, ARemovedFileIsWrittenAgainWhole) {
    Count("Band", "Song");
    files.files.erase(path);
    Count("Band", "Song");
    EXPECT_EQ(PlaysIn(OnDisk()), 2);
}

TEST_F(SharedStatistics, AFullTableRefusesThePlay) {
    Count("Band", "Song");
    // Table and file are both brought to 32639, the most a count may hold, so the refusal does not
    // depend on which of the two the next count goes by.
    program.table.rows[0].TotalPlays = 32639;
    files.files[path] = FormatStatistics(program.table);
    try {
        Count("Band", "Song");
        FAIL() << "counted past the limit";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Full);
    }
    // Unlike a play whose write failed, one refused for want of room is not kept for later: it
    // would not fit then either.
    EXPECT_TRUE(program.disk.unsaved.empty());
    EXPECT_EQ(program.table.rows[0].TotalPlays, 32639);
}

TEST_F(SharedStatistics, AnOutsideChangeIsTakenInForDisplay) {
    Count("Band", "Song");
    EXPECT_FALSE(TakeInOutsideChange(program, kToday, files));
    OutsideWriterRecords("Imported", "Tune", 4);
    EXPECT_TRUE(TakeInOutsideChange(program, kToday, files));
    EXPECT_EQ(PlaysIn(program.table), 5);
    EXPECT_FALSE(TakeInOutsideChange(program, kToday, files));
    // Unsaved plays stay counted on top of what is taken in.
    files.failWrites = true;
    EXPECT_THROW(Count("Band", "Song"), SpinTalliesError);
    files.failWrites = false;
    OutsideWriterRecords("Imported", "Tune");
    // 5 taken in before, 1 unsaved and 1 new from outside make 7. The file holds only 6, and the
    // play stays unsaved because taking in a change does not write it.
    EXPECT_TRUE(TakeInOutsideChange(program, kToday, files));
    EXPECT_EQ(PlaysIn(program.table), 7);
    EXPECT_EQ(program.disk.unsaved.size(), 1u);
}

// Counting does not read local.dat while its stamp shows no change, and still
// reads it (once) when another writer has changed it.
TEST_F(SharedStatistics, CountingReadsTheFileOnlyWhenItChanged) {
    Count("Band", "Song");
    const int readsBefore = files.reads;
    Count("Band", "Song");
    Count("Other", "Song");
    EXPECT_FALSE(SaveUnsaved(program, kToday, files, 0ms));
    EXPECT_EQ(files.reads, readsBefore);
    EXPECT_EQ(PlaysIn(OnDisk()), 3);

    OutsideWriterRecords("Imported", "Tune", 100);
    // Taken after the outside writer has finished, because its own load also goes through files.
    const int readsAfterImport = files.reads;
    Count("Band", "Song");
    EXPECT_EQ(files.reads, readsAfterImport + 1);
    EXPECT_EQ(PlaysIn(OnDisk()), 104);
    EXPECT_EQ(PlaysIn(program.table), 104);
}

// Size, time and identity alike: within one tick of the file system's clock
// that can hide a change, so the content is compared; later it cannot.
class SharedStatisticsCoarseFacts : public SharedStatistics {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that it already holds when the store opens the file.
        files.coarseFacts = true;
        SharedStatistics::SetUp();
    }
};

TEST_F(SharedStatisticsCoarseFacts, AChangeOfTheSameSizeWithinOneClockTickIsSeen) {
    files.now = 1;  // every stamp taken just after the write
    Count("Band", "Song");
    // The same song again turns a count of 1 into 2 without changing any length, so the size does
    // not give the change away.
    OutsideWriterRecords("Band", "Song");
    const std::string afterOutside = files.files.at(path);
    Count("Band", "Song");  // reads and compares: the outside play is kept
    ASSERT_EQ(afterOutside.size(), files.files.at(path).size());
    EXPECT_EQ(PlaysIn(OnDisk()), 3);
    EXPECT_EQ(PlaysIn(program.table), 3);
}

TEST_F(SharedStatisticsCoarseFacts, NoReadOnceTheTimeWouldShowAChange) {
    Count("Band", "Song");
    const int readsBefore = files.reads;
    Count("Band", "Song");
    EXPECT_EQ(files.reads, readsBefore);
    EXPECT_EQ(PlaysIn(OnDisk()), 2);
}

TEST_F(SharedStatistics, ADamagedOrMissingFileIsNotTakenIn) {
    Count("Band", "Song");
    // Two bytes without a separator cannot be parsed. Here that gives false, not an exception, and
    // the table keeps what it had.
    files.files[path] = " 1";
    EXPECT_FALSE(TakeInOutsideChange(program, kToday, files));
    files.files.erase(path);
    EXPECT_FALSE(TakeInOutsideChange(program, kToday, files));
    EXPECT_EQ(PlaysIn(program.table), 1);
}

// The tray program's path and the command line's at the same time, on one
// file on disk: every play of both lands.
TEST(SharedStatisticsOnDisk, TwoWritersAtOnceKeepEveryPlay) {
    TempFolder folder;
    const std::string path = folder.File("local.dat");
    constexpr int kEach = 40;
    std::thread program([&] {
        DiskFileSystem files;
        Writer w;
        OpenStatistics(w, path, kToday, files);
        for (int i = 0; i < kEach; ++i) {
            // The other thread may hold the lock, so this waits up to 5 seconds. With 0 ms a clash
            // would throw, and an exception that leaves a thread ends the process.
            CountAndSave(w, NowPlaying{"Program", "Song", ""}, kToday, files, 5000ms);
        }
    });
    std::thread command([&] {
        DiskFileSystem files;
        for (int i = 0; i < kEach; ++i) {
            // Declared first in the loop body, so it is released last, after the save, and the
            // other thread can get in between turns.
            FileLock lock = files.Lock(path, 5000ms);
            SongTable table;
            Periods periods;
            LoadOrStartStatistics(table, periods, path, kToday, files);
            AddPlayToTable(table, periods, NowPlaying{"Command", "Song", ""}, kToday);
            SaveStatistics(table, path, files);
        }
    });
    program.join();
    command.join();
    DiskFileSystem files;
    const SongTable onDisk = ParseStatistics(files.ReadAll(path));
    ASSERT_EQ(onDisk.rows.size(), 2u);
    // Either thread may write first, so the row order is open and only the sum, 80, is fixed.
    EXPECT_EQ(onDisk.rows[0].TotalPlays + onDisk.rows[1].TotalPlays, 2 * kEach);
}

// A writer killed at any moment leaves a file that loads and holds every play
// it reported written.
TEST(SharedStatisticsOnDisk, AKillAtAnyMomentLosesNoReportedPlay) {
    TempFolder folder;
    const std::string path = folder.File("local.dat");
    int reported = 0;
    for (int round = 0; round < 6; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child counts until it is killed. A byte goes out only after CountAndSave has
        // returned, so each byte received stands for a play already written.
        if (child == 0) {
            close(pipeFds[0]);
            DiskFileSystem files;
            Writer w;
            OpenStatistics(w, path, kToday, files);
            while (true) {
                CountAndSave(w, NowPlaying{"Band", "Song", ""}, kToday, files, 5000ms);
                const char one = 1;
                if (write(pipeFds[1], &one, 1) != 1) _exit(1);
            }
        }
        // While the parent held this end open, the read loop below would wait for more bytes and
        // not see the end of the pipe.
        close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 37 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) reported += static_cast<int>(n);
        close(pipeFds[0]);
        DiskFileSystem files;
        if (!files.Exists(path)) {
            EXPECT_EQ(reported, 0);
            continue;
        }
        const SongTable onDisk = ParseStatistics(files.ReadAll(path));
        const int32_t plays = PlaysIn(onDisk);
        EXPECT_GE(plays, reported) << "round " << round;
        EXPECT_LE(plays, reported + 1) << "round " << round;  // the one written but not yet reported
        // A play written but not reported is in the file from now on, so it joins the base.
        // Otherwise the next round could find two more than reported and break the upper bound.
        reported = plays;
    }
    EXPECT_GT(reported, 0);
}

}  // namespace
}  // namespace spintallies
