// What a person is told when the plays counted cannot be written to
// local.dat: the whole path, and why in everyday words.
#pragma once

#include <string>

#include "core/errors.h"

namespace spintallies {

// "SpinTallies cannot save your plays in /home/ann/.local/share/spintallies/
// local.dat: it may not make or change files in that folder (Permission
// denied). The plays counted are kept and saved as soon as it can." `dataPath`
// is local.dat's whole path; `e` what the save threw. The system's own words
// follow in brackets where it gave some (not for a folder in the file's
// place, which some systems call a refusal of permission); a failure of no known kind is told
// in the failure's own words.
std::string SaveFailureMessage(const std::string& dataPath, const SpinTalliesError& e);

}  // namespace spintallies
