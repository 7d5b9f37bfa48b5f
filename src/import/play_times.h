// A play's local day: the calendar day, in the machine's time zone (TZ
// respected), on which it began.
#pragma once

#include <cstdint>
#include <vector>

#include "core/clock.h"
#include "import/play.h"

namespace spintallies {

// The rules of a time zone, behind an interface so tests can pin them.
struct TimeZoneRules {
    virtual ~TimeZoneRules() = default;
    // The local calendar day of a UTC instant (milliseconds since 1970).
    virtual SerialDay LocalDayOf(int64_t utcMs) const = 0;
    // The UTC instant of a local wall-clock time (written as if it were UTC).
    // A time that does not exist (the hour skipped when clocks go forward) or
    // exists twice is taken as the system's time functions take it.
    virtual int64_t UtcOfWallClock(int64_t wallMs) const = 0;
};

// The machine's zone, through the C library (the TZ variable respected).
struct SystemTimeZone : TimeZoneRules {
    SerialDay LocalDayOf(int64_t utcMs) const override;
    int64_t UtcOfWallClock(int64_t wallMs) const override;
};

// The day of a wall-clock time or of a UTC instant read as UTC.
SerialDay UtcDayOf(int64_t ms);

// Turns every play's time into a UTC instant (`ms`, base Utc) and sets `day`
// to its local day. A play with only a day keeps that day, is marked dayOnly,
// and is put at the start of the day.
void ResolvePlayTimes(std::vector<ImportedPlay>& plays, const TimeZoneRules& zone);

}  // namespace spintallies
