// report: a year in review (or all time) as one self-contained HTML page.
#include <cstdio>
#include <memory>
#include <string>

#include "charts/review_page.h"
#include "charts/year_review.h"
#include "cli_common.h"
#include "core/file_io.h"
#include "core/text.h"

namespace spintallies::cli {

namespace {

struct ReportOptions {
    CommonOptions common;
    int32_t year = 0;
    CLI::Option* yearOption = nullptr;
    bool all = false;
    std::string out;  // empty or "-": standard output
};

void RunReport(const ReportOptions& options) {
    const SerialDay today = ResolveToday(options.common);
    SongTable table;
    Periods periods;
    LoadFolderStatistics(options.common, today, table, periods);

    const int32_t year = options.yearOption->count() > 0 ? options.year : CivilFromSerial(today).year;
    if (!options.all) {
        const int32_t startYear = CivilFromSerial(table.StartDate).year;
        if (year < startYear) {
            throw CLI::ValidationError("--year", ToDecimal(year) + " ends before the statistics begin on " +
                                                     FormatIsoDate(table.StartDate));
        }
    }
    const std::string page = RenderReviewPage(MakeYearReview(table, year, options.all), today);
    if (options.out.empty() || options.out == "-") {
        std::fwrite(page.data(), 1, page.size(), stdout);
        return;
    }
    DiskFileSystem files;
    files.ReplaceWhole(options.out, page);
    std::printf("Wrote %s.\n", options.out.c_str());
}

}  // namespace

void RegisterReportCommand(CLI::App& app) {
    auto options = std::make_shared<ReportOptions>();
    CLI::App* command = app.add_subcommand(
        "report",
        "Write a year in review as one HTML page (styles and pictures inline, nothing fetched): the year's "
        "plays and listening weeks, top tracks, artists and albums, plays per week, the top artists' weekly "
        "runs, new artists, the longest run at number 1 and the busiest week");
    AddCommonOptions(*command, options->common);
    options->yearOption =
        command->add_option("--year", options->year, "The calendar year (default: the year of --today)")
            ->check(CLI::Range(1, 9999));
    command->add_flag("--all", options->all, "All time instead of one year")->excludes(options->yearOption);
    command->add_option("--out", options->out, "The file to write (default: standard output)");
    command->callback([options] { RunReport(*options); });
}

}  // namespace spintallies::cli
