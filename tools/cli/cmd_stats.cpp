#include "cli_common.h"

namespace spintallies::cli {

void RegisterStatsCommands(CLI::App&) {}

}  // namespace spintallies::cli
