// Shared pieces of the companion command line.
#include "cli_common.h"

#include <filesystem>
#include <system_error>

#include "core/errors.h"
#include "core/file_io.h"
#include "stats/statistics_file.h"

namespace spintallies::cli {

void AddCommonOptions(CLI::App& command, CommonOptions& options) {
    command.add_option("--folder", options.folder,
                       "Folder holding local.dat and prefs.dat (default: the current folder)");
    command.add_option("--today", options.today,
                       "Local date the run takes as today, YYYY-MM-DD (default: the system's)");
}

SerialDay ResolveToday(const CommonOptions& options) {
    if (options.today.empty()) return SystemClock().Today();
    SerialDay day = 0;
    if (!ParseIsoDate(options.today, day)) {
        throw CLI::ValidationError("--today", "'" + options.today + "' is no date of the form YYYY-MM-DD");
    }
    return day;
}

DataFiles DataFilesOf(const CommonOptions& options) { return DataFilesIn(options.folder); }

void LoadFolderStatistics(const CommonOptions& options, SerialDay today, SongTable& table, Periods& periods) {
    std::error_code error;
    if (!std::filesystem::is_directory(options.folder, error)) {
        throw SpinTalliesError(ErrorKind::Io, options.folder, "no such folder");
    }
    DiskFileSystem files;
    LoadOrStartStatistics(table, periods, DataFilesOf(options).statistics, today, files);
}

}  // namespace spintallies::cli
