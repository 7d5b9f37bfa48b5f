// One import: the files read and checked whole, then local.dat and the ledger
// of imported plays brought forward together (CommitImport,
// stats/statistics_store.h), or, for a dry run,
// only the summary of what would happen. And the export of every song's counts.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "import/history_import.h"
#include "import/ledger.h"
#include "import/play_times.h"
#include "stats/rules_file.h"
#include "stats/song_table.h"

namespace spintallies {

struct ImportInput {
    std::string name;                  // for messages: the file's name, or "standard input"
    std::string path;                  // read through the file system when `bytes` is empty
    std::optional<std::string> bytes;  // the content, when the caller has read it already
};

// How the reading of the inputs goes, for a window that shows it.
struct ImportProgress {
    size_t file = 0;       // the input being read, from 0
    size_t files = 0;      // inputs in all
    std::string fileName;  // its name (ImportInput::name)
    int64_t plays = 0;     // plays read so far, from every input
    double share = 0;      // of the inputs read, 0 to 1
};

// Told of the reading: as each input begins, every few hundred plays read
// (kPlaysBetweenWatches) and once all are read. False cancels the import,
// which then writes nothing. It is not asked again once the folder is locked:
// from there the import runs to its end.
using ImportWatch = std::function<bool(const ImportProgress&)>;

struct ImportRequest {
    std::string folder;  // holds local.dat and imported.dat, without a trailing separator
    std::vector<ImportInput> inputs;
    SerialDay today = 0;  // the week and month are brought up to this day afterwards
    bool dryRun = false;
    // How long to wait for another writer's lock of local.dat.
    std::chrono::milliseconds lockWait = kCommandLockWait;
    ImportWatch watch;  // may be empty
    // The program that imports, for the journal's save ("spintallies-cli").
    std::string program = "SpinTallies";
};

struct ImportReport {
    std::vector<std::pair<std::string, ExportFormat>> files;  // each input's name and format
    ImportSummary summary;
    bool wrote = false;  // local.dat was written
    PendingOutcome settled = PendingOutcome::None;  // an interrupted import found and settled
    Periods periods;     // the week and month of `today` after the import
    bool cancelled = false;  // the watch stopped it before anything was written
    // The lines of rules.txt that are no rule (the others were applied).
    std::vector<RuleProblem> ruleProblems;
};

// Reads every input (recognised by content), then takes the lock of local.dat
// (files.Lock, waiting at most `lockWait`) and holds it while it reads
// local.dat, the ledger, the rules (rules.txt) and the mark of an import that
// stopped half-way, works out the import (the rules applied to each new play)
// and, unless it is a dry run, commits it
// (CommitImport: the stopped import's mark closed, then, unless this one
// counts nothing, its own mark, local.dat, the ledger and the mark removed).
// A broken input, a lock held by another
// writer (Busy) or one that cannot be taken (Io), a damaged local.dat, ledger
// or mark, or a history that does not fit, throws SpinTalliesError before
// anything is written; its text ends "nothing was imported". `progress` (may be empty) is told the share done,
// from 0 to 1, while the inputs are read. When the request's watch cancels,
// the report says so (cancelled) and nothing was written, the lock not even
// taken.
ImportReport RunImport(const ImportRequest& request, FileSystem& files, const TimeZoneRules& zone,
                       const std::function<void(double)>& progress = {});

struct AppState;

// An import chosen in a window: RunImport of `inputs` into the program's
// folder, brought up to `today`, then local.dat taken in again as another
// writer's change (TakeInOutsideChange) so the table and the periods hold the
// imported plays; plays the program counted but could not write yet stay
// counted. The caller rebuilds the chart on show. Throws as RunImport does,
// and the program's state is unchanged then, as it is after a cancel by `watch`.
ImportReport ImportIntoProgram(AppState& state, std::vector<ImportInput> inputs, SerialDay today,
                               FileSystem& files, const TimeZoneRules& zone, const ImportWatch& watch = {});

// The counts of the folder's local.dat as CSV or JSON (counts_export.h), read
// under the file's lock. Throws SpinTalliesError naming local.dat when there
// is none, it is damaged, or its lock is held past `lockWait`.
enum class CountsFormat { Csv, Json };
std::string RunExport(const std::string& folder, CountsFormat format, FileSystem& files,
                      std::chrono::milliseconds lockWait = kCommandLockWait);

}  // namespace spintallies
