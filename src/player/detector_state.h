#pragma once

#include <cstdint>
#include <string>

namespace spintallies {

// The play in progress, as play detection (DetectPlay) follows it. Times are
// seconds of the play clock (PlayClockSeconds): serial day × 86400 plus the
// seconds since local midnight, so a play may run across midnight.
struct DetectorState {
    std::string LastTitle;     // cleaned window title of the play in progress; "" forces a new play
    int64_t StretchStart = 0;  // play-clock second at which the current stretch of playing began
    int64_t PlayedBefore = 0;  // whole seconds this play ran before the current stretch
    int64_t PlayBegan = 0;     // play-clock second at which the play in progress began
    bool PauseSeen = false;    // the current pause is already added to PlayedBefore
    // The next three are also touched by the options' Apply, between ticks.
    int32_t TargetSeconds = 0;  // seconds of play after which the play counts (16-bit range)
    int32_t TrackLength = 0;    // the song's length in seconds as the player reports it (16-bit range)
    bool PlayLogged = false;    // the play in progress has been handled
    // False until the first play begins after start-up: the first tick that
    // finds the player playing or paused begins a play even when the title
    // equals LastTitle (a player whose cleaned title is empty), so time is
    // never measured from a stretch that was never started.
    bool PlayBegun = false;
    // The link's PlayStarts when play detection last looked (links that count them).
    uint64_t LastPlayStarts = 0;
    bool TickRunning = false;   // a tick is under way; another one must not start
    // The play in progress was counted (recorded), not passed over by the
    // only-tagged setting: switching that setting off must not count it again.
    bool PlayCounted = false;
    // The play in progress was passed over because a rule excludes its names.
    bool PlayExcluded = false;
};

}  // namespace spintallies
