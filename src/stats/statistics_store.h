// The statistics store: the song table, its periods and what this writer knows
// of local.dat on disk, with every way the program changes them.
//
// local.dat is shared by several writers: both tray programs, every command
// line run that records, and the import. Each holds the file's lock for its
// whole read-modify-write and starts from the file as it is on disk then, so
// no writer's plays are lost to another's. A play that cannot be written stays
// counted in memory and goes to the file with the next save that succeeds.
//
// An import changes two files, local.dat and the ledger of imported plays
// beside it (import/ledger.h), which are replaced one after the other; it may
// die between them. Its commit (CommitImport) therefore goes in five writes:
//   1. the mark of an import under way, "imported.pending"
//      (stats/pending_import.h): open, with local.dat's stamp before and after
//      the import and the plays it counts;
//   2. its save in the journal of plays, with the same stamps and its plays;
//   3. local.dat;
//   4. the ledger with the plays merged;
//   5. the mark removed.
// A mark left behind tells, by local.dat alone, whether the plays landed: the
// file is either the one stamped before or the one stamped after. That
// evidence lasts only until the next write of local.dat, so every other
// writer, holding the lock, settles an open mark before it replaces local.dat
// (SettleOpenImport, called by SaveStatistics): it judges local.dat as it
// finds it and writes the verdict into the mark; when the verdict cannot be
// written, local.dat is not written either. The next import settles the mark
// before anything else (SettlePendingImport): by its verdict or, while it is
// still open, by local.dat as it finds it; landed plays join the ledger, the
// others are dropped (and counted by that import if its files hold them); the
// settled ledger is written and the mark removed, in that order. Only when a
// program that keeps no mark has written local.dat in between is there no
// evidence; the plays then count as landed when local.dat holds at least as
// many plays as the import left. So a crash at any moment, followed by any
// number of plays recorded, neither doubles nor loses a play.
//
// The journal of plays beside local.dat (docs/journal.md) is kept the same
// way by every writer: a save with local.dat's stamps before and after, and
// its plays, is appended and flushed before local.dat is replaced
// (WriteStatistics, stats/journal_write.h), so the stamps tell which saves
// landed; when the save cannot be appended, local.dat is not written.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/data_files.h"
#include "core/file_io.h"
#include "stats/history_edit.h"
#include "stats/journal_line.h"
#include "stats/pending_import.h"
#include "stats/record_play.h"
#include "stats/song_table.h"

namespace spintallies {

// A play counted in the table in memory but not yet in the file, with what
// its line in the journal tells. Its id is given once, when it is counted: a
// save that did not land and the save that writes it again name the same play.
struct UnsavedPlay {
    NowPlaying song;
    SerialDay day = 0;
    std::string id;
    PlayFacts facts;
};

// What a writer knows of local.dat besides the table.
struct StatisticsOnDisk {
    std::string path;
    // The table was loaded from the file as `stamp` describes it (content
    // check included), or written to it; false: nothing read yet.
    bool known = false;
    FileStamp stamp;
    int64_t plays = 0;  // every song's total plays in the file as stamped
    // Counted in the table, not in the file yet, in the order counted.
    std::vector<UnsavedPlay> unsaved;
};

struct StatisticsStore {
    SongTable table;
    Periods periods;
    StatisticsOnDisk disk;
};

// Start-up: the table from the file at `path` brought up to `today`, or a
// fresh start dated today when there is none (LoadOrStartStatistics), and
// the file's stamp. Throws SpinTalliesError as LoadOrStartStatistics does;
// nothing changes then.
void OpenStatistics(StatisticsStore& store, const std::string& path, SerialDay today, FileSystem& files);

// Counts one play of `song` on `today` and writes the table, holding the lock
// of the file (waiting at most `wait` for another writer). When the file is no
// longer what this writer last read or wrote, it is read again first and the
// unsaved plays are counted on it again. Every write of the table goes with a
// save in the journal beside it, appended first (WriteStatistics), holding
// the unsaved plays, this one with `facts`. Throws SpinTalliesError:
// - Full: the play cannot be stored and is not counted;
// - Busy (the lock), Io (unreadable, unwritable), Format, Conversion or
//   Overflow (damaged by someone else): the play stays counted in memory
//   among the unsaved plays, to be written with the next save that succeeds.
void CountAndSave(StatisticsStore& store, const NowPlaying& song, SerialDay today, FileSystem& files,
                  std::chrono::milliseconds wait, const PlayFacts& facts = {});

// Writes the unsaved plays, on the same terms; false (and nothing done) when
// there are none.
bool SaveUnsaved(StatisticsStore& store, SerialDay today, FileSystem& files, std::chrono::milliseconds wait);

// True when plays are counted in memory that are not in the file yet.
inline bool HasUnsavedPlays(const StatisticsStore& store) { return !store.disk.unsaved.empty(); }

// What became of a request to take back a play (RemovePlayAndSave).
enum class RemovalResult : uint8_t {
    Removed,         // taken back now
    NoSuchPlay,      // the journal has no play with the id (or its save never landed)
    AlreadyRemoved,  // taken back before
};
struct PlayRemoval {
    RemovalResult result = RemovalResult::NoSuchPlay;
    JournalPlay play;  // the play, when the journal has it
};

// Takes back the play with `id` from the journal: holding the lock of the
// file (waiting at most `wait`), reads local.dat and the journal as they are,
// takes one from the play's week, month and total on its song's row (the row
// stays, with 0 when it was its only play; the previous week's and month's
// places follow the new counts), and writes the table with a save holding the
// removal and the unsaved plays (`program` goes into the save). The week and
// month are those of the play's day, as counting found them (a day before the
// start day counts in the first week and month). Throws SpinTalliesError as
// CountAndSave does, and Format naming local.dat when local.dat does not hold
// the play the journal counts (no row of its song, or a count already 0);
// nothing changes in memory or on disk then. NoSuchPlay and AlreadyRemoved
// write nothing.
PlayRemoval RemovePlayAndSave(StatisticsStore& store, std::string_view id, SerialDay today, FileSystem& files,
                              std::chrono::milliseconds wait, std::string_view program = "SpinTallies");

// Renames or takes out songs across the whole history (EditHistory,
// stats/history_edit.h): holding the lock of the file (waiting at most
// `wait`), reads local.dat as it is, makes the edit and writes the table with
// a save holding the unsaved plays and then the edit's line (JournalEdit), so
// the journal's plays before it read with the new names or not at all. A kill
// at any moment leaves the old state or the new one, and the two files agree.
// An edit that changes nothing writes nothing. Throws SpinTalliesError as
// CountAndSave does, and Overflow with the plan's refusal when a merged count
// would pass what local.dat holds; nothing changes in memory or on disk then.
HistoryEditPlan EditHistoryAndSave(StatisticsStore& store, const NameRule& rule, SerialDay today, FileSystem& files,
                                   std::chrono::milliseconds wait, std::string_view program = "SpinTallies");

// Takes in another writer's change for display, without waiting for the lock:
// when the file is no longer the one stamped, it is read again (a replacement
// is whole, so any moment shows a whole file) and the unsaved plays counted on
// it again. True when the table changed. A file that is missing, cannot be
// read or is damaged now leaves the table as it is (false).
bool TakeInOutsideChange(StatisticsStore& store, SerialDay today, FileSystem& files);

// What an import writes, worked out whole under the lock of local.dat before
// the first write.
struct ImportCommit {
    // A mark found of an import that stopped half-way: it is removed, after
    // `settledLedger` (the ledger with its landed plays, when they landed) is
    // written. Merging the same plays again changes nothing, so a crash in
    // between is harmless.
    bool closesMark = false;
    std::optional<std::string> settledLedger;
    // This import's plays; when it counts none, local.dat stays as it is.
    bool counts = false;
    PendingImport mark;      // open: before, after and the plays counted
    std::string statistics;  // local.dat's new bytes, as `mark.after` stamps them
    std::string ledger;      // the ledger with this import's plays merged
    // Its save in the journal: stamped as the mark is, with these plays.
    SerialDay day = 0;
    std::vector<JournalLine> journal;
    std::string by;
};

// Carries out an import's writes in the order above, the lock of local.dat
// held by the caller. local.dat itself is replaced as it is, not through
// SaveStatistics: the mark just written must stay open, for local.dat to tell
// whether this write happened. Throws SpinTalliesError (Io) when a write
// fails; what is on disk then is what a crash at that moment leaves.
void CommitImport(const DataFiles& data, const ImportCommit& commit, FileSystem& files);

}  // namespace spintallies
