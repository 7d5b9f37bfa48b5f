/*
 * Derives chart requests, date spans and the play target from the program's state, which it only
 * reads. SpanOnShow and RefreshChart both try PastSpan first and fall back to the current period,
 * so dates and chart agree.
 */
#include "app/app_state.h"

#include <algorithm>

#include "charts/build_chart.h"
#include "stats/periods.h"

namespace spintallies {

ChartRequest ChartOnShow(const AppState& state) {
    return ChartRequest{state.CurrentChartKind, state.CurrentChartPeriod, state.settings.Entries};
}

DatedSpan CurrentSpan(const AppState& state, ChartPeriod period) {
    // All time takes the week branch too; the period passed to SpanOfDay still tells it apart.
    const SerialDay start = state.store.table.StartDate;
    const SerialDay day = period == ChartPeriod::Month
                              ? FirstDayOfMonth(start, std::max(1, state.store.periods.MonthIndex))
                              : FirstDayOfWeek(start, std::max(1, state.store.periods.WeekIndex));
    DatedSpan span;
    SpanOfDay(start, period, day, span);
    return span;
}

namespace {

// The past span of PastChartDay, when one is on show.
bool PastSpan(const AppState& state, DatedSpan& out) {
    // The order matters: PastChartDay is dereferenced only once known to be set. A false result,
    // also from SpanOfDay, sends callers to the current period.
    return state.PastChartDay && state.CurrentChartPeriod != ChartPeriod::AllTime &&
           SpanOfDay(state.store.table.StartDate, state.CurrentChartPeriod, *state.PastChartDay, out);
}

}  // namespace

DatedSpan SpanOnShow(const AppState& state) {
    DatedSpan past;
    return PastSpan(state, past) ? past : CurrentSpan(state, state.CurrentChartPeriod);
}

void RefreshChart(const AppState& state, ChartList& list) {
    DatedSpan past;
    if (PastSpan(state, past)) {
        BuildSpanChart(state.store.table,
                       SpanChartRequest{state.CurrentChartKind, past.span, past.movement, state.settings.Entries},
                       list);
        return;
    }
    BuildChart(state.store.table, state.store.periods, ChartOnShow(state), list);
}

PlayTarget PlayTargetOf(const Settings& settings) {
    // Any unit but Percentage gives false; the target number passes through unconverted.
    return PlayTarget{settings.Unit == TargetUnit::Percentage, settings.Target};
}

}  // namespace spintallies
