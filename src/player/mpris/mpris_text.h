// The parts of the MPRIS link that are plain text work: what the player's
// status, metadata and addresses turn into for play detection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/player_link.h"

namespace spintallies {

// PlaybackStatus to the play state: "Playing", "Paused", anything else
// (Stopped, unknown, no answer) stopped.
PlayState PlayStateFromStatus(const std::string& status);

// mpris:length (microseconds) to whole seconds, to the nearest one (a half to
// the even neighbour); 0 for a negative or missing length, held at the top of
// the 32-bit range.
int32_t LengthSecondsFromMicros(double micros);

// Position (microseconds) to milliseconds; a negative position reads as 0.
double PositionMsFromMicros(double micros);

// The local path of a "file://" address with its %XX escapes decoded, byte for
// byte; "" for anything else (another scheme, a host other than "localhost", a
// malformed escape). Query and fragment are dropped.
std::string LocalPathFromUrl(const std::string& url);

// The last component of a path ("" for a path ending in '/').
std::string FileNameOfPath(const std::string& path);

// The text that stands for the player's window title, in UTF-8: "Artist -
// Title" when both are known (several artists joined with ", "), the title
// alone without an artist, and the file name of a local address when there is
// no title; "" when nothing is known.
std::string ComposeWindowText(const std::vector<std::string>& artists, const std::string& title,
                              const std::string& url);

}  // namespace spintallies
