// What Apply (and OK) in the options dialog leads to, the same in both
// windows: the settings change only once prefs.dat holds them. When the file
// cannot be written nothing changes and the message says so.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"
#include "core/file_io.h"
#include "prefs/options_logic.h"

namespace spintallies {

struct ApplyOutcome {
    // prefs.dat holds the new settings and the program uses them. OK closes
    // the dialog only then.
    bool saved = false;
    // The chart on show is built again (its number of entries may have changed).
    bool refreshChart = false;
    // What the entries box shows now when it changes: an empty box had no
    // number, so it shows the Entries that stay.
    std::optional<std::string> entriesText;
    // What the user is told; empty when all went well.
    std::string message;
};

// Apply-and-save (prefs.dat first, then the settings and the play in
// progress), and what the dialog does after it.
ApplyOutcome SaveThenApplyOptions(AppState& state, const OptionsInput& input, FileSystem& files);

// The message of a failed save: the file and its problem, then that nothing changed.
std::string UnsavedOptionsMessage(const std::string& problem);

}  // namespace spintallies
