#include "cli_common.h"

namespace spintallies::cli {

void RegisterIdentifyCommand(CLI::App&) {}

}  // namespace spintallies::cli
