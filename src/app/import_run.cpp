#include "app/import_run.h"

#include <numeric>

#include "app/app_state.h"
#include "core/errors.h"
#include "import/counts_export.h"
#include "import/export_readers.h"
#include "import/reader_support.h"
#include "stats/pending_import.h"
#include "stats/periods.h"
#include "stats/shared_statistics.h"
#include "stats/statistics_file.h"

namespace spintallies {

namespace {

// The lock of local.dat (which also guards the ledger beside it) for a whole
// read-modify-write; a failure to get it says that nothing changed.
FileLock LockStatistics(const std::string& statisticsPath, std::chrono::milliseconds wait, FileSystem& files,
                        const char* outcome) {
    try {
        return files.Lock(statisticsPath, wait);
    } catch (const SpinTalliesError& e) {
        throw SpinTalliesError(e.kind, e.file, e.problem + "; " + outcome);
    }
}

int64_t PlaysIn(const SongTable& table) {
    int64_t sum = 0;
    for (const SongRow& row : table.rows) sum += row.TotalPlays;
    return sum;
}

}  // namespace

std::string StatisticsPathIn(const std::string& folder) {
    return PathInFolder(WithoutTrailingSeparators(folder), kStatisticsFileName);
}
std::string LedgerPathIn(const std::string& folder) {
    return PathInFolder(WithoutTrailingSeparators(folder), kLedgerFileName);
}
std::string PendingImportPathIn(const std::string& folder) {
    return PathInFolder(WithoutTrailingSeparators(folder), kPendingImportFileName);
}

namespace {

// An export of counts (our JSON) restores a whole table: alone, into a folder
// without statistics.
ImportReport RestoreCounts(const ImportRequest& request, const std::string& bytes, FileSystem& files) {
    const ImportInput& input = request.inputs.front();
    if (request.inputs.size() != 1) {
        ThrowBadInput(input.name, "", "an export of SpinTallies counts is imported on its own, not with other files");
    }
    SongTable table = ParseCountsJson(bytes, input.name);
    const std::string statisticsPath = StatisticsPathIn(request.folder);
    const FileLock lock = LockStatistics(statisticsPath, request.lockWait, files, "nothing was imported");
    if (files.Exists(statisticsPath)) {
        ThrowBadInput(input.name, "",
                      "an export of SpinTallies counts is imported only into a folder without local.dat "
                      "(its plays have no times, so they cannot be matched with plays already counted)");
    }
    ImportReport report;
    report.files.emplace_back(input.name, ExportFormat::SpinTalliesJson);
    report.summary.fresh = true;
    report.summary.counted = PlaysIn(table);
    report.summary.newSongs = SongCount(table);
    report.summary.songsNeeded = SongCount(table);
    report.summary.startBefore = request.today;
    report.summary.startAfter = table.StartDate;
    const std::string newBytes = FormatStatistics(table);
    UpdatePeriods(table, report.periods, request.today);
    if (request.dryRun || table.rows.empty()) return report;
    SaveStatisticsBytes(newBytes, statisticsPath, files);
    report.wrote = true;
    return report;
}

}  // namespace

ImportReport RunImport(const ImportRequest& request, FileSystem& files, const TimeZoneRules& zone,
                       const std::function<void(double)>& progress) {
    ImportReport report;
    // Every input read and checked before anything else.
    std::vector<ImportedPlay> plays;
    SkipCounts skipped{};
    const size_t inputs = request.inputs.size();
    for (size_t i = 0; i < inputs; ++i) {
        const ImportInput& input = request.inputs[i];
        if (progress) progress(static_cast<double>(i) / static_cast<double>(inputs + 1));
        std::string read;
        const std::string& bytes = input.bytes ? *input.bytes : (read = files.ReadAll(input.path));
        if (RecogniseExport(bytes, input.name) == ExportFormat::SpinTalliesJson) {
            return RestoreCounts(request, bytes, files);
        }
        ReadResult result = ReadExport(bytes, input.name, static_cast<uint32_t>(i));
        report.files.emplace_back(input.name, result.format);
        for (size_t r = 0; r < kSkipReasonCount; ++r) skipped[r] += result.skipped[r];
        if (plays.empty()) {
            plays = std::move(result.plays);
        } else {
            plays.insert(plays.end(), std::make_move_iterator(result.plays.begin()),
                         std::make_move_iterator(result.plays.end()));
        }
    }
    if (plays.empty()) {
        // Nothing that could count: the folder is left alone, lock file and all.
        report.summary.skipped = skipped;
        report.summary.startBefore = report.summary.startAfter = request.today;
        if (progress) progress(1.0);
        return report;
    }
    ResolvePlayTimes(plays, zone);

    const std::string statisticsPath = StatisticsPathIn(request.folder);
    const std::string ledgerPath = LedgerPathIn(request.folder);
    const std::string markPath = PendingImportPathIn(request.folder);
    // Held from the reading of local.dat and the ledger to the last write: the
    // plays go onto the files as they are on disk now, and no other writer
    // comes in between.
    const FileLock lock = LockStatistics(statisticsPath, request.lockWait, files, "nothing was imported");
    SongTable table;
    bool fresh = true;
    std::string oldBytes;
    StatisticsStamp before = StampNoStatistics();
    if (files.Exists(statisticsPath)) {
        oldBytes = files.ReadAll(statisticsPath);
        table = ParseStatistics(oldBytes, FileNameOf(statisticsPath));
        fresh = false;
        before = StampStatistics(oldBytes, PlaysIn(table));
    } else {
        table.StartDate = request.today;
    }
    Ledger ledger;
    if (files.Exists(ledgerPath)) ledger = ParseLedger(files.ReadAll(ledgerPath), FileNameOf(ledgerPath));
    // An import that stopped half-way is settled first: its landed plays join
    // the ledger, and this import skips them.
    const bool marked = files.Exists(markPath);
    if (marked) {
        const PendingImport mark = ParsePendingImport(files.ReadAll(markPath), FileNameOf(markPath));
        report.settled = SettlePendingImport(ledger, mark, before, FileNameOf(markPath));
    }

    ImportOutcome outcome = WorkOutImport(table, fresh, ledger.entries, std::move(plays), skipped);
    report.summary = outcome.summary;
    if (fresh && outcome.summary.counted == 0) report.summary.startAfter = request.today;
    if (progress) progress(static_cast<double>(inputs) / static_cast<double>(inputs + 1));

    Periods periods;
    UpdatePeriods(outcome.table, periods, request.today);
    report.periods = periods;
    if (request.dryRun) return report;

    if (marked) {
        // The settlement written down before the mark goes (merging the same
        // plays again changes nothing, so a crash in between is harmless).
        if (report.settled == PendingOutcome::Landed) files.ReplaceWhole(ledgerPath, FormatLedger(ledger));
        files.Remove(markPath);
    }
    if (outcome.summary.counted == 0) {
        if (progress) progress(1.0);
        return report;
    }
    const std::string newBytes = FormatStatistics(outcome.table);
    PendingImport mark;
    mark.before = before;
    mark.after = StampStatistics(newBytes, PlaysIn(outcome.table));
    mark.plays = FormatPendingPlays(outcome.added);
    files.ReplaceWhole(markPath, FormatPendingImport(mark));
    // local.dat written as it is, not through SaveStatistics: the mark just
    // written must stay open, for local.dat itself to tell whether this write
    // happened.
    files.ReplaceWhole(statisticsPath, newBytes);
    report.wrote = true;
    MergeEntries(ledger.entries, std::move(outcome.added));
    files.ReplaceWhole(ledgerPath, FormatLedger(ledger));
    files.Remove(markPath);
    if (progress) progress(1.0);
    return report;
}

}  // namespace spintallies

namespace spintallies {

ImportReport ImportIntoProgram(AppState& state, std::vector<ImportInput> inputs, SerialDay today,
                               FileSystem& files, const TimeZoneRules& zone,
                               const std::function<void(double)>& progress) {
    ImportRequest request;
    request.folder = state.ProgramFolder;
    request.inputs = std::move(inputs);
    request.today = today;
    const ImportReport report = RunImport(request, files, zone, progress);
    if (report.wrote) TakeInOutsideChange(state.table, state.periods, state.statistics, today, files);
    return report;
}

std::string RunExport(const std::string& folder, CountsFormat format, FileSystem& files,
                      std::chrono::milliseconds lockWait) {
    const std::string path = StatisticsPathIn(folder);
    const auto missing = [&] {
        return SpinTalliesError(ErrorKind::Io, FileNameOf(path), "does not exist: there are no counts to export");
    };
    // A folder without statistics gets no lock file either.
    if (!files.Exists(path)) throw missing();
    // The file as no writer has it half-way (a replacement is whole anyway,
    // but an import writes local.dat and the ledger one after the other).
    const FileLock lock = LockStatistics(path, lockWait, files, "nothing was exported");
    if (!files.Exists(path)) throw missing();
    const SongTable table = ParseStatistics(files.ReadAll(path), FileNameOf(path));
    return format == CountsFormat::Json ? FormatCountsJson(table) : FormatCountsCsv(table);
}

}  // namespace spintallies
