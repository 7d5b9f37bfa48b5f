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

void ShowTrackChart(const AppState& state, TrackCount source, ChartList& list) {
    const std::vector<SongRow>& songs = state.table.rows;
    const int32_t weekIndex = std::max(state.periods.WeekIndex, 1);
    const int32_t monthIndex = std::max(state.periods.MonthIndex, 1);

    std::vector<detail::RankedItem> items;
    constexpr size_t kAhead = 8;
    for (size_t s = 0; s < songs.size(); ++s) {
#if defined(__GNUC__)
        // Each history lies elsewhere in memory: ask for the one a few songs ahead.
        if (source != TrackCount::AllTime && s + kAhead < songs.size()) {
            const SongRow& ahead = songs[s + kAhead];
            const std::string& history = source == TrackCount::Week ? ahead.WeekHistory : ahead.MonthHistory;
            const size_t at = 2 * static_cast<size_t>((source == TrackCount::Week ? weekIndex : monthIndex) - 1);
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
    const int32_t entries = state.settings.Entries;
    detail::SortForChart(items, entries);

    detail::WriteChartRows(items, entries, list, [&](const detail::RankedItem& item, int64_t position) {
        const SongRow& song = songs[static_cast<size_t>(item.order)];
        int image = kImageNone;
        if (source == TrackCount::Week) {
            image = ChooseMovementImage(weekIndex, song.LastWeekPosition, position);
        } else if (source == TrackCount::Month) {
            image = ChooseMovementImage(monthIndex, song.LastMonthPosition, position);
        }
        const int row = static_cast<int>(position);
        list.AddRow(ToDecimal(position), image);
        list.SetCell(row, 1, song.Artist);
        list.SetCell(row, 2, song.Title);
        list.SetCell(row, 3, song.Album);
        list.SetCell(row, 4, ToDecimal(item.count));
    });
}

}  // namespace

int ChooseMovementImage(int32_t periodIndex, int64_t previous, int64_t position) {
    if (periodIndex <= 1 || previous == 0) return kImageNew;
    if (previous > position) return kImageUp;
    if (previous == position) return kImageSame;
    return kImageDown;
}

void ShowWeekTracks(const AppState& state, ChartList& list) {
    ShowTrackChart(state, TrackCount::Week, list);
}

void ShowMonthTracks(const AppState& state, ChartList& list) {
    ShowTrackChart(state, TrackCount::Month, list);
}

void ShowAllTimeTracks(const AppState& state, ChartList& list) {
    ShowTrackChart(state, TrackCount::AllTime, list);
}

void ShowTracks(const AppState& state, int32_t period, ChartList& list) {
    switch (period) {
        case kPeriodWeek: ShowWeekTracks(state, list); break;
        case kPeriodMonth: ShowMonthTracks(state, list); break;
        case kPeriodAllTime: ShowAllTimeTracks(state, list); break;
        default: break;
    }
}

}  // namespace spintallies
