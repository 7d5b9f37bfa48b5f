// Play detection: run four times a second, it follows the player, leaves
// pauses out of the time played and says when the play in progress reaches
// its target. Identifying, recording and showing the play are the program's
// next steps.
#pragma once

#include <cstdint>

#include "core/clock.h"
#include "player/detector_state.h"
#include "player/player_link.h"

namespace spintallies {

// After how much play a play counts: `Amount` percent of the song's length,
// or `Amount` seconds.
struct PlayTarget {
    bool Percentage = false;
    int32_t Amount = 30;
};

struct DetectionStep {
    // The player runs: show the player indicator, hide it otherwise.
    bool PlayerPresent = false;
    // The play in progress has reached its target and is not handled yet
    // (PlayLogged is 0): identify it and record it now.
    bool TargetReached = false;
    // The player is stopped, or there is none: nothing runs toward a target.
    bool Stopped = false;
    // The player is paused: the play's time stands still.
    bool Paused = false;
    // Whole seconds of play still wanted before the play counts (rounded up;
    // 0 once reached).
    int32_t SecondsToTarget = 0;
    // Seconds the play in progress has played so far, pauses left out.
    double SecondsPlayed = 0;
};

// One step of play detection at the play clock's `now`: asks the player for
// its state, position, length and title, and updates `detector`. A new play
// (another title, a song just begun, the first play after start-up) takes its
// target from `target`; a play without a usable target counts after 200 seconds.
DetectionStep DetectPlay(DetectorState& detector, PlayerLink& player, double now, const PlayTarget& target);

// The target in seconds of a play of a song `trackLength` seconds long.
int32_t TargetSecondsFor(const PlayTarget& target, int32_t trackLength);

// The target in seconds of a percentage target for a song of `trackLength`
// seconds: trackLength / 100 × percent, a half going to the even neighbour,
// held within the 16-bit range.
int32_t PercentTargetSeconds(int32_t trackLength, int32_t percent);

// A player's number held within the signed 16-bit range (−32768 … 32767).
int32_t HoldTo16Bits(int64_t value);

}  // namespace spintallies
