#pragma once

#include "core/app_state.h"
#include "core/clock.h"
#include "core/file_io.h"

namespace spintallies {

// Adds one play of state.nowPlaying on the clock's today and rewrites local.dat
// whole. Throws SpinTalliesError: kind Full when a count would pass what the
// file can hold (nothing in memory or on disk changes then), Io when the file
// cannot be written (the old file stays).
void RecordPlay(AppState& state, const Clock& clock, FileSystem& files);

}  // namespace spintallies
