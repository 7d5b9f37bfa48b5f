/*
 * Does the slot arithmetic behind charts of any period: it turns a day into a run of week or month
 * slots with its dates and caption, finds the equally long run before it, and sums a song's plays
 * over a run. Slots count from 1 at the start date. A run may reach past either end of a history,
 * because the summing clamps it.
 */
#include "charts/chart_span.h"

#include <algorithm>

#include "core/text.h"
#include "stats/periods.h"

namespace spintallies {

SlotSpan PreviousSpan(const SlotSpan& span) {
    // Slots 5 to 8 give 1 to 4. Slot 1 alone gives 0 to 0, which holds no plays; RuleOfSpan tests
    // for a last slot below 1 to tell that there is nothing to compare with.
    const int32_t length = span.last - span.first + 1;
    return {span.history, span.first - length, span.first - 1};
}

int64_t PlaysInSpan(const SongRow& song, const SlotSpan& span) {
    const std::string_view history = HistoryOf(song, span.history);
    // A history may be shorter than the span: 10 characters hold 5 slots, so a span of 4 to 9 adds
    // up slots 4 and 5 only.
    const int32_t last = std::min(span.last, static_cast<int32_t>(history.size() / 2));
    int64_t sum = 0;
    for (int32_t k = std::max(span.first, 1); k <= last; ++k) sum += SlotPlays(history, k);
    return sum;
}

// Returns false for a period that ends before the first slot, and then leaves the result
// untouched.
bool SpanOfDay(SerialDay startDate, ChartPeriod period, SerialDay day, DatedSpan& out) {
    const CivilDate start = CivilFromSerial(startDate);
    const CivilDate date = CivilFromSerial(day);
    const SerialDay sunday = SundayOf(day);
    DatedSpan span;
    span.period = period;
    switch (period) {
        case ChartPeriod::Week:
        case ChartPeriod::AllTime: {
            // All time is counted in whole weeks too, from slot 1 to the week of the day, so it
            // takes in plays up to that week's Saturday.
            const int32_t week = CountWeeks(startDate, day);
            if (week < 1) return false;
            span.number = week;
            span.span = {SlotHistory::Weeks, period == ChartPeriod::Week ? week : 1, week};
            span.movement = period == ChartPeriod::Week;
            span.firstDay = period == ChartPeriod::Week ? sunday : startDate;
            span.lastDay = sunday + 6;
            break;
        }
        case ChartPeriod::Month: {
            const int32_t month = CountMonths(start.month, start.year, date.month, date.year);
            if (month < 1) return false;
            span.number = month;
            span.span = {SlotHistory::Months, month, month};
            span.firstDay = FirstDayOfMonth(startDate, month);
            span.lastDay = LastDayOfMonth(startDate, month);
            break;
        }
        case ChartPeriod::Year: {
            const int32_t january = CountMonths(start.month, start.year, 1, date.year);
            // January may lie before the first slot; the year is refused only if December does
            // too. With January at -1 the span is -1 to 10, of which slots 1 to 10 are summed.
            if (january + 11 < 1) return false;
            span.number = date.year;
            span.span = {SlotHistory::Months, january, january + 11};
            span.firstDay = SerialFromCivil(date.year, 1, 1);
            span.lastDay = SerialFromCivil(date.year, 12, 31);
            break;
        }
        default: return false;
    }
    out = span;
    return true;
}

namespace {

constexpr const char* kEnDash = "\xE2\x80\x93";  // "–" in UTF-8

std::string DayMonthYear(const CivilDate& d) {
    return ToDecimal(d.day) + " " + ShortMonthName(d.month) + " " + ToDecimal(d.year);
}

}  // namespace

std::string PeriodCaption(const DatedSpan& dated, bool current) {
    const CivilDate first = CivilFromSerial(dated.firstDay);
    const CivilDate last = CivilFromSerial(dated.lastDay);
    switch (dated.period) {
        case ChartPeriod::Week: {
            const std::string dash = kEnDash;
            // The first day leaves out what it shares with the last: the year within one year, the
            // month as well within one month. The dash has spaces around it except between two
            // bare day numbers, as in 5–11.
            if (first.year != last.year) return "Week of " + DayMonthYear(first) + " " + dash + " " + DayMonthYear(last);
            if (first.month != last.month) {
                return "Week of " + ToDecimal(first.day) + " " + ShortMonthName(first.month) + " " + dash + " " +
                       DayMonthYear(last);
            }
            return "Week of " + ToDecimal(first.day) + dash + DayMonthYear(last);
        }
        case ChartPeriod::Month: return std::string(MonthName(first.month)) + " " + ToDecimal(first.year);
        case ChartPeriod::Year: return ToDecimal(first.year);
        case ChartPeriod::AllTime: return current ? "All time" : "All time to " + DayMonthYear(last);
    }
    return "";
}

}  // namespace spintallies
