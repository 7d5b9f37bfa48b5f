#include "player/player_tick.h"

#include <cmath>
#include <limits>

#include "charts/refresh.h"
#include "stats/record_play.h"
#include "trackid/resolve_track.h"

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

// Marks a tick as running for as long as it lasts, also when it ends by an exception.
struct TickRunningMark {
    explicit TickRunningMark(DetectorState& d) : detector(d) { detector.TickRunning = true; }
    ~TickRunningMark() { detector.TickRunning = false; }
    TickRunningMark(const TickRunningMark&) = delete;
    TickRunningMark& operator=(const TickRunningMark&) = delete;
    DetectorState& detector;
};

// The play has reached its target: identify it, record it when the
// only-tagged setting allows, and mark it handled. A store that refuses the
// play (full) is told once and the play is given up; a file that cannot be
// written is told once and tried again at the next ticks of the same play.
void HandlePlay(AppState& state, PlayerLink& player, const Clock& clock, FileSystem& files,
                ChartList& list, TickResult& result) {
    DetectorState& d = state.detector;
    try {
        if (!d.RecordPending) {
            ResolveCurrentTrack(state, player);
            const int32_t onlyTagged = state.settings.IDchklog;
            if (onlyTagged != 0 && !(onlyTagged == 1 && state.TagSource > 0)) {
                d.PlayLogged = 1;
                result.PlayHandled = true;
                return;
            }
        }
        try {
            RecordPlay(state, clock, files);
        } catch (const SpinTalliesError& e) {
            if (e.kind != ErrorKind::Io) throw;
            if (!d.RecordPending) result.Error = e;
            d.RecordPending = true;
            return;
        }
        d.RecordPending = false;
        d.PlayLogged = 1;
        result.PlayHandled = true;
        result.PlayRecorded = true;
        RefreshChart(state, list);
    } catch (const SpinTalliesError& e) {
        d.RecordPending = false;
        d.PlayLogged = 1;
        result.PlayHandled = true;
        result.Error = e;
    } catch (...) {
        d.RecordPending = false;
        d.PlayLogged = 1;
        throw;
    }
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

TickResult PlayerTick(AppState& state, PlayerLink& player, const Clock& clock, FileSystem& files,
                      ChartList& list) {
    TickResult result;
    DetectorState& d = state.detector;
    if (d.TickRunning) {
        result.Skipped = true;
        return result;
    }
    TickRunningMark running(d);
    const double now = PlayClockSeconds(clock);

    // 1. The player indicator; this also refreshes the link's view of the player.
    result.PlayerPresent = player.IsPlayerRunning();

    // 2. Play state.
    const int32_t playState = player.GetPlayState();
    if (playState == kPlaying) {
        d.PauseSeen = false;
    } else if (playState == kStopped) {
        d.LastTitle = player.GetCleanTitle();
        d.StretchStart = RoundHalfEven(now);
        d.PlayedBefore = 0;
        result.CanRest = true;
        return result;
    } else {
        // Paused: bank the time played so far once, then keep the stretch
        // starting now so the elapsed time stands still.
        if (!d.PauseSeen) {
            d.PlayedBefore = RoundHalfEven(now - static_cast<double>(d.StretchStart) +
                                           static_cast<double>(d.PlayedBefore));
        }
        d.StretchStart = RoundHalfEven(now);
        d.PauseSeen = true;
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
        d.PlayLogged = 0;
        d.RecordPending = false;
        d.PlayedBefore = 0;
        d.StretchStart = RoundHalfEven(now);
        d.StretchStart = RoundHalfEven(static_cast<double>(d.StretchStart) + 0.5);
        d.TrackLength = HoldTo16Bits(player.GetTrackLengthSeconds());
        if (state.settings.TargetType != 0) {
            d.TargetSeconds = HoldTo16Bits(state.settings.Target);
        } else {
            d.TargetSeconds = PercentTargetSeconds(d.TrackLength, state.settings.Target);
        }
    }

    // 5. The length may become known after the play began.
    d.TrackLength = HoldTo16Bits(player.GetTrackLengthSeconds());

    // 6. No usable target: count after 200 seconds.
    if (d.TargetSeconds < 1) d.TargetSeconds = kFallbackTargetSeconds;

    // 7. Count the play once its time played reaches the target.
    const double played =
        now - static_cast<double>(d.StretchStart) + static_cast<double>(d.PlayedBefore);
    if (d.PlayLogged == 0 && played >= static_cast<double>(d.TargetSeconds)) {
        HandlePlay(state, player, clock, files, list, result);
    }
    result.CanRest = d.PlayLogged != 0 && !d.RecordPending;
    return result;
}

}  // namespace spintallies
