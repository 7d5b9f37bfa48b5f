/*
 * Runs the save and turns its result, or the exception it throws, into what the dialog has to do
 * next.
 */
#include "ui/model/apply_outcome.h"

#include <exception>

#include "app/options.h"

namespace spintallies {

std::string UnsavedOptionsMessage(const std::string& problem) {
    return problem + "\n\nThe preferences were not saved; the options stay as they were.";
}

ApplyOutcome SaveThenApplyOptions(AppState& state, const OptionsInput& input, FileSystem& files) {
    ApplyOutcome outcome;
    try {
        // A throw here skips the lines that set the flags, so a failed save returns with saved and
        // refreshChart still false.
        ApplyAndSaveOptions(state, input, files);
    } catch (const std::exception& e) {  // SpinTalliesError naming prefs.dat, above all
        outcome.message = UnsavedOptionsMessage(e.what());
        return outcome;
    }
    outcome.saved = true;
    outcome.refreshChart = true;
    // Read after the save, so the box gets the number now in force.
    if (SettleEntriesText(input.EntriesText).empty()) outcome.entriesText = std::to_string(state.settings.Entries);
    return outcome;
}

}  // namespace spintallies
