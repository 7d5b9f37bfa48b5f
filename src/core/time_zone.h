// The rules of a time zone, behind an interface so tests can pin them: what
// turns a UTC instant into the local day and the local time of day, and back.
// The machine's own zone (SystemTimeZone) is in import/play_times.h.
#pragma once

#include <cstdint>

#include "core/clock.h"

namespace spintallies {

struct TimeZoneRules {
    virtual ~TimeZoneRules() = default;
    // The local calendar day of a UTC instant (milliseconds since 1970).
    virtual SerialDay LocalDayOf(int64_t utcMs) const = 0;
    // The UTC instant of a local wall-clock time (written as if it were UTC).
    // A time that does not exist (the hour skipped when clocks go forward) or
    // exists twice is taken as the system's time functions take it.
    virtual int64_t UtcOfWallClock(int64_t wallMs) const = 0;
    // The local wall-clock time of a UTC instant, written as if it were UTC
    // (so DayOfUnixMs gives its day and the rest of the day its time). This
    // one works it out from the two above, with the zone's offset at the
    // local midnight before or after the instant: exact for a zone whose
    // offset does not change that day and outside the hours around a change;
    // within them it depends on how UtcOfWallClock takes a time skipped or
    // told twice. A zone that can tell it directly overrides it.
    virtual int64_t WallClockOf(int64_t utcMs) const;
};

}  // namespace spintallies
