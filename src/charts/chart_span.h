// The periods a chart counts, as runs of history slots: the current week,
// month or all time, and any past week, month, calendar year, or all time up
// to a given week.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "charts/chart_request.h"
#include "core/clock.h"
#include "stats/packed_count.h"
#include "stats/song_table.h"

namespace spintallies {

// The history a span reads its slots from.
enum class SlotHistory { Weeks, Months };

// A run of history slots whose counts are summed: slots first..last of the
// week or month histories. Slots below 1 (before the statistics began) count
// nothing.
struct SlotSpan {
    SlotHistory history = SlotHistory::Weeks;
    int32_t first = 1;
    int32_t last = 1;
};

// The span of the same length right before `span`.
SlotSpan PreviousSpan(const SlotSpan& span);

// The history of `song` that a span of `history` reads.
inline std::string_view HistoryOf(const SongRow& song, SlotHistory history) {
    return history == SlotHistory::Weeks ? song.WeekHistory : song.MonthHistory;
}

// A span's plays of one song; 0 for a history too short to hold them. Throws
// SpinTalliesError (Overflow) for a slot that decodes past 32767, as PeriodCount.
int64_t PlaysInSpan(const SongRow& song, const SlotSpan& span);

// The count of slot `k` (from 1) of a history, 0 beyond its end; as
// PeriodCount, but cheap enough for a walk over every slot of every song.
inline int64_t SlotPlays(std::string_view history, int32_t k) {
    const size_t at = 2 * static_cast<size_t>(k - 1);
    if (k < 1 || at + 2 > history.size()) return k < 1 ? PeriodCount(history, k) : 0;
    const int32_t low = static_cast<unsigned char>(history[at]);
    const int32_t high = static_cast<unsigned char>(history[at + 1]);
    const int32_t n = low + 255 * (high == 254 ? 0 : high);
    return n <= 32767 ? n : PeriodCount(history, k);  // PeriodCount throws for it
}

// The period of a kind that contains a day, as slots of the histories.
struct DatedSpan {
    ChartPeriod period = ChartPeriod::Week;
    SlotSpan span;
    // Movement marks against the same period before it (week, month, year);
    // all time has none.
    bool movement = true;
    // The week index (week, all time), month index (month) or calendar year
    // (year) that names the period.
    int32_t number = 1;
    SerialDay firstDay = 0;  // the period's first and last day; all time: from the start day
    SerialDay lastDay = 0;   // to the Saturday of the day's week
};

// The week (Sunday to Saturday), calendar month, calendar year (its twelve
// months) or all time up to the end of the week that contains `day`, for
// statistics that began on `startDate`. Returns false when that period ends
// before the statistics began.
bool SpanOfDay(SerialDay startDate, ChartPeriod period, SerialDay day, DatedSpan& out);

// What a period is called where a person reads it, in UTF-8: "Week of 13–19 Dec
// 2026" (across months "Week of 29 Nov – 5 Dec 2026", across years "Week of
// 27 Dec 2026 – 2 Jan 2027"), "December 2026", "2026"; all time is "All time"
// when `current`, and "All time to 19 Dec 2026" (the end of its week) when not.
std::string PeriodCaption(const DatedSpan& dated, bool current);

// A chart of any span: the past charts, the report's and the command line's.
struct SpanChartRequest {
    ChartKind kind = ChartKind::Tracks;
    SlotSpan span;
    // Marks against the span before it, new throughout when that span lies
    // wholly before the statistics; without them no row has an image, as on
    // the all-time charts.
    bool movement = true;
    int32_t entries = 50;  // the most rows; 0 or less: every entry with a play
};

}  // namespace spintallies
