/*
 * Combines date and time of day into one number; an old date beside a post-midnight time would
 * land a day early.
 */
#include "player/play_clock.h"

namespace spintallies {

double PlayClockSeconds(const Clock& clock) {
    SerialDay day = clock.Today();
    double seconds = clock.SecondsSinceMidnight();
    const SerialDay after = clock.Today();
    if (after != day) {
        day = after;
        seconds = clock.SecondsSinceMidnight();
    }
    return static_cast<double>(day) * 86400.0 + seconds;
}

}  // namespace spintallies
