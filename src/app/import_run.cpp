#include "app/import_run.h"

#include <iterator>
#include <numeric>
#include <optional>

#include "app/app_state.h"
#include "core/errors.h"
#include "import/counts_export.h"
#include "import/export_readers.h"
#include "import/reader_support.h"
#include "stats/journal_write.h"
#include "stats/pending_import.h"
#include "stats/periods.h"
#include "stats/statistics_store.h"
#include "stats/statistics_file.h"

namespace spintallies {

namespace {

enum class LockUse { Write, Read };

// The lock of local.dat (which also guards the ledger beside it) for a whole
// read-modify-write, or for a reader that writes nothing (a dry run, an
// export: made nowhere, so a folder one may only read can be read); a failure
// to get it says that nothing changed.
FileLock LockStatistics(const std::string& statisticsPath, std::chrono::milliseconds wait, FileSystem& files,
                        const char* outcome, LockUse use = LockUse::Write) {
    try {
        return use == LockUse::Read ? files.LockToRead(statisticsPath, wait) : files.Lock(statisticsPath, wait);
    } catch (const SpinTalliesError& e) {
        throw SpinTalliesError(e.kind, e.file, e.problem + "; " + outcome);
    }
}

}  // namespace

namespace {

// An export of counts (our JSON) restores a whole table: alone, into a folder
// without statistics.
ImportReport RestoreCounts(const ImportRequest& request, const std::string& bytes, FileSystem& files) {
    const ImportInput& input = request.inputs.front();
    if (request.inputs.size() != 1) {
        ThrowBadInput(input.name, "", "an export of SpinTallies counts is imported on its own, not with other files");
    }
    SongTable table = ParseCountsJson(bytes, input.name);
    const std::string statisticsPath = DataFilesIn(request.folder).statistics;
    const FileLock lock = LockStatistics(statisticsPath, request.lockWait, files, "nothing was imported",
                                         request.dryRun ? LockUse::Read : LockUse::Write);
    if (files.Exists(statisticsPath)) {
        ThrowBadInput(input.name, "",
                      "an export of SpinTallies counts is imported only into a folder without local.dat "
                      "(its plays have no times, so they cannot be matched with plays already counted)");
    }
    ImportReport report;
    report.files.emplace_back(input.name, ExportFormat::SpinTalliesJson);
    report.summary.fresh = true;
    report.summary.counted = TotalPlaysOf(table);
    report.summary.newSongs = SongCount(table);
    report.summary.songsNeeded = SongCount(table);
    report.summary.startBefore = request.today;
    report.summary.startAfter = table.StartDate;
    const std::string newBytes = FormatStatistics(table);
    UpdatePeriods(table, report.periods, request.today);
    if (request.dryRun || table.rows.empty()) return report;
    // Counted before the journal began: the save has no plays.
    StatisticsWrite write;
    write.bytes = newBytes;
    write.plays = report.summary.counted;
    write.before = StampNoStatistics();
    write.day = request.today;
    write.by = JournalWriter(request.program);
    WriteStatistics(write, statisticsPath, files);
    report.wrote = true;
    return report;
}

}  // namespace

namespace {

// Every input read and checked, before the data folder is looked at.
struct ReadInputs {
    std::vector<ImportedPlay> plays;
    SkipCounts skipped{};
    std::vector<std::pair<std::string, ExportFormat>> files;  // each input's name and format
    bool cancelled = false;  // the request's watch stopped the reading
};

// Reads the inputs in order into `read`; stops at an export of SpinTallies
// counts and returns its bytes (it restores a whole table instead). Sets
// `read.cancelled` and stops when the request's watch says so.
std::optional<std::string> ReadEveryInput(const ImportRequest& request, FileSystem& files,
                                          const std::function<void(double)>& progress, ReadInputs& read) {
    const size_t inputs = request.inputs.size();
    ImportProgress told;
    told.files = inputs;
    const auto goOn = [&](int64_t playsInFile) {
        if (!request.watch) return true;
        ImportProgress now = told;
        now.plays += playsInFile;
        return request.watch(now);
    };
    for (size_t i = 0; i < inputs; ++i) {
        const ImportInput& input = request.inputs[i];
        if (progress) progress(static_cast<double>(i) / static_cast<double>(inputs + 1));
        told.file = i;
        told.fileName = input.name;
        told.share = static_cast<double>(i) / static_cast<double>(inputs);
        if (!goOn(0)) {
            read.cancelled = true;
            return std::nullopt;
        }
        std::string fromFile;
        if (!input.bytes) {
            try {
                fromFile = files.ReadAll(input.path);
            } catch (const SpinTalliesError& e) {
                throw SpinTalliesError(e.kind, input.path, e.problem);  // the path as the person gave it
            }
        }
        const std::string& bytes = input.bytes ? *input.bytes : fromFile;
        if (RecogniseExport(bytes, input.name) == ExportFormat::SpinTalliesJson) return bytes;
        ReadResult result;
        try {
            result = ReadExport(bytes, input.name, static_cast<uint32_t>(i),
                                [&](size_t plays) { return goOn(static_cast<int64_t>(plays)); });
        } catch (const ReadStopped&) {
            read.cancelled = true;
            return std::nullopt;
        }
        read.files.emplace_back(input.name, result.format);
        for (size_t r = 0; r < kSkipReasonCount; ++r) read.skipped[r] += result.skipped[r];
        told.plays += static_cast<int64_t>(result.plays.size());
        if (read.plays.empty()) {
            read.plays = std::move(result.plays);
        } else {
            read.plays.insert(read.plays.end(), std::make_move_iterator(result.plays.begin()),
                              std::make_move_iterator(result.plays.end()));
        }
    }
    // The last word before the folder is locked.
    told.share = 1.0;
    if (!goOn(0)) read.cancelled = true;
    return std::nullopt;
}

// The data folder as the import finds it, read with the lock held.
struct FolderAsFound {
    SongTable table;  // local.dat's, or an empty one starting today
    bool fresh = true;  // there was no local.dat
    StatisticsStamp before = StampNoStatistics();
    Ledger ledger;
    std::optional<PendingImport> mark;  // left by an import that stopped half-way
    RulesFile rules;
};

FolderAsFound ReadFolder(const DataFiles& data, SerialDay today, FileSystem& files) {
    FolderAsFound found;
    if (files.Exists(data.statistics)) {
        const FileBytes bytes = files.ReadBytes(data.statistics);
        found.table = ParseStatistics(bytes, FileNameOf(data.statistics));
        found.fresh = false;
        found.before = StampStatistics(bytes.View(), TotalPlaysOf(found.table));
    } else {
        found.table.StartDate = today;
    }
    if (files.Exists(data.ledger)) found.ledger = ParseLedger(files.ReadAll(data.ledger), FileNameOf(data.ledger));
    if (files.Exists(data.pendingImport)) {
        found.mark = ParsePendingImport(files.ReadAll(data.pendingImport), FileNameOf(data.pendingImport));
    }
    found.rules = LoadRules(data.rules, files);
    return found;
}

// The journal's name of an import's format.
const char* JournalFormatName(ExportFormat format) {
    switch (format) {
    case ExportFormat::SpinTalliesTsv: return "tsv";
    case ExportFormat::SpinTalliesJson: return "spintallies";
    case ExportFormat::LastfmCsv:
    case ExportFormat::LastfmCsvNoHeader: return "lastfm";
    case ExportFormat::ListenBrainzZip:
    case ExportFormat::ListenBrainzJson:
    case ExportFormat::ListenBrainzLines: return "listenbrainz";
    case ExportFormat::SpotifyExtended:
    case ExportFormat::SpotifyAccountData: return "spotify";
    case ExportFormat::RockboxLog: return "rockbox";
    case ExportFormat::Maloja: return "maloja";
    }
    return "";
}

// Ids for the plays of one import: one drawn from the system's random source,
// the rest spread from it (splitmix64), so a big import does not ask the
// system 300,000 times.
struct PlayIds {
    uint64_t next = 0;
    std::string Next() {
        uint64_t z = (next += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        static constexpr char kHex[] = "0123456789abcdef";
        std::string id(16, '0');
        for (int i = 15; i >= 0; --i, z >>= 4) id[static_cast<size_t>(i)] = kHex[z & 15];
        return id;
    }
};

// The journal's lines of the plays an import counts, in time order.
std::vector<JournalLine> ImportedPlayLines(const std::vector<ImportedPlay>& counted,
                                           const std::vector<std::pair<std::string, ExportFormat>>& inputs) {
    std::vector<JournalLine> lines;
    lines.reserve(counted.size());
    PlayIds ids{std::stoull(NewPlayId(), nullptr, 16)};
    for (const ImportedPlay& play : counted) {
        PlayFacts facts;
        facts.source = PlaySource::Import;
        if (!play.dayOnly) facts.listenedAt = play.ms >= 0 ? play.ms / 1000 : -((-play.ms + 999) / 1000);
        if (play.file < inputs.size()) {
            facts.file = FileNameOf(inputs[play.file].first);
            facts.format = JournalFormatName(inputs[play.file].second);
        }
        lines.push_back(JournalPlayOf(NowPlaying{play.artist, play.title, play.album}, play.day, ids.Next(), facts));
    }
    return lines;
}

// This import's writes (see stats/statistics_store.h): the found mark closed,
// then, when it counts plays, its own mark, its save in the journal, local.dat
// and the ledger.
ImportCommit PlanCommit(const FolderAsFound& found, PendingOutcome settled, ImportOutcome& outcome,
                        const ImportRequest& request, const ImportReport& report) {
    ImportCommit commit;
    commit.closesMark = found.mark.has_value();
    if (settled == PendingOutcome::Landed) commit.settledLedger = FormatLedger(found.ledger);
    if (outcome.summary.counted == 0) return commit;
    commit.counts = true;
    commit.statistics = FormatStatistics(outcome.table);
    commit.mark.before = found.before;
    commit.mark.after = StampStatistics(commit.statistics, TotalPlaysOf(outcome.table));
    commit.mark.plays = FormatPendingPlays(outcome.added);
    Ledger merged = found.ledger;
    MergeEntries(merged.entries, std::move(outcome.added));
    commit.ledger = FormatLedger(merged);
    commit.day = request.today;
    commit.journal = ImportedPlayLines(outcome.counted, report.files);
    commit.by = JournalWriter(request.program);
    return commit;
}

}  // namespace

ImportReport RunImport(const ImportRequest& request, FileSystem& files, const TimeZoneRules& zone,
                       const std::function<void(double)>& progress) {
    ReadInputs read;
    if (const std::optional<std::string> counts = ReadEveryInput(request, files, progress, read)) {
        return RestoreCounts(request, *counts, files);
    }
    ImportReport report;
    if (read.cancelled) {
        report.cancelled = true;
        report.summary.startBefore = report.summary.startAfter = request.today;
        return report;
    }
    report.files = std::move(read.files);
    ResolvePlayTimes(read.plays, zone);
    SkipPlaysAfter(read.plays, request.today, read.skipped);
    if (read.plays.empty()) {
        // Nothing that could count: the folder is left alone, lock file and all.
        report.summary.skipped = read.skipped;
        report.summary.startBefore = report.summary.startAfter = request.today;
        if (progress) progress(1.0);
        return report;
    }

    const DataFiles data = DataFilesIn(request.folder);
    // Held from the reading of the folder to the last write: the plays go onto
    // the files as they are on disk now, and no other writer comes in between.
    const FileLock lock = LockStatistics(data.statistics, request.lockWait, files, "nothing was imported",
                                         request.dryRun ? LockUse::Read : LockUse::Write);
    FolderAsFound found = ReadFolder(data, request.today, files);
    // An import that stopped half-way is settled first: its landed plays join
    // the ledger, and this import skips them.
    if (found.mark) {
        report.settled = SettlePendingImport(found.ledger, *found.mark, found.before, FileNameOf(data.pendingImport));
    }
    ImportOutcome outcome = WorkOutImport(found.table, found.fresh, found.ledger.entries, std::move(read.plays),
                                          read.skipped, found.rules.rules);
    report.summary = outcome.summary;
    report.ruleProblems = found.rules.problems;
    if (found.fresh && outcome.summary.counted == 0) report.summary.startAfter = request.today;
    const size_t inputs = request.inputs.size();
    if (progress) progress(static_cast<double>(inputs) / static_cast<double>(inputs + 1));
    UpdatePeriods(outcome.table, report.periods, request.today);
    if (request.dryRun) return report;

    const ImportCommit commit = PlanCommit(found, report.settled, outcome, request, report);
    CommitImport(data, commit, files);
    report.wrote = commit.counts;
    if (progress) progress(1.0);
    return report;
}

}  // namespace spintallies

namespace spintallies {

ImportReport ImportIntoProgram(AppState& state, std::vector<ImportInput> inputs, SerialDay today,
                               FileSystem& files, const TimeZoneRules& zone, const ImportWatch& watch) {
    ImportRequest request;
    request.folder = state.data.folder;
    request.inputs = std::move(inputs);
    request.today = today;
    request.watch = watch;
    const ImportReport report = RunImport(request, files, zone);
    if (report.wrote) TakeInOutsideChange(state.store, today, files);
    return report;
}

std::string RunExport(const std::string& folder, CountsFormat format, FileSystem& files,
                      std::chrono::milliseconds lockWait) {
    const std::string path = DataFilesIn(folder).statistics;
    const auto missing = [&] {
        return SpinTalliesError(ErrorKind::Io, FileNameOf(path), "does not exist: there are no counts to export");
    };
    // A folder without statistics gets no lock file either.
    if (!files.Exists(path)) throw missing();
    // The file as no writer has it half-way (a replacement is whole anyway,
    // but an import writes local.dat and the ledger one after the other).
    const FileLock lock = LockStatistics(path, lockWait, files, "nothing was exported", LockUse::Read);
    if (!files.Exists(path)) throw missing();
    const SongTable table = ParseStatistics(files.ReadAll(path), FileNameOf(path));
    return format == CountsFormat::Json ? FormatCountsJson(table) : FormatCountsCsv(table);
}

}  // namespace spintallies
