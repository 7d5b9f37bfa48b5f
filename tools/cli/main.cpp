// spintallies-cli: the companion command line. It works on the same local.dat
// and prefs.dat as the tray program, with the same rules.
#include <cstdio>
#include <exception>

#include "cli_common.h"
#include "core/errors.h"
#include "core/version.h"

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

int main(int argc, char** argv) {
    using namespace spintallies;
    CLI::App app{"SpinTallies companion command line: record plays, import a history, show charts of any "
                 "period, follow a song over time, write a year in review, identify a song."};
    app.set_version_flag("--version", std::string("spintallies-cli ") + kVersion, "Print the version and exit");
    app.require_subcommand(1);
    cli::RegisterStatsCommands(app);
    cli::RegisterChartsCommand(app);
    cli::RegisterIdentifyCommand(app);
    cli::RegisterHistoryCommand(app);
    cli::RegisterReportCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    } catch (const SpinTalliesError& e) {
        std::fprintf(stderr, "spintallies-cli: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spintallies-cli: %s\n", e.what());
        return 1;
    }
    return 0;
}
