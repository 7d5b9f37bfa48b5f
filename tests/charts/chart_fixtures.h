// Small helpers to lay out song tables for the chart tests.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "charts/build_chart.h"
#include "charts/chart_request.h"
#include "charts/song_groups.h"
#include "stats/song_table.h"
#include "stats/packed_count.h"
#include "support/chart_state.h"
#include "support/recording_chart_list.h"

namespace spintallies::testing {

// A history text holding `count` plays in slot `index` for each pair; slots
// between them hold 00 00, as skipped periods do.
inline std::string HistoryOf(std::initializer_list<std::pair<int, int>> slots) {
    std::string history;
    for (auto [index, count] : slots) {
        if (history.size() < 2 * static_cast<size_t>(index)) history.resize(2 * index, '\0');
        std::string packed = PackCount(count);
        history[2 * index - 2] = packed[0];
        history[2 * index - 1] = packed[1];
    }
    return history;
}

// A song with `week` plays in week `weekIndex`, `month` plays in month
// `monthIndex` and `total` plays in all.
inline SongRow SongWith(std::string artist, std::string title, std::string album, int week,
                        int month, int total, int weekIndex = 2, int monthIndex = 2) {
    SongRow song;
    song.Artist = std::move(artist);
    song.Title = std::move(title);
    song.Album = std::move(album);
    if (week > 0) song.WeekHistory = HistoryOf({{weekIndex, week}});
    if (month > 0) song.MonthHistory = HistoryOf({{monthIndex, month}});
    song.TotalPlays = total;
    return song;
}

// A state in week 2 and month 2 of its statistics, the weekly track chart
// with the default Entries.
inline ChartState StateInSecondPeriods(std::vector<SongRow> rows = {}) {
    ChartState state;
    state.request = {ChartKind::Tracks, ChartPeriod::Week, 50};
    state.periods = {2, 2, 2, 2};
    state.table.rows = std::move(rows);
    return state;
}

// The rows' texts in order, for short checks.
inline std::vector<std::string> RowTexts(const RecordingChartList& list) {
    std::vector<std::string> texts;
    for (const RecordedRow& row : list.rows) texts.push_back(row.text);
    return texts;
}

// Cell `cell` (1-based) of every row.
inline std::vector<std::string> Column(const RecordingChartList& list, int cell) {
    std::vector<std::string> out;
    for (const RecordedRow& row : list.rows) {
        out.push_back(static_cast<size_t>(cell) <= row.cells.size() ? row.cells[cell - 1] : "<none>");
    }
    return out;
}

inline std::vector<MovementImage> Images(const RecordingChartList& list) {
    std::vector<MovementImage> out;
    for (const RecordedRow& row : list.rows) out.push_back(row.image);
    return out;
}

}  // namespace spintallies::testing

namespace spintallies {

// The builders for a test state, the way the chart tests call them.
inline void RefreshChart(const testing::ChartState& s, ChartList& list) { BuildChart(s.table, s.periods, s.request, list); }
inline void ShowWeekTracks(const testing::ChartState& s, ChartList& list) {
    ShowTracks(s.table, s.periods, ChartPeriod::Week, s.request.entries, list);
}
inline void ShowMonthTracks(const testing::ChartState& s, ChartList& list) {
    ShowTracks(s.table, s.periods, ChartPeriod::Month, s.request.entries, list);
}
inline void ShowTracks(const testing::ChartState& s, ChartPeriod period, ChartList& list) {
    ShowTracks(s.table, s.periods, period, s.request.entries, list);
}
inline void ShowAllTimeTracks(const testing::ChartState& s, ChartList& list) {
    ShowTracks(s.table, s.periods, ChartPeriod::AllTime, s.request.entries, list);
}
inline void ShowArtistChart(const testing::ChartState& s, ChartList& list) {
    ShowGroupChart(s.table, s.periods, ChartKind::Artists, s.request.period, s.request.entries, list);
}
inline void ShowAlbumChart(const testing::ChartState& s, ChartList& list) {
    ShowGroupChart(s.table, s.periods, ChartKind::Albums, s.request.period, s.request.entries, list);
}
inline int32_t LastPeriodGroupPosition(const testing::ChartState& s, std::string_view name) {
    return LastPeriodGroupPosition(s.table, s.periods, s.request.kind, s.request.period, name);
}

}  // namespace spintallies
