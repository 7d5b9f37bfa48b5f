// Shared pieces of the companion command line.
#include "cli_common.h"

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

}  // namespace spintallies::cli
