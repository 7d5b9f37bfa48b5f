// How sending plays on stands, in words, the same on the command line
// (`send --status`) and on the options' "Send plays" page: what waits, what
// was sent, what was set aside and why, the last answer, a refused token and
// the pause after faults.
#pragma once

#include <string>
#include <vector>

#include "send/outbox_state.h"
#include "send/send_settings.h"
#include "stats/journal_line.h"

namespace spintallies {

// A Unix time as UTC text: "2026-12-14 23:10:05 UTC".
std::string UtcText(int64_t seconds);

// A play in words: "2026-12-14 23:10:05 UTC  Artist – Title (Album)".
std::string SendPlayText(const JournalPlay& play);

// The lines (without line breaks), from the journal's plays that count:
//   Waiting: 12 plays
//   Sent: 340 plays
//   Set aside: 1 play
//     0123456789abcdef  2026-12-14 23:10:05 UTC  Artist – Title: why
//   Last answer: 2026-12-14 23:10:05 UTC: accepted 3 listens
// then, when so, "The server refused the token: ..." and "After 2 faults in
// a row, the next try is not before ...".
std::vector<std::string> SendStatusLines(const SendSettings& settings, const OutboxState& state,
                                         const std::vector<JournalPlay>& counted);

}  // namespace spintallies
