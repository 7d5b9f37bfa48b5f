// The program's state, one plain struct that the program layer and the two
// windows pass around. Nothing below this layer sees it whole.
#pragma once

#include <optional>
#include <string>

#include "charts/chart_list.h"
#include "charts/chart_request.h"
#include "charts/chart_span.h"
#include "core/data_files.h"
#include "player/detector_state.h"
#include "player/play_detection.h"
#include "prefs/settings.h"
#include "stats/record_play.h"
#include "stats/rules_file.h"
#include "stats/statistics_store.h"
#include "trackid/resolve_track.h"

namespace spintallies {

struct AppState {
    // The files of the folder holding the program and its data.
    DataFiles data;
    // The chart on show.
    ChartKind CurrentChartKind = ChartKind::Tracks;
    ChartPeriod CurrentChartPeriod = ChartPeriod::Week;
    // The last day of the past week or month on show; none while the current
    // period is shown (always for all time).
    std::optional<SerialDay> PastChartDay;

    Settings settings;
    // The rules for the names of new plays as last read from rules.txt
    // (read again when a play is counted and the file has changed).
    RulesOnDisk rules;
    // The song table, its periods and local.dat as this program last read or
    // wrote it, with the plays counted but not written yet.
    StatisticsStore store;
    NowPlaying nowPlaying;
    TagSource tagSource = TagSource::WindowTitle;
    DetectorState detector;

    // Ticks since local.dat was last looked at for another writer's change.
    int32_t TicksSinceFileCheck = 0;
};

// The chart on show, cut at the settings' Entries.
ChartRequest ChartOnShow(const AppState& state);

// The current week, month or all time as dates: the week and month of the
// periods' WeekIndex and MonthIndex (below 1 counts as 1), the chart the
// window shows when no past period is on show.
DatedSpan CurrentSpan(const AppState& state, ChartPeriod period);

// The period on show as dates: the past one of PastChartDay, or the current one.
DatedSpan SpanOnShow(const AppState& state);

// Rebuilds the chart on show into the list: the current chart (BuildChart),
// or the past period's (BuildSpanChart, marks against the period before it).
void RefreshChart(const AppState& state, ChartList& list);

// The target the settings give a new play.
PlayTarget PlayTargetOf(const Settings& settings);

}  // namespace spintallies
