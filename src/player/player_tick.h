// Play detection: run four times a second, it follows the player, leaves
// pauses out of the time played and, once per play, counts the song when that
// time reaches the target of the settings.
#pragma once

#include <cstdint>
#include <optional>

#include "charts/chart_list.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "player/play_clock.h"
#include "player/player_link.h"

namespace spintallies {

struct TickResult {
    // Another tick was still running (a nested event loop called in): this one
    // did nothing at all, and the player indicator keeps its look.
    bool Skipped = false;
    // The player runs: show the player indicator, hide it otherwise.
    bool PlayerPresent = false;
    // The play in progress reached its target in this tick and was handled
    // (identified, then recorded or passed over by the only-tagged setting).
    bool PlayHandled = false;
    // RecordPlay stored the play in local.dat; the chart on show is rebuilt then.
    bool PlayRecorded = false;
    // Until the player changes, later ticks would change nothing that
    // counts: no player, a stopped one, or a play already handled. With a
    // link that tells of every change (PlayerLink::OnChange) the timer may
    // rest until it does; with any other it keeps ticking.
    bool CanRest = false;
    // A failure to tell the user about, once per play; ticking goes on.
    // Statistics full (ErrorKind::Full) or any other refusal: the play is
    // marked handled and given up. local.dat not writable (ErrorKind::Io): the
    // play stays pending and later ticks of the same play try again to record
    // it, without telling again.
    std::optional<SpinTalliesError> Error;
};

// One tick of the 250 ms timer. Reads state.settings, updates state.detector;
// when a play counts, fills state.nowPlaying/TagSource (ResolveCurrentTrack),
// records it (RecordPlay, rewriting local.dat) and rebuilds the chart on show
// into `list` (RefreshChart). A failure while recording comes back in
// TickResult::Error instead of being thrown. Must not be called from inside
// itself: a call made while a tick runs returns at once with Skipped.
TickResult PlayerTick(AppState& state, PlayerLink& player, const Clock& clock, FileSystem& files,
                      ChartList& list);

// The target in seconds of a percentage target for a song of `trackLength`
// seconds: trackLength / 100 × percent, a half going to the even neighbour,
// held within the 16-bit range. Shared with the options dialog's Apply.
int32_t PercentTargetSeconds(int32_t trackLength, int32_t percent);

// A player's number held within the signed 16-bit range (−32768 … 32767).
int32_t HoldTo16Bits(int64_t value);

}  // namespace spintallies
