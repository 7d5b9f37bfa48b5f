#include "stats/statistics_store.h"

#include <algorithm>
#include <string_view>
#include <vector>
#include <utility>

#include "core/errors.h"
#include "core/name_storage.h"
#include "stats/journal_file.h"
#include "stats/journal_write.h"
#include "stats/packed_count.h"
#include "stats/periods.h"
#include "stats/record_play.h"
#include "stats/rules_file.h"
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

// Writes the table with the lock held: a save in the journal holding the
// unsaved plays and then `more` (a removal), then local.dat; afterwards the
// file is known as written and nothing is unsaved.
void WriteTable(StatisticsStore& store, SerialDay today, FileSystem& files, std::vector<JournalLine> more,
                std::string_view program) {
    StatisticsOnDisk& disk = store.disk;
    StatisticsWrite write;
    write.bytes = FormatStatistics(store.table);
    write.plays = TotalPlaysOf(store.table);
    write.before = KnownStamp(disk);
    write.day = today;
    for (const UnsavedPlay& play : disk.unsaved) {
        write.lines.push_back(JournalPlayOf(play.song, play.day, play.id, play.facts));
    }
    for (JournalLine& line : more) write.lines.push_back(std::move(line));
    write.by = JournalWriter(program);
    WriteStatistics(write, disk.path, files);
    FileStamp written = files.Stamp(disk.path);
    written.content = ContentCheck(write.bytes);
    disk.stamp = written;
    disk.plays = write.plays;
    disk.unsaved.clear();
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
    WriteTable(store, today, files, {}, "SpinTallies");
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

namespace {

// Runs `change` holding the lock of the file (waiting at most `wait`); when it
// fails, the store in memory is left as it was before.
template <typename Change>
auto Locked(StatisticsStore& store, FileSystem& files, std::chrono::milliseconds wait, Change&& change) {
    const FileLock lock = files.Lock(store.disk.path, wait);
    StatisticsStore before = store;
    try {
        return change();
    } catch (...) {
        store = std::move(before);
        throw;
    }
}

// RemovePlayAndSave with the lock held, changing the store as it goes.
PlayRemoval Remove(StatisticsStore& store, std::string_view id, SerialDay today, FileSystem& files,
                   std::string_view program) {
    StatisticsOnDisk& disk = store.disk;
    CatchUp(store, today, files);

    // The journal as it is now, judged against local.dat as it is now.
    const std::string journalPath = PathBeside(disk.path, kJournalFileName);
    const std::string bytes = files.Exists(journalPath) ? files.ReadAll(journalPath) : std::string();
    JournalContents journal = ReadJournal(bytes, KnownStamp(disk));
    PlayRemoval removal;
    const auto same = [id](const JournalPlay& play) { return play.id == id; };
    const auto found = std::find_if(journal.plays.begin(), journal.plays.end(), same);
    if (found == journal.plays.end()) {
        const auto taken = std::find_if(journal.removed.rbegin(), journal.removed.rend(), same);
        if (taken != journal.removed.rend()) {
            removal.result = RemovalResult::AlreadyRemoved;
            removal.play = std::move(*taken);
        }
        return removal;
    }
    removal.play = std::move(*found);
    const JournalPlay& play = removal.play;

    SongTable& table = store.table;
    UpdatePeriods(table, store.periods, today);
    const auto disagreement = [&play](const std::string& what) {
        return SpinTalliesError(ErrorKind::Format, kStatisticsFileName,
                                what + " the play " + play.id + " of " + play.artist + " - " + play.title +
                                    " that " + std::string(kJournalFileName) +
                                    " counts; the two do not agree, and nothing was removed");
    };
    const int32_t row = FindSongRow(table, RecordableText(NameFromUtf8(play.artist)),
                                    RecordableText(NameFromUtf8(play.title)), RecordableText(NameFromUtf8(play.album)));
    if (row < 0) throw disagreement("holds no song of");
    SongRow& counted = table.rows[static_cast<size_t>(row)];
    // The slots counting gave the play's day (AddPlayToTable, UpdatePeriods):
    // a day before the start day counted in the first week and month. An
    // import that moves the start day back moves every count with it, so the
    // play's day still finds its slots, unless it was before the old start.
    const CivilDate start = CivilFromSerial(table.StartDate);
    const CivilDate day = CivilFromSerial(play.day);
    const int32_t week = std::max(1, CountWeeks(table.StartDate, play.day));
    const int32_t month = std::max(1, CountMonths(start.month, start.year, day.month, day.year));
    if (week > kMaxPeriodIndex || month > kMaxPeriodIndex || PeriodCount(counted.WeekHistory, week) < 1 ||
        PeriodCount(counted.MonthHistory, month) < 1 || counted.TotalPlays < 1) {
        throw disagreement("counts no play in the week and month of");
    }
    counted.WeekHistory = TakePlayFromPeriod(std::string(counted.WeekHistory.View()), week);
    counted.MonthHistory = TakePlayFromPeriod(std::string(counted.MonthHistory.View()), month);
    counted.TotalPlays -= 1;
    if (week == store.periods.WeekIndex - 1) RankPreviousWeek(table, store.periods);
    if (month == store.periods.MonthIndex - 1) RankPreviousMonth(table, store.periods);

    WriteTable(store, today, files, {JournalRemoval{0, play.id}}, program);
    removal.result = RemovalResult::Removed;
    return removal;
}

}  // namespace

PlayRemoval RemovePlayAndSave(StatisticsStore& store, std::string_view id, SerialDay today, FileSystem& files,
                              std::chrono::milliseconds wait, std::string_view program) {
    return Locked(store, files, wait, [&] { return Remove(store, id, today, files, program); });
}

HistoryEditPlan EditHistoryAndSave(StatisticsStore& store, const NameRule& rule, SerialDay today, FileSystem& files,
                                   std::chrono::milliseconds wait, std::string_view program) {
    return Locked(store, files, wait, [&] {
        CatchUp(store, today, files);
        UpdatePeriods(store.table, store.periods, today);
        const HistoryEditPlan plan = EditHistory(store.table, store.periods, rule);
        if (!plan.refusal.empty()) throw SpinTalliesError(ErrorKind::Overflow, kStatisticsFileName, plan.refusal);
        if (plan.songs == 0 && !HasUnsavedPlays(store)) return plan;
        std::vector<JournalLine> edit;
        if (plan.songs > 0) edit.push_back(JournalEdit{0, FormatRule(rule)});
        WriteTable(store, today, files, std::move(edit), program);
        return plan;
    });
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
