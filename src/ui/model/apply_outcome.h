// What Apply (and OK) in the options dialog leads to, the same in both
// windows: the settings change only once prefs.dat holds them. When the file
// cannot be written nothing changes and the message says so.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "player/detector_state.h"
#include "prefs/options_logic.h"
#include "prefs/settings.h"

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

// Writes the settings to prefs.dat; throws (SpinTalliesError or another
// std::exception) when they cannot be stored.
using SavePrefsStep = std::function<void(const Settings&)>;

// Works out the settings and the play in progress from the dialog's controls
// (ApplyOptions), saves them, and only when that succeeds puts them into
// `settings` and `detector`.
ApplyOutcome SaveThenApplyOptions(const OptionsInput& input, Settings& settings, DetectorState& detector,
                                  const SavePrefsStep& save);

// The message of a failed save: the file and its problem, then that nothing changed.
std::string UnsavedOptionsMessage(const std::string& problem);

}  // namespace spintallies
