// When in the week and the day a person listens, and their longest listening
// day, from the plays of the play journal: the part of a year in review that
// local.dat's weekly and monthly counts cannot tell.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/time_zone.h"
#include "stats/journal_line.h"

namespace spintallies {

// The day with the most time listened.
struct ListeningDay {
    SerialDay day = 0;
    int64_t ms = 0;     // the time listened
    int64_t plays = 0;  // the plays counted that day
};

struct ListeningTimes {
    // The days summed up, both included: the review's days the journal holds.
    SerialDay firstDay = 0, lastDay = 0;
    // Plays by local weekday (0 Sunday .. 6 Saturday) and hour (0..23) they began in.
    std::array<std::array<int64_t, 24>, 7> byHour{};
    int64_t timedPlays = 0;    // the plays in byHour
    int64_t untimedPlays = 0;  // plays known by their day alone: not in byHour
    // A play's time listened: its listened_ms where known, else the track's
    // length, else nothing. None when no play of the days has either.
    std::optional<ListeningDay> longestDay;  // ties: the earliest day
};

// The summary of the plays counted on the days from `firstDay` to `lastDay`
// (each play's `day`); their hours in the local time of `zone`.
ListeningTimes SummarizeListening(const std::vector<JournalPlay>& plays, SerialDay firstDay, SerialDay lastDay,
                                  const TimeZoneRules& zone);

// The days of a review (`firstDay` to `lastDay`) that a journal holding every
// play from `from` on holds: from the later of the two first days. None when
// the journal began after the review's last day.
struct JournalDays {
    SerialDay first = 0, last = 0;
};
std::optional<JournalDays> JournalDaysOf(SerialDay from, SerialDay firstDay, SerialDay lastDay);

}  // namespace spintallies
