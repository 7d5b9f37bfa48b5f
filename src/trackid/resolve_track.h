#pragma once

#include "core/app_state.h"
#include "player/player_link.h"

namespace spintallies {

// Fills state.nowPlaying and state.TagSource for the song playing now: ID3v2
// tags first, then ID3v1, then the player's window title.
void ResolveCurrentTrack(AppState& state, PlayerLink& player);

}  // namespace spintallies
