// The portable halves of two Winamp link operations: cleaning the window text
// and cutting the program path out of the registered play command.
#pragma once

#include <string>
#include <string_view>

namespace spintallies {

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
