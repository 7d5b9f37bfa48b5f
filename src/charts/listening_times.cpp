/*
 * Sums the plays of a range of days in one pass, then picks the longest day. The range and the day
 * totals go by the play's own day, while the hour table goes by listenedAt turned into local time,
 * so a play without a time still counts towards its day.
 */
#include "charts/listening_times.h"

#include <algorithm>
#include <map>

namespace spintallies {

ListeningTimes SummarizeListening(const std::vector<JournalPlay>& plays, SerialDay firstDay, SerialDay lastDay,
                                  const TimeZoneRules& zone) {
    ListeningTimes out;
    out.firstDay = firstDay;
    out.lastDay = lastDay;
    struct DayTotal {
        int64_t ms = 0, plays = 0;
        bool timeKnown = false;
    };
    std::map<SerialDay, DayTotal> days;
    for (const JournalPlay& play : plays) {
        if (play.day < firstDay || play.day > lastDay) continue;
        DayTotal& total = days[play.day];
        ++total.plays;
        // A known length of 0 still marks the time as known, so a day of 0 ms can become the
        // longest.
        if (const std::optional<int64_t>& ms = play.listenedMs ? play.listenedMs : play.durationMs) {
            total.ms += std::max<int64_t>(*ms, 0);
            total.timeKnown = true;
        }
        if (!play.listenedAt) {
            ++out.untimedPlays;
            continue;
        }
        const int64_t wall = zone.WallClockOf(*play.listenedAt * 1000);
        const SerialDay localDay = DayOfUnixMs(wall);
        // 01:30 is 5400000 ms into the local day and gives hour 1; the clamp keeps the index
        // within the 24 columns.
        const auto hour = static_cast<size_t>(std::clamp<int64_t>((wall - UnixMsOfDay(localDay)) / 3600000, 0, 23));
        ++out.byHour[static_cast<size_t>(WeekdayOf(localDay) - 1)][hour];
        ++out.timedPlays;
    }
    for (const auto& [day, total] : days) {  // oldest first: a tie keeps the earliest
        if (!total.timeKnown) continue;
        if (!out.longestDay || total.ms > out.longestDay->ms) out.longestDay = ListeningDay{day, total.ms, total.plays};
    }
    return out;
}

std::optional<JournalDays> JournalDaysOf(SerialDay from, SerialDay firstDay, SerialDay lastDay) {
    if (from > lastDay) return std::nullopt;
    return JournalDays{std::max(from, firstDay), lastDay};
}

}  // namespace spintallies
