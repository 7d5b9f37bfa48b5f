// The player link the program runs with: Winamp's window.
#pragma once

#include <memory>

#include "player/player_link.h"

namespace spintallies::win32 {

std::unique_ptr<PlayerLink> MakeWinampPlayer();

}  // namespace spintallies::win32
