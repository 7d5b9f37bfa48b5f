// The options' Apply for the running program: new settings, the play in
// progress brought in line with them, and prefs.dat written.
#pragma once

#include "app/app_state.h"
#include "core/file_io.h"
#include "prefs/options_logic.h"

namespace spintallies {

// Puts the dialog's values into state.settings (ApplyOptions) and brings the
// play in progress in line: a chosen target button sets its target in seconds
// now (a percentage of the song's length as the player reported it), and
// switching the only-tagged setting off lets the play count if it had been
// passed over (never a play already counted).
void ApplyOptionsToProgram(AppState& state, const OptionsInput& input);

// prefs.dat rewritten whole with the new settings, holding its lock (other
// writers take turns with it), then, once it holds them,
// ApplyOptionsToProgram. Throws SpinTalliesError when the file cannot be
// written; nothing has changed then. Refreshing the chart is the caller's
// next step.
void ApplyAndSaveOptions(AppState& state, const OptionsInput& input, FileSystem& files);

}  // namespace spintallies
