/*
 * Writes new settings to disk before putting them into the running state, so a write that throws
 * leaves settings and detector alone, then brings the current play's target and handled mark in
 * line.
 */
#include "app/options.h"

#include "player/play_detection.h"
#include "core/file_lock.h"
#include "prefs/prefs_file.h"

namespace spintallies {

void ApplyOptionsToProgram(AppState& state, const OptionsInput& input) {
    const Settings before = state.settings;
    state.settings = ApplyOptions(input, before);
    DetectorState& d = state.detector;
    // Any other choice leaves the target the current play already has.
    if (input.Choice == TargetChoice::Percentage) {
        d.TargetSeconds = PercentTargetSeconds(d.TrackLength, state.settings.Target);
    } else if (input.Choice == TargetChoice::Seconds) {
        d.TargetSeconds = state.settings.Target;
    }
    // Only a play the setting passed over is looked at again; one already
    // counted stays counted once.
    const bool nowCountsAnySong = before.Counting != TagRule::AnySong && state.settings.Counting == TagRule::AnySong;
    if (nowCountsAnySong && !d.PlayCounted) d.PlayLogged = false;
}

void ApplyAndSaveOptions(AppState& state, const OptionsInput& input, FileSystem& files) {
    const std::string& path = state.data.prefs;
    {
        // Held for this block alone: the lock is let go before the running state changes.
        const FileLock lock = files.Lock(path, kProgramLockWait);
        SavePrefs(ApplyOptions(input, state.settings), path, files);
    }
    ApplyOptionsToProgram(state, input);
}

}  // namespace spintallies
