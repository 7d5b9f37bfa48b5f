// A play of the journal in words, as the command line's `plays` and the
// windows' "Recent plays…" show it.
#pragma once

#include <cstdint>
#include <string>

#include "stats/journal_line.h"

namespace spintallies {

// When the play began, in the machine's local time ("2026-12-14 15:36"); the
// day alone ("2026-12-14") when only the day is known.
std::string PlayTimeText(const JournalPlay& play);

// A length as minutes and seconds: "3:32".
std::string MinutesText(int64_t ms);

// How long it was listened to of how long it is: "3:32 of 4:47", "3:32",
// "? of 4:47", or nothing.
std::string ListenedText(const JournalPlay& play);

// A number of plays: "1 play", "12,345 plays".
std::string PlaysText(long long n);

// Where it came from: the player's name ("player" when it has none),
// "record", or "import" and the import's file.
std::string PlaySourceText(const JournalPlay& play);

}  // namespace spintallies
