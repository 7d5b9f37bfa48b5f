// local.dat shared by several writers: both tray programs and every command
// line run that records. Each holds the file's lock for its whole
// read-modify-write and starts from the file as it is on disk then, so no
// writer's plays are lost to another's. A play that cannot be written stays
// counted in memory and goes to the file with the next save that succeeds.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/file_io.h"
#include "stats/record_play.h"
#include "stats/song_table.h"

namespace spintallies {

// A play counted in the table in memory but not yet in the file.
struct UnsavedPlay {
    NowPlaying song;
    SerialDay day = 0;
};

// What a writer knows of local.dat besides the table.
struct StatisticsOnDisk {
    std::string path;
    // The table was loaded from the file as `stamp` describes it (content
    // check included), or written to it; false: nothing read yet.
    bool known = false;
    FileStamp stamp;
    // Counted in the table, not in the file yet, in the order counted.
    std::vector<UnsavedPlay> unsaved;
};

// Start-up: the table from the file at `path` brought up to `today`, or a
// fresh start dated today when there is none (LoadOrStartStatistics), and
// the file's stamp. Throws SpinTalliesError as LoadOrStartStatistics does;
// nothing changes then.
void OpenStatistics(SongTable& table, Periods& periods, StatisticsOnDisk& disk, const std::string& path,
                    SerialDay today, FileSystem& files);

// Counts one play of `song` on `today` and writes the table, holding the lock
// of the file (waiting at most `wait` for another writer). When the file is no
// longer what this writer last read or wrote, it is read again first and the
// unsaved plays are counted on it again. Throws SpinTalliesError:
// - Full: the play cannot be stored and is not counted;
// - Busy (the lock), Io (unreadable, unwritable), Format, Conversion or
//   Overflow (damaged by someone else): the play stays counted in memory
//   among the unsaved plays, to be written with the next save that succeeds.
void CountAndSave(SongTable& table, Periods& periods, StatisticsOnDisk& disk, const NowPlaying& song,
                  SerialDay today, FileSystem& files, std::chrono::milliseconds wait);

// Writes the unsaved plays, on the same terms; false (and nothing done) when
// there are none.
bool SaveUnsaved(SongTable& table, Periods& periods, StatisticsOnDisk& disk, SerialDay today, FileSystem& files,
                 std::chrono::milliseconds wait);

// Takes in another writer's change for display, without waiting for the lock:
// when the file is no longer the one stamped, it is read again (a replacement
// is whole, so any moment shows a whole file) and the unsaved plays counted on
// it again. True when the table changed. A file that is missing, cannot be
// read or is damaged now leaves the table as it is (false).
bool TakeInOutsideChange(SongTable& table, Periods& periods, StatisticsOnDisk& disk, SerialDay today,
                         FileSystem& files);

}  // namespace spintallies
