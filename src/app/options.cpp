#include "app/options.h"

#include "player/play_detection.h"
#include "prefs/prefs_file.h"

namespace spintallies {

void ApplyOptionsToProgram(AppState& state, const OptionsInput& input) {
    const Settings before = state.settings;
    state.settings = ApplyOptions(input, before);
    DetectorState& d = state.detector;
    if (input.Choice == TargetChoice::Percentage) {
        d.TargetSeconds = PercentTargetSeconds(d.TrackLength, state.settings.Target);
    } else if (input.Choice == TargetChoice::Seconds) {
        d.TargetSeconds = state.settings.Target;
    }
    if (before.IDchklog != 0 && state.settings.IDchklog == 0) d.PlayLogged = false;
}

void ApplyAndSaveOptions(AppState& state, const OptionsInput& input, FileSystem& files) {
    SavePrefs(ApplyOptions(input, state.settings), DataFilePath(state, kPrefsFileName), files);
    ApplyOptionsToProgram(state, input);
}

}  // namespace spintallies
