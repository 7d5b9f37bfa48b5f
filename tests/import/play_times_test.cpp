// The local day of a play, in a zone with daylight saving time, and the three
// ways an export can give a play's time.
#include "import/play_times.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "import/reader_support.h"

namespace spintallies {
namespace {

// Central European time with its summer time, as a POSIX TZ rule (no zone
// database needed): UTC+1, UTC+2 from the last Sunday of March, 02:00, to the
// last Sunday of October, 03:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Sets TZ for one test and puts the old value back.
class InZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        hadTz = old != nullptr;
        if (hadTz) oldTz = old;
        setenv("TZ", kBerlin, 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz) setenv("TZ", oldTz.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    bool hadTz = false;
    std::string oldTz;
    SystemTimeZone zone;
};

struct DayCase {
    std::string name;
    PlayTimeBase base;
    int64_t ms;
    std::string day;      // the local day expected
    int64_t instant = 0;  // the UTC instant expected
};

std::ostream& operator<<(std::ostream& os, const DayCase& c) { return os << c.name; }

int64_t Utc(int y, int mo, int d, int h, int mi, int s) { return UnixMsOf(y, mo, d, h, mi, s); }

class LocalDay : public InZone, public ::testing::WithParamInterface<DayCase> {};

TEST_P(LocalDay, IsTheDayThePlayBeganOnHere) {
    const DayCase& c = GetParam();
    std::vector<ImportedPlay> plays(1);
    plays[0].base = c.base;
    plays[0].ms = c.ms;
    if (c.base == PlayTimeBase::LocalDay) ParseIsoDate("2023-03-26", plays[0].day);
    ResolvePlayTimes(plays, zone);
    EXPECT_EQ(FormatIsoDate(plays[0].day), c.day);
    EXPECT_EQ(plays[0].ms, c.instant);
    EXPECT_EQ(plays[0].base, PlayTimeBase::Utc);
}

INSTANTIATE_TEST_SUITE_P(
    Berlin, LocalDay,
    ::testing::Values(
        // Winter: local time is UTC+1.
        DayCase{"WinterLastSecondOfTheDay", PlayTimeBase::Utc, Utc(2023, 1, 14, 22, 59, 59), "2023-01-14",
                Utc(2023, 1, 14, 22, 59, 59)},
        DayCase{"WinterLocalMidnight", PlayTimeBase::Utc, Utc(2023, 1, 14, 23, 0, 0), "2023-01-15",
                Utc(2023, 1, 14, 23, 0, 0)},
        // Summer: UTC+2.
        DayCase{"SummerBeforeLocalMidnight", PlayTimeBase::Utc, Utc(2023, 7, 1, 21, 59, 59), "2023-07-01",
                Utc(2023, 7, 1, 21, 59, 59)},
        DayCase{"SummerLocalMidnight", PlayTimeBase::Utc, Utc(2023, 7, 1, 22, 0, 0), "2023-07-02",
                Utc(2023, 7, 1, 22, 0, 0)},
        // The night the clocks go forward (26 March 2023, 02:00 -> 03:00).
        DayCase{"NightClocksGoForward", PlayTimeBase::Utc, Utc(2023, 3, 25, 23, 30, 0), "2023-03-26",
                Utc(2023, 3, 25, 23, 30, 0)},
        // Back (29 October 2023, 03:00 -> 02:00): 22:30 UTC is 00:30 summer time.
        DayCase{"NightClocksGoBack", PlayTimeBase::Utc, Utc(2023, 10, 28, 22, 30, 0), "2023-10-29",
                Utc(2023, 10, 28, 22, 30, 0)},
        // A player's wall clock: its own day, and the instant it was here.
        DayCase{"WallClockJustAfterMidnight", PlayTimeBase::WallClock, Utc(2023, 7, 2, 0, 10, 0), "2023-07-02",
                Utc(2023, 7, 1, 22, 10, 0)},
        DayCase{"WallClockJustBeforeMidnight", PlayTimeBase::WallClock, Utc(2023, 1, 14, 23, 59, 0), "2023-01-14",
                Utc(2023, 1, 14, 22, 59, 0)},
        // Only the day: the local midnight of that day plus the play's offset.
        DayCase{"DayOnly", PlayTimeBase::LocalDay, 0, "2023-03-26", Utc(2023, 3, 25, 23, 0, 0)}),
    [](const auto& info) { return info.param.name; });

// The local wall clock of an instant, the hour a play is shown in: across the
// night clocks go forward and the night they go back.
TEST_F(InZone, WallClockOfAnInstantIsTheLocalTime) {
    struct Case {
        int64_t utc, wall;
        bool nearAChange;  // within an hour of the clocks changing
    };
    const Case cases[] = {
        {Utc(2023, 1, 14, 22, 59, 59), Utc(2023, 1, 14, 23, 59, 59), false},
        {Utc(2023, 1, 14, 23, 0, 0), Utc(2023, 1, 15, 0, 0, 0), false},
        {Utc(2023, 3, 26, 0, 59, 59), Utc(2023, 3, 26, 1, 59, 59), true},
        {Utc(2023, 3, 26, 1, 0, 0), Utc(2023, 3, 26, 3, 0, 0), true},    // 02:00 is skipped
        {Utc(2023, 3, 26, 9, 15, 0), Utc(2023, 3, 26, 11, 15, 0), false},
        {Utc(2023, 10, 29, 0, 30, 0), Utc(2023, 10, 29, 2, 30, 0), true},  // 02:30 summer time
        {Utc(2023, 10, 29, 1, 30, 0), Utc(2023, 10, 29, 2, 30, 0), true},  // 02:30 again, winter time
        {Utc(2023, 10, 29, 20, 0, 0), Utc(2023, 10, 29, 21, 0, 0), false},
        {Utc(2023, 7, 1, 21, 59, 59) + 250, Utc(2023, 7, 1, 23, 59, 59) + 250, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zone.WallClockOf(c.utc), c.wall) << c.utc;
        // What the two other rules give agrees away from a change.
        if (!c.nearAChange) EXPECT_EQ(zone.TimeZoneRules::WallClockOf(c.utc), c.wall) << c.utc;
    }
}

}  // namespace
}  // namespace spintallies
