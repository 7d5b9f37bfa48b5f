// report: a year in review (or all time) as one self-contained HTML page.
#include <cstdio>
#include <memory>
#include <string>

#include "app/review_journal.h"
#include "charts/review_page.h"
#include "charts/year_review.h"
#include "cli_common.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/text.h"
#include "import/play_times.h"
#include "ui/model/year_in_review.h"

namespace spintallies::cli {

namespace {

// Turns the play statistics of a folder into one HTML page, for a calendar year or for all time.
// The parser fills one shared options object, and the command's callback hands it to the run,
// which loads the statistics up to today, builds the review, renders the whole page in memory and
// only then writes it to a file or standard output. A year too early or a review without plays
// ends in an exception before that, so no page is left behind.
struct ReportOptions {
    CommonOptions common;
    int32_t year = 0;
    CLI::Option* yearOption = nullptr;
    bool all = false;
    std::string out;  // "-": standard output; empty: a named file in the current folder
};

void RunReport(const ReportOptions& options) {
    const SerialDay today = ResolveToday(options.common);
    SongTable table;
    Periods periods;
    LoadFolderStatistics(options.common, today, table, periods);

    // Whether --year was given is read from the option's count, not from the value. Without it the
    // year is that of today: a today of 2025-03-01 gives 2025.
    const int32_t year = options.yearOption->count() > 0 ? options.year : CivilFromSerial(today).year;
    if (!options.all) {
        // Only years are compared: with statistics that begin on 2024-11-20, 2024 passes and 2023
        // is refused.
        const int32_t startYear = CivilFromSerial(table.StartDate).year;
        if (year < startYear) {
            throw CLI::ValidationError("--year", ToDecimal(year) + " ends before the statistics begin on " +
                                                     FormatIsoDate(table.StartDate));
        }
    }
    DiskFileSystem files;
    SystemTimeZone zone;
    const YearReview review = MakeFolderReview(table, year, options.all, options.common.folder, files, zone);
    // A page of zeros tells nothing: an empty year is said so, and no page written.
    if (review.totalPlays == 0) {
        throw SpinTalliesError(ErrorKind::Format, "",
                               options.all ? std::string("no plays are counted yet; no report was written")
                                           : "no plays were counted in " + ToDecimal(year) +
                                                 "; no report was written");
    }
    const std::string page = RenderReviewPage(review, today);
    if (options.out == "-") {
        // Bytes that fwrite accepts may still sit in the stream's buffer, so a full disk can show
        // only at the flush. No "Wrote" line follows on this path, as it would end up inside the
        // page.
        if (std::fwrite(page.data(), 1, page.size(), stdout) != page.size() || std::fflush(stdout) != 0) {
            throw SpinTalliesError(ErrorKind::Io, "standard output", "cannot be written");
        }
        return;
    }
    const std::string out = !options.out.empty() ? options.out
                            : options.all        ? std::string("SpinTallies-all-time-in-review.html")
                                                 : YearInReviewFileName(year);
    files.ReplaceWhole(out, page);
    std::printf("Wrote %s.\n", out.c_str());
}

}  // namespace

void RegisterReportCommand(CLI::App& app) {
    // The callback's copy of this pointer keeps the options alive after this function returns; the
    // parser writes into them later.
    auto options = std::make_shared<ReportOptions>();
    CLI::App* command = app.add_subcommand(
        "report",
        "Write a year in review as one HTML page (styles and pictures inline, nothing fetched): the year's "
        "plays and listening weeks, top tracks, artists and albums, plays per week, the top artists' weekly "
        "runs, new artists, the longest run at number 1 and the busiest week; with the play journal (plays.jsonl) "
        "also when in the week and the day the plays began and the longest listening day");
    AddCommonOptions(*command, options->common);
    options->yearOption =
        command->add_option("--year", options->year, "The calendar year (default: the year of --today)")
            ->check(CLI::Range(1, 9999));
    // Giving both is a parse error, so a run never has to choose between them.
    command->add_flag("--all", options->all, "All time instead of one year")->excludes(options->yearOption);
    command->add_option("--out", options->out,
                        "The file to write, - for standard output (default: SpinTallies-YEAR-in-review.html, or "
                        "SpinTallies-all-time-in-review.html, in the current folder)");
    command->callback([options] { RunReport(*options); });
}

}  // namespace spintallies::cli
