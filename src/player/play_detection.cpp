#include "player/play_detection.h"

#include <cmath>
#include <limits>

namespace spintallies {

namespace {

constexpr double kNewPlayBelowMs = 500;
constexpr int32_t kFallbackTargetSeconds = 200;

// To the nearest whole number, a half going to the even neighbour.
int64_t RoundHalfEven(double x) {
    const double down = std::floor(x);
    const double rest = x - down;
    double r = down;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0)) r = down + 1;
    return static_cast<int64_t>(r);
}

}  // namespace

int32_t HoldTo16Bits(int64_t value) {
    if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (value < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int32_t>(value);
}

int32_t PercentTargetSeconds(int32_t trackLength, int32_t percent) {
    const double seconds = static_cast<double>(trackLength) / 100.0 * static_cast<double>(percent);
    return HoldTo16Bits(RoundHalfEven(seconds));
}

int32_t TargetSecondsFor(const PlayTarget& target, int32_t trackLength) {
    return target.Percentage ? PercentTargetSeconds(trackLength, target.Amount) : HoldTo16Bits(target.Amount);
}

DetectionStep DetectPlay(DetectorState& d, PlayerLink& player, double now, const PlayTarget& target) {
    DetectionStep step;

    // 1. The player indicator; this also refreshes the link's view of the player.
    step.PlayerPresent = player.IsPlayerRunning();

    // 2. Play state.
    switch (player.GetPlayState()) {
        case PlayState::Playing:
            d.PauseSeen = false;
            break;
        case PlayState::Stopped:
            d.LastTitle = player.GetCleanTitle();
            d.StretchStart = RoundHalfEven(now);
            d.PlayedBefore = 0;
            step.Stopped = true;
            return step;
        case PlayState::Paused:
            // Bank the time played so far once, then keep the stretch starting
            // now so the elapsed time stands still.
            if (!d.PauseSeen) {
                d.PlayedBefore = RoundHalfEven(now - static_cast<double>(d.StretchStart) +
                                               static_cast<double>(d.PlayedBefore));
            }
            d.StretchStart = RoundHalfEven(now);
            d.PauseSeen = true;
            step.Paused = true;
            break;
    }

    // 3. A song that has just begun is a new play, also the same song again:
    // as the link counts it, or else from a position under 500 ms.
    bool started = false;
    if (player.CountsPlayStarts()) {
        const uint64_t starts = player.PlayStarts();
        started = starts != d.LastPlayStarts;
        d.LastPlayStarts = starts;
    } else if (player.GetPlayPositionMs() < kNewPlayBelowMs) {
        d.LastTitle.clear();
    }

    // 4. Another title: a new play begins. So does the first play the program sees.
    if (!d.PlayBegun || started || player.GetCleanTitle() != d.LastTitle) {
        d.PlayBegun = true;
        d.LastTitle = player.GetCleanTitle();
        d.PlayLogged = false;
        d.PlayCounted = false;
        d.PlayExcluded = false;
        d.PlayedBefore = 0;
        d.PlayBegan = RoundHalfEven(now);
        d.StretchStart = RoundHalfEven(now);
        d.StretchStart = RoundHalfEven(static_cast<double>(d.StretchStart) + 0.5);
        d.TrackLength = HoldTo16Bits(player.GetTrackLengthSeconds());
        d.TargetSeconds = TargetSecondsFor(target, d.TrackLength);
    }

    // 5. The length may become known after the play began.
    d.TrackLength = HoldTo16Bits(player.GetTrackLengthSeconds());

    // 6. No usable target: count after 200 seconds.
    if (d.TargetSeconds < 1) d.TargetSeconds = kFallbackTargetSeconds;

    // 7. The play counts once its time played reaches the target.
    const double played =
        now - static_cast<double>(d.StretchStart) + static_cast<double>(d.PlayedBefore);
    step.TargetReached = !d.PlayLogged && played >= static_cast<double>(d.TargetSeconds);
    step.SecondsPlayed = played > 0 ? played : 0;
    const double left = static_cast<double>(d.TargetSeconds) - played;
    step.SecondsToTarget = left > 0 ? static_cast<int32_t>(std::ceil(left)) : 0;
    return step;
}

}  // namespace spintallies
