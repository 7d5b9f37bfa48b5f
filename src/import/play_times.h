// A play's local day: the calendar day, in the machine's time zone (TZ
// respected), on which it began.
#pragma once

#include <cstdint>
#include <vector>

#include "core/clock.h"
#include "core/time_zone.h"
#include "import/play.h"

namespace spintallies {

// The machine's zone, through the C library (the TZ variable respected).
struct SystemTimeZone : TimeZoneRules {
    SerialDay LocalDayOf(int64_t utcMs) const override;
    int64_t UtcOfWallClock(int64_t wallMs) const override;
    int64_t WallClockOf(int64_t utcMs) const override;
};

// The day of a wall-clock time or of a UTC instant read as UTC.
SerialDay UtcDayOf(int64_t ms);

// Turns every play's time into a UTC instant (`ms`, base Utc) and sets `day`
// to its local day. A play with only a day keeps that day, is marked dayOnly,
// and is put at the start of the day.
void ResolvePlayTimes(std::vector<ImportedPlay>& plays, const TimeZoneRules& zone);

}  // namespace spintallies
