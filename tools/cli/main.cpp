// spintallies-cli: the companion command line. It works on the same local.dat
// and prefs.dat as the tray program, with the same rules.
#include <cstdio>
#include <exception>

#include "cli_common.h"
#include "core/errors.h"
#include "core/version.h"

int main(int argc, char** argv) {
    using namespace spintallies;
    CLI::App app{"SpinTallies companion command line: record plays, import and export histories, show charts "
                 "of any period, follow a song over time, write a year in review, identify a song."};
    app.set_version_flag("--version", std::string("spintallies-cli ") + kVersion, "Print the version and exit");
    app.require_subcommand(1);
    cli::RegisterStatsCommands(app);
    cli::RegisterImportCommands(app);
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
