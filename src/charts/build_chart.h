// The one chart builder: the songs of a table ranked for a period, as typed
// rows. The current week, month and all time (the window's charts) and any
// past span (the charts by date, the report) go through the same ranking,
// grouping and movement rules.
#pragma once

#include <cstdint>
#include <vector>

#include "charts/chart_list.h"
#include "charts/chart_request.h"
#include "charts/chart_span.h"
#include "stats/song_table.h"

namespace spintallies {

// The chart of the current week, month or all time. Every song (tracks) or
// group (artists, albums) with at least one play in the period makes a row,
// cut after `entries` rows (no cut for 0 or less). Images: a track's movement
// against the place kept in the table (LastWeekPosition, LastMonthPosition), a
// group's against the previous week's or month's ranking of the group keys;
// new throughout the first week or month; all time: no image (nothing to
// have moved against). A WeekIndex or MonthIndex below 1 counts as 1. A period other
// than week, month or all time counts nothing.
Chart MakeChart(const SongTable& table, const Periods& periods, const ChartRequest& request);

// The chart of any span, by the same rules; its marks compare with the
// ranking of the span right before it.
Chart MakeChart(const SongTable& table, const SpanChartRequest& request);

// The chart of plays counted elsewhere (the journal's plays of any range of
// days): `plays[r]` is the plays of the table's row r (missing: none), ranked,
// grouped and cut by the same rules as every chart, with no marks.
Chart MakeChart(const SongTable& table, ChartKind kind, const std::vector<int64_t>& plays, int32_t entries);

// The movement image of a row at `position` whose entry stood at `previous` in
// the previous period's ranking (0: not ranked), when the current period has
// index `periodIndex`: new throughout the first period.
MovementImage ChooseMovementImage(int32_t periodIndex, int64_t previous, int64_t position);

// The chart on show into a list, as the window shows it: the list cleared and
// the chart written, for a track chart only of a week, month or all time; an
// unknown kind leaves the list alone.
void BuildChart(const SongTable& table, const Periods& periods, const ChartRequest& request, ChartList& list);

// The track chart of a current `period` written into a list it does not clear
// (week, month or all time; any other writes nothing).
void ShowTracks(const SongTable& table, const Periods& periods, ChartPeriod period, int32_t entries,
                ChartList& list);

// The artist or album chart of a current `period`: the list cleared, then the rows.
void ShowGroupChart(const SongTable& table, const Periods& periods, ChartKind kind, ChartPeriod period,
                    int32_t entries, ChartList& list);

// The chart of any span: the list cleared, then the rows.
void BuildSpanChart(const SongTable& table, const SpanChartRequest& request, ChartList& list);

}  // namespace spintallies
