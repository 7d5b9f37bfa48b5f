// The wall clock of an instant, worked out from a zone's two rules alone.
#include "core/time_zone.h"

#include <gtest/gtest.h>

#include <string>

namespace spintallies {
namespace {

// Counts the given date and time as if it were UTC. The tables use it for instants and for wall
// clocks alike, so the two differ by exactly the zone's offset.
int64_t Ms(int y, int mo, int d, int h, int mi) {
    return UnixMsOfDay(SerialFromCivil(y, mo, d)) + (int64_t{h} * 60 + mi) * 60000;
}

constexpr int64_t kHour = 3600000;

// Offsets and the instant they change at: `before` until `change` (UTC), then
// `after`. A wall time that does not exist is taken with the earlier offset,
// one that comes twice as the first.
struct TwoOffsets : TimeZoneRules {
    int64_t before, after, change;
    TwoOffsets(int64_t b, int64_t a, int64_t c) : before(b), after(a), change(c) {}
    // The instant of the change itself already has the new offset.
    int64_t OffsetAt(int64_t utc) const { return utc < change ? before : after; }
    SerialDay LocalDayOf(int64_t utc) const override { return DayOfUnixMs(utc + OffsetAt(utc)); }
    int64_t UtcOfWallClock(int64_t wall) const override {
        // Tries the old offset first and keeps the result if it falls before the change. When
        // clocks go back from +2 h to +1 h at 01:00 UTC, the wall time 02:30 gives 00:30 UTC, the
        // first of its two occurrences.
        if (OffsetAt(wall - before) == before) return wall - before;
        return wall - after;
    }
};

struct WallCase {
    const char* name;
    int64_t before, after, change;
    int64_t utc;
    int64_t wall;
};

void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class WallClockOf : public ::testing::TestWithParam<WallCase> {};

// WallClockOf is inherited from TimeZoneRules and has only the two overrides above to work with;
// OffsetAt is not part of that interface.
TEST_P(WallClockOf, IsTheLocalTimeAtTheInstant) {
    const WallCase& c = GetParam();
    const TwoOffsets zone(c.before, c.after, c.change);
    EXPECT_EQ(zone.WallClockOf(c.utc), c.wall) << FormatIsoDate(DayOfUnixMs(zone.WallClockOf(c.utc))) << " "
                                               << (zone.WallClockOf(c.utc) % kMsPerDay) / 60000 << " min";
}

const int64_t kForward = Ms(2026, 3, 29, 1, 0);  // 02:00 local becomes 03:00

// On a day of change, local midnight plus the time elapsed misses the clock by an hour. On 29
// March midnight is 23:00 UTC of the day before, so at 01:30 UTC two and a half hours have passed,
// yet the clock shows 03:30. On 25 October seven hours have passed at 05:00 UTC, and it shows
// 06:00. Where both offsets are equal, the change at 0 has no effect.
INSTANTIATE_TEST_SUITE_P(
    Zones, WallClockOf,
    ::testing::Values(
        WallCase{"utc", 0, 0, 0, Ms(2026, 5, 4, 23, 59), Ms(2026, 5, 4, 23, 59)},
        WallCase{"half_an_hour_ahead_over_midnight", 5 * kHour + kHour / 2, 5 * kHour + kHour / 2, 0,
                 Ms(2026, 5, 4, 19, 0), Ms(2026, 5, 5, 0, 30)},
        WallCase{"behind_utc_the_day_before", -5 * kHour, -5 * kHour, 0, Ms(2026, 5, 5, 2, 0), Ms(2026, 5, 4, 21, 0)},
        WallCase{"before_the_clocks_go_forward", kHour, 2 * kHour, kForward, Ms(2026, 3, 29, 0, 59),
                 Ms(2026, 3, 29, 1, 59)},
        WallCase{"the_first_minute_after", kHour, 2 * kHour, kForward, Ms(2026, 3, 29, 1, 0), Ms(2026, 3, 29, 3, 0)},
        WallCase{"half_an_hour_after", kHour, 2 * kHour, kForward, Ms(2026, 3, 29, 1, 30), Ms(2026, 3, 29, 3, 30)},
        WallCase{"the_evening_after", kHour, 2 * kHour, kForward, Ms(2026, 3, 29, 21, 30), Ms(2026, 3, 29, 23, 30)},
        WallCase{"after_the_clocks_go_back", 2 * kHour, kHour, Ms(2026, 10, 25, 1, 0), Ms(2026, 10, 25, 5, 0),
                 Ms(2026, 10, 25, 6, 0)}),
    [](const ::testing::TestParamInfo<WallCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
