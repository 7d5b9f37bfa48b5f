#include "ui/model/chart_view.h"

#include <algorithm>

#include "charts/group_charts.h"
#include "charts/track_charts.h"

namespace spintallies {

namespace {

bool IsKindButton(ChartButton button) {
    return button == ChartButton::Tracks || button == ChartButton::Artists ||
           button == ChartButton::Albums;
}

ChartKind KindOfButton(ChartButton button) {
    switch (button) {
        case ChartButton::Artists: return ChartKind::Artists;
        case ChartButton::Albums: return ChartKind::Albums;
        default: return ChartKind::Tracks;
    }
}

ChartPeriod PeriodOfButton(ChartButton button) {
    switch (button) {
        case ChartButton::Month: return ChartPeriod::Month;
        case ChartButton::AllTime: return ChartPeriod::AllTime;
        default: return ChartPeriod::Week;
    }
}

ChartBuild TrackBuildOf(ChartPeriod period) {
    switch (period) {
        case ChartPeriod::Week: return ChartBuild::WeekTracks;
        case ChartPeriod::Month: return ChartBuild::MonthTracks;
        case ChartPeriod::AllTime: return ChartBuild::AllTimeTracks;
        default: return ChartBuild::None;
    }
}

// The kind a column caption names: "Pos" the tracks, "Artist", "Album".
bool KindOfCaption(std::string_view caption, ChartKind& kind) {
    if (caption == "Pos") {
        kind = ChartKind::Tracks;
    } else if (caption == "Artist") {
        kind = ChartKind::Artists;
    } else if (caption == "Album") {
        kind = ChartKind::Albums;
    } else {
        return false;
    }
    return true;
}

void ShowGroupChartOf(const AppState& state, GroupKind kind, ChartList& list) {
    ShowGroupChart(state.store.table, state.store.periods, kind, state.CurrentChartPeriod, state.settings.Entries, list);
}

// Sets the button's look; reports whether it changed.
bool SetLook(ChartView& view, ChartButton button, bool pressed) {
    bool& look = view.pressed[static_cast<size_t>(button)];
    if (look == pressed) return false;
    look = pressed;
    return true;
}

// Moves to `kind` with its column set and builds its chart: the shared part
// of the kind buttons and the header clicks.
void SwitchKind(AppState& state, ChartView& view, ChartKind kind, int32_t pldWidth, ChartList& list,
                ViewChange& change) {
    view.kindIndicator = kind;
    change.indicators = true;
    change.columns = true;
    if (kind == ChartKind::Tracks) {
        state.CurrentChartKind = ChartKind::Tracks;
        view.columns = TrackColumns(pldWidth);
        RefreshChart(state, list);
        change.build = ChartBuild::Refresh;
    } else if (kind == ChartKind::Artists) {
        view.columns = ArtistColumns();
        state.CurrentChartKind = ChartKind::Artists;
        ShowGroupChartOf(state, GroupKind::Artist, list);
        change.build = ChartBuild::ArtistChart;
    } else {
        view.columns = AlbumColumns();
        state.CurrentChartKind = ChartKind::Albums;
        ShowGroupChartOf(state, GroupKind::Album, list);
        change.build = ChartBuild::AlbumChart;
    }
}

}  // namespace

std::vector<ChartColumn> TrackColumns(int32_t pldWidth) {
    return {{"Pos", 36}, {"Artist", 100}, {"Title", 142}, {"Album", 142}, {"Pld", pldWidth}};
}

std::vector<ChartColumn> ArtistColumns() { return {{"Pos", 36}, {"Artist", 250}, {"Pld", 32}}; }

std::vector<ChartColumn> AlbumColumns() { return {{"Pos", 36}, {"Album - Artist", 350}, {"Pld", 32}}; }

ChartView InitialChartView() {
    ChartView view;
    view.columns = {{"Pos", 36}, {"Artist", 101}, {"Title", 142}, {"Album", 142}, {"Pld", 28}};
    view.kindIndicator = ChartKind::Tracks;
    view.periodIndicator = ChartPeriod::Week;
    return view;
}

ChartBuild BuildFirstChart(const AppState& state, ChartList& list) {
    ShowTracks(state.store.table, state.store.periods, state.CurrentChartPeriod, state.settings.Entries, list);
    return TrackBuildOf(state.CurrentChartPeriod);
}

ViewChange PressChartButton(AppState& state, ChartView& view, ChartButton button, ChartList& list) {
    ViewChange change;
    change.looks = SetLook(view, button, true);
    if (IsKindButton(button)) return change;  // kinds change at the release

    const ChartPeriod period = PeriodOfButton(button);
    if (state.CurrentChartPeriod == period) return change;
    view.periodIndicator = period;
    change.indicators = true;
    state.CurrentChartPeriod = period;
    list.Clear();
    if (state.CurrentChartKind == ChartKind::Tracks) {
        ShowTracks(state.store.table, state.store.periods, period, state.settings.Entries, list);
        change.build = TrackBuildOf(period);
    } else if (state.CurrentChartKind == ChartKind::Artists) {
        ShowGroupChartOf(state, GroupKind::Artist, list);
        change.build = ChartBuild::ArtistChart;
    } else if (state.CurrentChartKind == ChartKind::Albums) {
        ShowGroupChartOf(state, GroupKind::Album, list);
        change.build = ChartBuild::AlbumChart;
    }
    return change;
}

ViewChange ReleaseChartButton(AppState& state, ChartView& view, ChartButton button, ChartList& list) {
    ViewChange change;
    change.looks = SetLook(view, button, false);
    if (!IsKindButton(button)) return change;  // periods changed at the press

    const ChartKind kind = KindOfButton(button);
    if (state.CurrentChartKind == kind) return change;
    SwitchKind(state, view, kind, 28, list, change);
    return change;
}

bool WorksChartControls(MouseButton button) { return button != MouseButton::Other; }

ViewChange ClickColumnHeader(AppState& state, ChartView& view, std::string_view caption,
                             ChartList& list) {
    ViewChange change;
    const bool onShow = std::any_of(view.columns.begin(), view.columns.end(),
                                    [&](const ChartColumn& c) { return c.caption == caption; });
    ChartKind kind = ChartKind::Tracks;
    if (!onShow || !KindOfCaption(caption, kind) || kind == state.CurrentChartKind) return change;
    SwitchKind(state, view, kind, 32, list, change);
    return change;
}

}  // namespace spintallies
