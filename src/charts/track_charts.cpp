/*
 * Gathers a count for each song from its week history, its month history or its running total,
 * drops songs without a play, then sorts the rest and writes them as rows through the shared chart
 * helpers. Only a song's index and count travel through the sort; the row writer looks the song up
 * again by that index for its texts and last position. Movement is judged per row, from the place
 * just given and the one stored in the song.
 */
#include "charts/track_charts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "charts/chart_fill.h"
#include "core/text.h"
#include "stats/packed_count.h"

namespace spintallies {

namespace {

enum class TrackCount { Week, Month, AllTime };

void ShowTrackChart(const SongTable& table, const Periods& periods, TrackCount source, int32_t entries,
                    ChartList& list) {
    const std::vector<SongRow>& songs = table.rows;
    // At least 1, so that the index minus 1 below cannot wrap around as an unsigned offset.
    const int32_t weekIndex = std::max(periods.WeekIndex, 1);
    const int32_t monthIndex = std::max(periods.MonthIndex, 1);

    std::vector<detail::RankedItem> items;
    constexpr size_t kAhead = 8;
    for (size_t s = 0; s < songs.size(); ++s) {
#if defined(__GNUC__)
        // Each history lies elsewhere in memory: ask for the one a few songs ahead.
        if (source != TrackCount::AllTime && s + kAhead < songs.size()) {
            const SongRow& ahead = songs[s + kAhead];
            const std::string& history = source == TrackCount::Week ? ahead.WeekHistory : ahead.MonthHistory;
            const size_t at = 2 * static_cast<size_t>((source == TrackCount::Week ? weekIndex : monthIndex) - 1);
            // Only a hint to the processor, with no effect on the counts. The test keeps the
            // address inside histories that are too short for this slot.
            if (at < history.size()) __builtin_prefetch(history.data() + at);
        }
#endif
        int64_t count = 0;
        switch (source) {
            case TrackCount::Week: count = PeriodCount(songs[s].WeekHistory, weekIndex); break;
            case TrackCount::Month: count = PeriodCount(songs[s].MonthHistory, monthIndex); break;
            case TrackCount::AllTime: count = songs[s].TotalPlays; break;
        }
        if (count >= 1) items.push_back({count, static_cast<int32_t>(s)});
    }
    detail::SortForChart(items, entries);

    detail::WriteChartRows(items, entries, list, [&](const detail::RankedItem& item, int64_t position) {
        const SongRow& song = songs[static_cast<size_t>(item.order)];
        // Stays None for all time, which has no previous period to compare with.
        MovementImage image = MovementImage::None;
        if (source == TrackCount::Week) {
            image = ChooseMovementImage(weekIndex, song.LastWeekPosition, position);
        } else if (source == TrackCount::Month) {
            image = ChooseMovementImage(monthIndex, song.LastMonthPosition, position);
        }
        detail::AddTrackRow(list, position, image, song, item.count);
    });
}

}  // namespace

MovementImage ChooseMovementImage(int32_t periodIndex, int64_t previous, int64_t position) {
    // Zero must be caught before the comparisons, or an unranked entry would pass for one that
    // fell. A smaller number is the better place: from 5 to 2 is Up, from 2 to 5 is Down.
    if (periodIndex <= 1 || previous == 0) return MovementImage::New;
    if (previous > position) return MovementImage::Up;
    if (previous == position) return MovementImage::Same;
    return MovementImage::Down;
}

void ShowTracks(const SongTable& table, const Periods& periods, ChartPeriod period, int32_t entries,
                ChartList& list) {
    switch (period) {
        case ChartPeriod::Week: ShowTrackChart(table, periods, TrackCount::Week, entries, list); break;
        case ChartPeriod::Month: ShowTrackChart(table, periods, TrackCount::Month, entries, list); break;
        case ChartPeriod::AllTime: ShowTrackChart(table, periods, TrackCount::AllTime, entries, list); break;
        default: break;
    }
}

}  // namespace spintallies
