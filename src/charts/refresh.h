#pragma once

#include "charts/chart_list.h"
#include "core/app_state.h"

namespace spintallies {

// Rebuilds the chart on show (CurrentChartKind, CurrentChartPeriod) into the list.
void RefreshChart(const AppState& state, ChartList& list);

}  // namespace spintallies
