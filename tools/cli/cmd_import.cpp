// import and export: histories of other services (and our own files) brought
// into local.dat, and every song's counts written out for spreadsheets or for
// moving the statistics.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "core/data_files.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "app/import_run.h"
#include "app/plays_list.h"
#include "ui/model/import_window.h"

namespace spintallies::cli {

namespace {

// Brings plays into the statistics from files or standard input, and writes them out again as
// counts or as listens. RunImportCommand turns the command line into an ImportRequest, lets
// RunImport do the work and has PrintReport put the outcome into sentences. RunExportCommand
// collects its whole result in one string before it writes to standard output or replaces a file.
// Each command has its own options struct, kept alive by the callback that uses it.
struct ImportOptions {
    CommonOptions common;
    std::vector<std::string> inputs;
    bool dryRun = false;
};

struct ExportOptions {
    CommonOptions common;
    std::string format = "csv";
    // "-" is the mark RunExportCommand tests for standard output; a file of that name has to be
    // given as "./-".
    std::string output = "-";
};

// Only exactly 1 takes the singular, so zero reads "0 plays".
std::string Plural(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Says what happened or, for a dry run, what would happen. Most parts appear only when their count
// or flag calls for them.
void PrintReport(const ImportReport& report, const std::string& path, bool dryRun) {
    for (const auto& [name, format] : report.files) {
        std::printf("%s: %s\n", name.c_str(), ExportFormatName(format));
    }
    const ImportSummary& s = report.summary;
    std::printf("%s %s (%s) into %s%s\n", dryRun ? "Would import" : "Imported",
                Plural(s.counted, "play", "plays").c_str(), Plural(s.newSongs, "new song", "new songs").c_str(),
                path.c_str(), dryRun ? "; nothing was written." : ".");
    int64_t skipped = 0;
    std::string reasons;
    // The index is cast to SkipReason, so the enumerators have to run from 0 without gaps up to
    // kSkipReasonCount. Counts of 3 and 2 for two reasons give "Skipped 5 plays:" followed by
    // both, with a comma between them.
    for (size_t r = 0; r < kSkipReasonCount; ++r) {
        if (s.skipped[r] == 0) continue;
        skipped += s.skipped[r];
        reasons += (reasons.empty() ? "" : ", ") + std::to_string(s.skipped[r]) + " " +
                   SkipReasonText(static_cast<SkipReason>(r));
    }
    if (skipped > 0) std::printf("Skipped %s: %s.\n", Plural(skipped, "play", "plays").c_str(), reasons.c_str());
    // fputs adds no line break and takes percent signs literally, so the line has to bring its own
    // ending.
    std::fputs(ImportRulesLine(s, dryRun).c_str(), stdout);
    // The start day is mentioned only when plays were counted: for fresh statistics the day
    // itself, otherwise only if the import changed it.
    if (s.counted > 0) {
        if (s.fresh) {
            std::printf("The statistics %s on %s.\n", dryRun ? "would start" : "start",
                        FormatIsoDate(s.startAfter).c_str());
        } else if (s.startAfter != s.startBefore) {
            std::printf("The start day %s back from %s to %s; every count stays in its week and month.\n",
                        dryRun ? "would move" : "moves", FormatIsoDate(s.startBefore).c_str(),
                        FormatIsoDate(s.startAfter).c_str());
        }
    }
    if (s.songsNeeded > 0) {
        std::printf("%s %s; the file holds 32,639.\n", dryRun ? "The statistics would hold" : "The statistics hold",
                    Plural(s.songsNeeded, "song", "songs").c_str());
    }
    // Any other value of settled prints nothing.
    if (report.settled == PendingOutcome::Landed) {
        std::printf("An interrupted import had been written whole; its plays are marked imported.\n");
    } else if (report.settled == PendingOutcome::NotLanded) {
        std::printf("An interrupted import had not been written; its plays were not counted.\n");
    }
}

void RunImportCommand(const ImportOptions& options) {
    ImportRequest request;
    request.program = "spintallies-cli";
    request.folder = options.common.folder;
    request.today = ResolveToday(options.common);
    request.dryRun = options.dryRun;
    // Checked before the loop, so a folder problem shows up before standard input is read to its
    // end.
    RequireFolder(options.common);
    bool stdinUsed = false;
    for (const std::string& input : options.inputs) {
        ImportInput in;
        if (input == "-") {
            // The first "-" reads the stream to its end, so a second would find nothing left; it
            // is refused.
            if (stdinUsed) throw CLI::ValidationError("FILE", "standard input (-) can be given once");
            stdinUsed = true;
            in.name = "standard input";
            // Stream-buffer iterators take every byte as it comes, where >> would skip spaces and
            // line breaks.
            std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
            if (std::cin.bad()) throw SpinTalliesError(ErrorKind::Io, in.name, "cannot be read");
            in.bytes = std::move(text);
        } else {
            // A file is passed on by its path, unread here, with its bare name for messages;
            // standard input has its bytes set and no path.
            in.name = FileNameOf(input);
            in.path = input;
        }
        request.inputs.push_back(std::move(in));
    }
    DiskFileSystem files;
    SystemTimeZone zone;
    const ImportReport report = RunImport(request, files, zone);
    PrintRuleProblems(report.ruleProblems);
    PrintReport(report, DataFilesIn(request.folder).statistics, options.dryRun);
}

// The result is complete before the first byte goes out, so an exception while it is built leaves
// an existing output file as it was.
void RunExportCommand(const ExportOptions& options) {
    RequireFolder(options.common);
    DiskFileSystem files;
    std::string bytes;
    if (options.format == "journal") {
        SystemTimeZone zone;
        JournalListens listens = ExportJournalListens(options.common.folder, files, zone);
        // Skipped lines are told on the error stream, so that standard output carries nothing but
        // the listens.
        for (const JournalProblem& problem : listens.problems) {
            std::fprintf(stderr, "spintallies-cli: %s: line %lld %s; skipped\n", kJournalFileName,
                         static_cast<long long>(problem.line), problem.text.c_str());
        }
        bytes = std::move(listens.text);
    } else {
        // The journal was dealt with above and the option's check lets nothing else through, so
        // what is not json here is csv.
        bytes = RunExport(options.common.folder, options.format == "json" ? CountsFormat::Json : CountsFormat::Csv,
                          files);
    }
    if (options.output == "-") {
        // fwrite may only fill a buffer, so the flush is part of the test: a full disk behind a
        // redirection might show up only there.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
            throw SpinTalliesError(ErrorKind::Io, "standard output", "cannot be written");
        }
        return;
    }
    files.ReplaceWhole(options.output, bytes);
}

}  // namespace

void RegisterImportCommands(CLI::App& app) {
    auto import = std::make_shared<ImportOptions>();
    CLI::App* importCommand = app.add_subcommand(
        "import",
        "Bring plays from other services' exports (Last.fm CSV, ListenBrainz, Spotify, Rockbox "
        ".scrobbler.log, Maloja), our plays file (lines YYYY-MM-DD<TAB>artist<TAB>title<TAB>album) or "
        "an export of our counts (JSON) into local.dat, each play once. Every file is checked "
        "before anything is written");
    AddCommonOptions(*importCommand, import->common);
    importCommand->add_flag("--dry-run", import->dryRun, "Say what the import would do and write nothing");
    // Being required, it leaves RunImportCommand with at least one input.
    importCommand->add_option("FILE", import->inputs, "Files to import, in any order; - for standard input")
        ->required();
    // The lambda's copy of the pointer keeps the options alive until parsing calls it, after this
    // function has returned.
    importCommand->callback([import] { RunImportCommand(*import); });

    auto exportOptions = std::make_shared<ExportOptions>();
    CLI::App* exportCommand = app.add_subcommand(
        "export",
        "Write every song's counts week by week and month by month: CSV (period, start, artist, title, "
        "album, plays) for spreadsheets, JSON that import reads back into the same local.dat, or the "
        "journal's plays as ListenBrainz listens (JSON lines) for other services");
    AddCommonOptions(*exportCommand, exportOptions->common);
    exportCommand->add_option("--format", exportOptions->format, "csv (default), json, or journal (the plays of plays.jsonl as ListenBrainz listens, oldest first)")
        ->check(CLI::IsMember({"csv", "json", "journal"}));
    exportCommand->add_option("--output", exportOptions->output, "File to write (default: standard output)");
    exportCommand->callback([exportOptions] { RunExportCommand(*exportOptions); });
}

}  // namespace spintallies::cli
