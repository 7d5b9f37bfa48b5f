#include "cli_common.h"

namespace spintallies::cli {

void RegisterChartsCommand(CLI::App&) {}

}  // namespace spintallies::cli
