#include "ui/model/apply_outcome.h"

#include <exception>

namespace spintallies {

std::string UnsavedOptionsMessage(const std::string& problem) {
    return problem + "\n\nThe preferences were not saved; the options stay as they were.";
}

ApplyOutcome SaveThenApplyOptions(const OptionsInput& input, Settings& settings, DetectorState& detector,
                                  const SavePrefsStep& save) {
    Settings newSettings = settings;
    DetectorState newDetector = detector;
    ApplyOptions(input, newSettings, newDetector);
    ApplyOutcome outcome;
    try {
        save(newSettings);
    } catch (const std::exception& e) {
        outcome.message = UnsavedOptionsMessage(e.what());
        return outcome;
    }
    settings = newSettings;
    // The play in progress takes the new target and only-tagged choice; the
    // rest of play detection is its own.
    detector.TargetSeconds = newDetector.TargetSeconds;
    detector.PlayLogged = newDetector.PlayLogged;
    outcome.saved = true;
    outcome.refreshChart = true;
    if (SettleEntriesText(input.EntriesText).empty()) outcome.entriesText = std::to_string(settings.Entries);
    return outcome;
}

}  // namespace spintallies
