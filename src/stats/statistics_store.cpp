#include "stats/statistics_store.h"

#include <utility>

#include "core/errors.h"
#include "stats/journal_file.h"
#include "stats/journal_write.h"
#include "stats/periods.h"
#include "stats/record_play.h"
#include "stats/statistics_file.h"

namespace spintallies {

namespace {

// The table `bytes` hold, with the unsaved plays counted on it again, brought
// up to today. A play the file cannot take any more (Full) is left out.
// A play the file cannot take any more (Full) is left out, and leaves the
// unsaved plays: it is counted nowhere, so it goes in no save of the journal.
void Rebuild(StatisticsStore& store, const FileBytes& bytes, SerialDay today) {
    StatisticsOnDisk& disk = store.disk;
    SongTable loaded = ParseStatistics(bytes, FileNameOf(disk.path));
    const int64_t plays = TotalPlaysOf(loaded);
    Periods now;
    std::vector<UnsavedPlay> counted;
    for (const UnsavedPlay& play : disk.unsaved) {
        try {
            AddPlayToTable(loaded, now, play.song, play.day);
            counted.push_back(play);
        } catch (const SpinTalliesError& e) {
            if (e.kind != ErrorKind::Full) throw;
        }
    }
    UpdatePeriods(loaded, now, today);
    store.table = std::move(loaded);
    store.periods = now;
    disk.unsaved = std::move(counted);
    disk.plays = plays;
}

// With the lock held: makes the table the file's as it is now, plus the
// unsaved plays. A file still the one stamped is not read again (FileUnchanged
// reads it only when its size, time and identity could hide a change). A file
// that has gone since it was read keeps the table as it is (it is written back
// whole); one never read and not there starts the table afresh today.
void CatchUp(StatisticsStore& store, SerialDay today, FileSystem& files) {
    StatisticsOnDisk& disk = store.disk;
    if (disk.known && FileUnchanged(disk.stamp, disk.path, files)) return;
    FileStamp now = files.Stamp(disk.path);
    if (!now.exists) {
        if (!disk.known) {
            SongTable fresh;
            fresh.StartDate = today;
            Periods start{1, 1, 1, 1};
            for (const UnsavedPlay& play : disk.unsaved) AddPlayToTable(fresh, start, play.song, play.day);
            store.table = std::move(fresh);
            store.periods = start;
        }
        disk.known = true;
        disk.stamp = now;
        disk.plays = 0;
        return;
    }
    const FileBytes bytes = files.ReadBytes(disk.path);
    now.content = ContentCheck(bytes.View());
    if (!disk.known || !disk.stamp.exists || now.content != disk.stamp.content) {
        Rebuild(store, bytes, today);
    }
    disk.known = true;
    disk.stamp = now;
}

// Counts the play in memory only, among the unsaved ones (when the file
// cannot be reached now). Full refuses it.
void CountUnsaved(StatisticsStore& store, const NowPlaying* song, const PlayFacts& facts, SerialDay today) {
    if (song == nullptr) return;
    AddPlayToTable(store.table, store.periods, *song, today);
    store.disk.unsaved.push_back({*song, today, NewPlayId(), facts});
}

// local.dat as this writer knows it, for the journal: as stamped when it was
// last read or written.
StatisticsStamp KnownStamp(const StatisticsOnDisk& disk) {
    if (!disk.stamp.exists) return StampNoStatistics();
    return StatisticsStamp{true, disk.stamp.size, disk.stamp.content, disk.plays};
}

// One locked read-modify-write, with a new play or without.
void Save(StatisticsStore& store, const NowPlaying* song, const PlayFacts& facts, SerialDay today,
          FileSystem& files, std::chrono::milliseconds wait) {
    StatisticsOnDisk& disk = store.disk;
    FileLock lock;
    try {
        lock = files.Lock(disk.path, wait);
        CatchUp(store, today, files);
    } catch (const SpinTalliesError&) {
        CountUnsaved(store, song, facts, today);
        throw;
    }
    if (song != nullptr) {
        AddPlayToTable(store.table, store.periods, *song, today);  // Full: not counted
        disk.unsaved.push_back({*song, today, NewPlayId(), facts});
    }
    StatisticsWrite write;
    write.bytes = FormatStatistics(store.table);
    write.plays = TotalPlaysOf(store.table);
    write.before = KnownStamp(disk);
    write.day = today;
    for (const UnsavedPlay& play : disk.unsaved) {
        write.lines.push_back(JournalPlayOf(play.song, play.day, play.id, play.facts));
    }
    write.by = JournalWriter("SpinTallies");
    WriteStatistics(write, disk.path, files);
    FileStamp written = files.Stamp(disk.path);
    written.content = ContentCheck(write.bytes);
    disk.stamp = written;
    disk.plays = write.plays;
    disk.unsaved.clear();
}

}  // namespace

void OpenStatistics(StatisticsStore& store, const std::string& path, SerialDay today, FileSystem& files) {
    StatisticsOnDisk opened;
    opened.path = path;
    opened.stamp = files.Stamp(path);
    SongTable loaded;
    Periods now;
    if (opened.stamp.exists) {
        const FileBytes bytes = files.ReadBytes(path);
        opened.stamp.content = ContentCheck(bytes.View());
        loaded = ParseStatistics(bytes, FileNameOf(path));
        opened.plays = TotalPlaysOf(loaded);
        UpdatePeriods(loaded, now, today);
    } else {
        loaded.StartDate = today;
        now = Periods{1, 1, 1, 1};
    }
    opened.known = true;
    store.table = std::move(loaded);
    store.periods = now;
    store.disk = std::move(opened);
}

void CountAndSave(StatisticsStore& store, const NowPlaying& song, SerialDay today, FileSystem& files,
                  std::chrono::milliseconds wait, const PlayFacts& facts) {
    Save(store, &song, facts, today, files, wait);
}

bool SaveUnsaved(StatisticsStore& store, SerialDay today, FileSystem& files, std::chrono::milliseconds wait) {
    if (!HasUnsavedPlays(store)) return false;
    Save(store, nullptr, PlayFacts{}, today, files, wait);
    return true;
}

bool TakeInOutsideChange(StatisticsStore& store, SerialDay today, FileSystem& files) {
    StatisticsOnDisk& disk = store.disk;
    if (disk.known && FileUnchanged(disk.stamp, disk.path, files)) return false;
    FileStamp now = files.Stamp(disk.path);  // before reading: a later change shows next time
    if (!now.exists) return false;
    try {
        const FileBytes bytes = files.ReadBytes(disk.path);
        now.content = ContentCheck(bytes.View());
        if (disk.known && disk.stamp.exists && now.content == disk.stamp.content) {
            disk.stamp = now;
            return false;
        }
        Rebuild(store, bytes, today);
    } catch (const SpinTalliesError&) {
        return false;
    }
    disk.known = true;
    disk.stamp = now;
    return true;
}

PlayRemoval RemovePlayAndSave(StatisticsStore&, std::string_view, SerialDay, FileSystem&, std::chrono::milliseconds) {
    throw SpinTalliesError(ErrorKind::Io, "", "taking back a play is not built yet");
}

void CommitImport(const DataFiles& data, const ImportCommit& commit, FileSystem& files) {
    if (commit.closesMark) {
        if (commit.settledLedger) files.ReplaceWhole(data.ledger, *commit.settledLedger);
        files.Remove(data.pendingImport);
    }
    if (!commit.counts) return;
    files.ReplaceWhole(data.pendingImport, FormatPendingImport(commit.mark));
    JournalSave save;
    save.day = commit.day;
    save.before = commit.mark.before;
    save.after = commit.mark.after;
    save.by = commit.by;
    AppendSave(data.journal, save, commit.journal, files);
    files.ReplaceWhole(data.statistics, commit.statistics);
    files.ReplaceWhole(data.ledger, commit.ledger);
    files.Remove(data.pendingImport);
}

}  // namespace spintallies
