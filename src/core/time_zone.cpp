#include "core/time_zone.h"

namespace spintallies {

int64_t TimeZoneRules::WallClockOf(int64_t utcMs) const {
    const SerialDay day = LocalDayOf(utcMs);
    // The offset of the local midnight that begins the day, then of the one
    // that ends it: clocks change at most once a day, so one of the two holds
    // at the instant; the first that leads back to it is taken.
    int64_t first = utcMs;
    for (SerialDay midnight : {day, day + 1}) {
        const int64_t wall = UnixMsOfDay(midnight);
        const int64_t guess = utcMs + (wall - UtcOfWallClock(wall));
        if (midnight == day) first = guess;
        if (UtcOfWallClock(guess) == utcMs && DayOfUnixMs(guess) == day) return guess;
    }
    return first;
}

}  // namespace spintallies
