#include "charts/build_chart.h"

#include "charts/group_charts.h"
#include "charts/track_charts.h"

namespace spintallies {

void BuildChart(const SongTable& table, const Periods& periods, const ChartRequest& request,
                ChartList& list) {
    const ChartPeriod period = request.period;
    switch (request.kind) {
        case ChartKind::Tracks:
            if (period == ChartPeriod::Week || period == ChartPeriod::Month || period == ChartPeriod::AllTime) {
                list.Clear();
                ShowTracks(table, periods, period, request.entries, list);
            }
            break;
        case ChartKind::Artists:
            ShowGroupChart(table, periods, GroupKind::Artist, period, request.entries, list);
            break;
        case ChartKind::Albums:
            ShowGroupChart(table, periods, GroupKind::Album, period, request.entries, list);
            break;
    }
}

}  // namespace spintallies
