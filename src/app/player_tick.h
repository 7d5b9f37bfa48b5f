// One tick of the program, run four times a second: detect the play, and when
// it reaches its target identify it, record it and refresh the chart on show.
#pragma once

#include <optional>

#include "app/app_state.h"
#include "charts/chart_list.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/file_io.h"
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
    // A failure to tell the user about, once per play; ticking goes on.
    // Statistics full (ErrorKind::Full) or any other refusal: the play is
    // marked handled and given up. local.dat not writable (ErrorKind::Io): the
    // play stays pending and later ticks of the same play try again to record
    // it, without telling again.
    std::optional<SpinTalliesError> Error;
};

// One tick of the 250 ms timer. Reads state.settings, updates state.detector
// (DetectPlay); when a play counts, sets state.nowPlaying and state.tagSource
// (ResolveCurrentTrack), records it (RecordPlay, rewriting local.dat) and
// rebuilds the chart on show into `list` (RefreshChart). A failure while
// recording comes back in TickResult::Error instead of being thrown. Must not
// be called from inside itself: a call made while a tick runs returns at once
// with Skipped.
TickResult PlayerTick(AppState& state, PlayerLink& player, const Clock& clock, FileSystem& files,
                      ChartList& list);

}  // namespace spintallies
