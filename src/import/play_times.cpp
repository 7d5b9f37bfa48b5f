/*
 * Places plays on the local calendar and turns their times into UTC instants. ResolvePlayTimes
 * looks at each play's base to see what its time is measured against, then asks the zone for
 * whichever of day and instant is missing. SystemTimeZone answers through the C library's local
 * time functions, working in whole seconds and carrying the milliseconds past them. Where the
 * library cannot convert a time, the zone falls back on another answer instead of failing.
 */
#include "import/play_times.h"

#include <ctime>

namespace spintallies {

namespace {

// Rounds down where plain division rounds toward zero, so times before 1970 land in the right
// second: FloorDiv(-1, 1000) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

SerialDay UtcDayOf(int64_t ms) { return DayOfUnixMs(ms); }

SerialDay SystemTimeZone::LocalDayOf(int64_t utcMs) const {
    const std::time_t t = static_cast<std::time_t>(FloorDiv(utcMs, 1000));
    std::tm local{};
#ifdef _WIN32
    // The two platforms take the arguments in opposite order and report failure differently: a
    // nonzero code here, a null pointer below.
    if (localtime_s(&local, &t) != 0) return UtcDayOf(utcMs);
#else
    if (!localtime_r(&t, &local)) return UtcDayOf(utcMs);
#endif
    return SerialFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int64_t SystemTimeZone::WallClockOf(int64_t utcMs) const {
    const int64_t seconds = FloorDiv(utcMs, 1000);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &t) != 0) return TimeZoneRules::WallClockOf(utcMs);
#else
    if (!localtime_r(&t, &local)) return TimeZoneRules::WallClockOf(utcMs);
#endif
    const SerialDay day = SerialFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // The last term puts back the milliseconds that time_t cannot hold.
    return UnixMsOfDay(day) + (int64_t{local.tm_hour} * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
           (utcMs - seconds * 1000);
}

int64_t SystemTimeZone::UtcOfWallClock(int64_t wallMs) const {
    const int64_t seconds = FloorDiv(wallMs, 1000);
    const int64_t subMs = wallMs - seconds * 1000;
    const CivilDate date = CivilFromSerial(UtcDayOf(wallMs));
    // Flooring keeps this in 0 to 86399 before 1970 too: second -1 gives -1 + 86400 = 86399, that
    // is 23:59:59.
    const int64_t secondOfDay = seconds - FloorDiv(seconds, 86400) * 86400;
    std::tm local{};
    local.tm_year = date.year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = static_cast<int>(secondOfDay / 3600);
    local.tm_min = static_cast<int>(secondOfDay / 60 % 60);
    local.tm_sec = static_cast<int>(secondOfDay % 60);
    // A negative value lets mktime work out whether daylight saving time applies; 0 would claim
    // standard time and shift summer plays.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return wallMs;  // outside what the C library can tell
    return static_cast<int64_t>(t) * 1000 + subMs;
}

void ResolvePlayTimes(std::vector<ImportedPlay>& plays, const TimeZoneRules& zone) {
    for (ImportedPlay& play : plays) {
        switch (play.base) {
            case PlayTimeBase::Utc:
                play.day = zone.LocalDayOf(play.ms);
                break;
            case PlayTimeBase::WallClock:
                // The day must be taken before the next line overwrites ms, while it still holds
                // the local wall clock.
                play.day = UtcDayOf(play.ms);
                play.ms = zone.UtcOfWallClock(play.ms);
                break;
            case PlayTimeBase::LocalDay:
                play.ms = zone.UtcOfWallClock(UnixMsOfDay(play.day));
                play.dayOnly = true;
                break;
        }
        play.base = PlayTimeBase::Utc;
    }
}

}  // namespace spintallies
