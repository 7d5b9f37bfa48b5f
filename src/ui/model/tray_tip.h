// The tray icon's tip: the program's name, the song playing and how it
// stands, and whether counted plays wait to be saved.
#pragma once

#include <cstddef>
#include <string>

#include "app/player_tick.h"

namespace spintallies {

// The longest tip, in UTF-16 units: the Windows program's tip field
// (NOTIFYICONDATAW's szTip, 128 with its NUL). The Linux program keeps to it too.
inline constexpr size_t kTrayTipLimit = 127;

// "SpinTallies", then on a line of its own the song and how it stands:
//   "Artist - Title: counts in 1:20"
//   "Artist - Title: paused, counts after 1:20 more"
//   "Artist - Title: counted"
//   "Artist - Title: not counted: no tags"
//   "Artist - Title: not counted"
// and "Plays not saved yet" on the last line while counted plays wait to be
// written to local.dat. The song's name is cut with "…" (between letters)
// so that the whole tip keeps within `limit` UTF-16 units; UTF-8.
std::string TrayTipText(const SongNow& song, bool notSaved, size_t limit = kTrayTipLimit);

// Seconds as "m:ss", or "h:mm:ss" from an hour up.
std::string PlayTimeText(int32_t seconds);

}  // namespace spintallies
