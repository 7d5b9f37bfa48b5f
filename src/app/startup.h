#pragma once

#include <string>

#include "app/app_state.h"
#include "core/clock.h"
#include "core/file_io.h"

namespace spintallies {

// The portable steps of start-up, in order: the program folder, the weekly
// track chart on show, the statistics loaded from local.dat and brought up to
// today (or a fresh start dated today when there is no local.dat), and the
// preferences from prefs.dat (or the defaults). Writes no file. Throws
// SpinTalliesError naming the file when a data file cannot be read or is damaged.
void LoadProgramData(AppState& state, const std::string& programFolder, const Clock& clock,
                     FileSystem& files);

}  // namespace spintallies
