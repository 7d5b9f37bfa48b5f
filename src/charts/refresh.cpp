/*
 * Rebuilds the list for the selected chart kind; a tracks chart of a period other than week, month
 * or all time matches no branch, and the list keeps its rows.
 */
#include "charts/refresh.h"

#include "charts/group_charts.h"
#include "charts/track_charts.h"

namespace spintallies {

void RefreshChart(const AppState& state, ChartList& list) {
    const int32_t period = state.CurrentChartPeriod;
    if (state.CurrentChartKind == kKindTracks &&
        (period == kPeriodWeek || period == kPeriodMonth || period == kPeriodAllTime)) {
        list.Clear();
        ShowTracks(state, period, list);
    }
    if (state.CurrentChartKind == kKindArtist) ShowArtistChart(state, list);
    if (state.CurrentChartKind == kKindAlbum) ShowAlbumChart(state, list);
}

}  // namespace spintallies
