// Today's date and the time of day, behind a small interface so tests can set them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace spintallies {

// A day of the serial-date calendar in which day 0 is 30 December 1899
// (1 January 1900 is day 2, 4 March 2002 is day 37319).
using SerialDay = int32_t;

struct Clock {
    virtual ~Clock() = default;
    // The local date today.
    virtual SerialDay Today() const = 0;
    // Seconds since local midnight, with a fractional part.
    virtual double SecondsSinceMidnight() const = 0;
    // Whole seconds since 1970 (UTC): when a play began, in the journal.
    virtual int64_t UnixSeconds() const = 0;
};

// The system's local clock.
struct SystemClock : Clock {
    SerialDay Today() const override;
    double SecondsSinceMidnight() const override;
    int64_t UnixSeconds() const override;
};

// The Unix seconds of a local day and time of day in a zone that is UTC: what
// a test clock tells as the time now.
int64_t UnixSecondsAsUtc(SerialDay day, double secondsSinceMidnight);

// A clock that says what the test tells it to; its zone is UTC.
struct FixedClock : Clock {
    SerialDay today = 0;
    double seconds = 0;
    SerialDay Today() const override { return today; }
    double SecondsSinceMidnight() const override { return seconds; }
    int64_t UnixSeconds() const override { return UnixSecondsAsUtc(today, seconds); }
};

struct CivilDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

// The serial day of 1 January 1970, where Unix time begins.
inline constexpr SerialDay kUnixEpochSerial = 25569;
inline constexpr int64_t kMsPerDay = 86400000;

// The Gregorian leap rule: every fourth year, but not a hundredth unless a
// four-hundredth.
bool IsLeapYear(int year);
// 28 to 31; `month` from 1 to 12.
int DaysInMonth(int year, int month);

SerialDay SerialFromCivil(int year, int month, int day);
CivilDate CivilFromSerial(SerialDay serial);
// 1 for Sunday .. 7 for Saturday.
int WeekdayOf(SerialDay serial);
// The Sunday that begins the week (Sunday to Saturday) holding `day`.
SerialDay SundayOf(SerialDay day);

// Unix milliseconds at the start (00:00 UTC) of a day, and the day that holds
// a Unix time in milliseconds (also before 1970).
int64_t UnixMsOfDay(SerialDay day);
SerialDay DayOfUnixMs(int64_t ms);
// Parses "YYYY-MM-DD" strictly; returns false when it is no valid date.
bool ParseIsoDate(const std::string_view text, SerialDay& out);
// Why `text` is no date that ParseIsoDate takes, in words for the user: "is no
// date of the form YYYY-MM-DD", or, for one of that form, "is no day of the
// calendar (February 2025 has 28 days)"; empty when it is a date.
std::string IsoDateProblem(std::string_view text);
std::string FormatIsoDate(SerialDay serial);

}  // namespace spintallies
