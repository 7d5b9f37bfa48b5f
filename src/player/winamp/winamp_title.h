// The portable halves of the Winamp link's operations: reading its play state
// answer, cleaning the window text and cutting the program path out of the
// registered play command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "player/player_link.h"

namespace spintallies {

// What Winamp's answer to "is playing" (IPC_ISPLAYING) means: 1 playing, 0
// stopped (also what a message to no window gives), any other value paused.
PlayState PlayStateOfWinampAnswer(int32_t answer);

// Winamp's window text without every "- Winamp" and then every " [Paused]"
// (exact, case-sensitive, each removed in one left-to-right pass). The space
// before "- Winamp" stays: "1. Band - Song - Winamp [Paused]" gives
// "1. Band - Song ".
std::string CleanWinampTitle(std::string_view windowText);

// The program path in a registered command of the form
// "C:\Program Files\Winamp\winamp.exe" "%1": the text without its first
// character and its last six. A command shorter than 8 characters gives "".
std::string ProgramPathFromCommand(std::string_view command);

}  // namespace spintallies
