/*
 * Converts between serial days, civil dates, weekdays, Unix times and ISO text, and reads the
 * system clock. The two civil-date routines are inverses of each other, built on 400-year eras of
 * 146097 days and on years that begin in March. Parsing a date and explaining a bad one share one
 * splitter of the text, so both judge the same numbers. SystemClock uses local time for the day
 * and the time of day, but UTC for Unix seconds.
 */
#include "core/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/text.h"

namespace spintallies {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, so a leap day falls last in its
    // year. 29 February 2024 becomes year 2023 with doy 365, and comes out as day 19782.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be checked: it indexes the table directly.
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

SerialDay SerialFromCivil(int year, int month, int day) {
    return static_cast<SerialDay>(DaysFromCivil(year, static_cast<unsigned>(month),
                                                static_cast<unsigned>(day)) +
                                  kUnixEpochSerial);
}

CivilDate CivilFromSerial(SerialDay serial) {
    int64_t z = static_cast<int64_t>(serial) - kUnixEpochSerial + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months counted from March as 0, so 10 and 11 are January and February of the next civil
    // year.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

int WeekdayOf(SerialDay serial) {
    // Day 0 (30 December 1899) was a Saturday.
    int r = static_cast<int>(((static_cast<int64_t>(serial) % 7) + 7) % 7);  // 0 = Saturday
    // 37319 % 7 is 2, a Monday; the remainder 0 becomes 7 for Saturday.
    return r == 0 ? 7 : r;
}

SerialDay SundayOf(SerialDay day) { return day - (WeekdayOf(day) - 1); }

int64_t UnixMsOfDay(SerialDay day) { return (static_cast<int64_t>(day) - kUnixEpochSerial) * kMsPerDay; }

SerialDay DayOfUnixMs(int64_t ms) {
    // Division rounds towards zero, so a part day before 1970 needs one less: -1 ms gives day
    // 25568, not 25569.
    const int64_t days = ms / kMsPerDay - (ms % kMsPerDay < 0 ? 1 : 0);
    return static_cast<SerialDay>(days + kUnixEpochSerial);
}

namespace {

// The year, month and day of text of the form YYYY-MM-DD, whatever their values.
bool IsoDateParts(std::string_view text, int (&parts)[3]) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        parts[p] = 0;
        for (int i = 0; i < lengths[p]; ++i) {
            char c = text[static_cast<size_t>(starts[p] + i)];
            if (c < '0' || c > '9') return false;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    return true;
}

}  // namespace

bool ParseIsoDate(std::string_view text, SerialDay& out) {
    int parts[3];
    if (!IsoDateParts(text, parts)) return false;
    // The month is checked before DaysInMonth uses it as an index; `out` stays untouched on every
    // failure.
    if (parts[0] < 1900 || parts[1] < 1 || parts[1] > 12) return false;
    if (parts[2] < 1 || parts[2] > DaysInMonth(parts[0], parts[1])) return false;
    out = SerialFromCivil(parts[0], parts[1], parts[2]);
    return true;
}

// Its tests follow those of ParseIsoDate in limits and order; a change to one needs the same
// change in the other.
std::string IsoDateProblem(std::string_view text) {
    int parts[3];
    if (!IsoDateParts(text, parts)) return "is no date of the form YYYY-MM-DD";
    const int year = parts[0], month = parts[1], day = parts[2];
    if (year < 1900) return "is before 1900, where the calendar of the statistics begins";
    if (month < 1 || month > 12) return "is no day of the calendar (there is no month " + std::to_string(month) + ")";
    const int days = DaysInMonth(year, month);
    if (day < 1 || day > days) {
        return "is no day of the calendar (" + std::string(MonthName(month)) + " " + std::to_string(year) + " has " +
               std::to_string(days) + " days)";
    }
    return "";
}

std::string FormatIsoDate(SerialDay serial) {
    CivilDate c = CivilFromSerial(serial);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
    return buf;
}

SerialDay SystemClock::Today() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return SerialFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

double SystemClock::SecondsSinceMidnight() const {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    double fraction =
        duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
    // to_time_t may round up, which would make the fraction negative.
    if (fraction < 0) fraction = 0;
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

int64_t SystemClock::UnixSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The fraction of a second is dropped: day 25570 at 1.9 s gives 86401.
int64_t UnixSecondsAsUtc(SerialDay day, double secondsSinceMidnight) {
    return UnixMsOfDay(day) / 1000 + static_cast<int64_t>(secondsSinceMidnight);
}

}  // namespace spintallies
