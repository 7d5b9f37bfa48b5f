#pragma once

#include <cstdint>
#include <string>

namespace spintallies {

// The play in progress, as play detection follows it.
struct DetectorState {
    std::string LastTitle;     // cleaned window title of the play in progress
    int64_t StretchStart = 0;  // clock second at which the current stretch of playing began
    int64_t PlayedBefore = 0;  // whole seconds played before the current stretch
    bool PauseSeen = false;
    int32_t TargetSeconds = 0;
    int32_t TrackLength = 0;
    int32_t PlayLogged = 0;
};

}  // namespace spintallies
