// Charts of any period: a past week or month, a calendar year, or all time up
// to a given week, ranked and marked by the same rules as the charts of the
// current week and month. Everything here takes the song table and a span and
// returns its result; nothing reads the program state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/chart_list.h"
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

// The kinds of period a chart can be asked for by date.
enum class SpanPeriod { Week, Month, Year, AllTime };

// The period of `kind` that contains a day, as slots of the histories.
struct DatedSpan {
    SpanPeriod period = SpanPeriod::Week;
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
bool SpanOfDay(SerialDay startDate, SpanPeriod period, SerialDay day, DatedSpan& out);

// Where each entry stands when ranked by its count: more first, equal counts in
// entry order, positions 1, 2, 3, ... never shared; 0 for a count below 1.
std::vector<int32_t> PositionsByCount(const std::vector<int64_t>& counts);

// The artist or album groups of a table, as the charts make them: a song's key
// is its Artist (artists) or AlbumKey (albums), compared without regard to
// letter case. A key's group is made by the first song with that key whose
// Artist (artists) or Album (albums) is not empty; that song and later songs
// with the key count for the group. The previous period's ranking counts every
// key instead (for albums also songs without an album; for artists never a song
// without an artist).
struct SongGroups {
    std::vector<std::string> names;    // each group's shown name, as first met
    std::vector<int32_t> groupOfSong;  // -1: the song counts for no group
    std::vector<int32_t> keyOfSong;    // -1: the song has no key
    std::vector<int32_t> keyOfGroup;
    int32_t keyCount = 0;
};
SongGroups GroupSongsOf(const SongTable& table, ChartKind subject);

// Each group's plays in a span (index as SongGroups::names).
std::vector<int64_t> GroupCounts(const SongTable& table, const SongGroups& groups, const SlotSpan& span);
// Each key's plays in a span, for the previous period's ranking.
std::vector<int64_t> KeyCounts(const SongTable& table, const SongGroups& groups, const SlotSpan& span);
// Each song's plays in a span.
std::vector<int64_t> SongCounts(const SongTable& table, const SlotSpan& span);

struct SpanChartRequest {
    ChartKind kind = ChartKind::Tracks;
    SlotSpan span;
    // Marks against the span before it, new throughout when that span lies
    // wholly before the statistics; without them a track row has no image and
    // a group row the new image, as on the all-time charts.
    bool movement = true;
    int32_t entries = 50;  // the most rows; 0 or less: every entry with a play
};

// Clears the list and fills it with the chart of the span: the rows, cells,
// images and repaints of the current week's and month's charts.
void BuildSpanChart(const SongTable& table, const SpanChartRequest& request, ChartList& list);

}  // namespace spintallies
