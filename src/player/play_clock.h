// The clock that play detection measures playing time with.
#pragma once

#include "core/clock.h"

namespace spintallies {

// The play clock in seconds: serial day × 86400 + seconds since local midnight.
// It runs on across midnight, so a play that spans it counts its real elapsed
// time. The date is read before and after the time of day; when midnight
// passed in between, the time is read again for the new day.
double PlayClockSeconds(const Clock& clock);

}  // namespace spintallies
