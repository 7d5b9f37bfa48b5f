#include "ui/model/chart_view.h"

#include <algorithm>

#include "charts/group_charts.h"
#include "charts/refresh.h"
#include "charts/track_charts.h"

namespace spintallies {

namespace {

bool IsKindButton(ChartButton button) {
    return button == ChartButton::Tracks || button == ChartButton::Artists ||
           button == ChartButton::Albums;
}

const char* KindOfButton(ChartButton button) {
    switch (button) {
        case ChartButton::Artists: return kKindArtist;
        case ChartButton::Albums: return kKindAlbum;
        default: return kKindTracks;
    }
}

int32_t PeriodOfButton(ChartButton button) {
    switch (button) {
        case ChartButton::Month: return kPeriodMonth;
        case ChartButton::AllTime: return kPeriodAllTime;
        default: return kPeriodWeek;
    }
}

ChartBuild TrackBuildOf(int32_t period) {
    switch (period) {
        case kPeriodWeek: return ChartBuild::WeekTracks;
        case kPeriodMonth: return ChartBuild::MonthTracks;
        case kPeriodAllTime: return ChartBuild::AllTimeTracks;
        default: return ChartBuild::None;
    }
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
void SwitchKind(AppState& state, ChartView& view, const std::string& kind, int32_t pldWidth,
                ChartList& list, ViewChange& change) {
    view.kindIndicator = kind;
    change.indicators = true;
    change.columns = true;
    if (kind == kKindTracks) {
        state.CurrentChartKind = kKindTracks;
        view.columns = TrackColumns(pldWidth);
        RefreshChart(state, list);
        change.build = ChartBuild::Refresh;
    } else if (kind == kKindArtist) {
        view.columns = ArtistColumns();
        state.CurrentChartKind = kKindArtist;
        ShowArtistChart(state, list);
        change.build = ChartBuild::ArtistChart;
    } else {
        view.columns = AlbumColumns();
        state.CurrentChartKind = kKindAlbum;
        ShowAlbumChart(state, list);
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
    view.kindIndicator = kKindTracks;
    view.periodIndicator = kPeriodWeek;
    return view;
}

ChartBuild BuildFirstChart(const AppState& state, ChartList& list) {
    ShowTracks(state, state.CurrentChartPeriod, list);
    return TrackBuildOf(state.CurrentChartPeriod);
}

ViewChange PressChartButton(AppState& state, ChartView& view, ChartButton button, ChartList& list) {
    ViewChange change;
    change.looks = SetLook(view, button, true);
    if (IsKindButton(button)) return change;  // kinds change at the release

    const int32_t period = PeriodOfButton(button);
    if (state.CurrentChartPeriod == period) return change;
    view.periodIndicator = period;
    change.indicators = true;
    state.CurrentChartPeriod = period;
    list.Clear();
    if (state.CurrentChartKind == kKindTracks) {
        ShowTracks(state, period, list);
        change.build = TrackBuildOf(period);
    } else if (state.CurrentChartKind == kKindArtist) {
        ShowArtistChart(state, list);
        change.build = ChartBuild::ArtistChart;
    } else if (state.CurrentChartKind == kKindAlbum) {
        ShowAlbumChart(state, list);
        change.build = ChartBuild::AlbumChart;
    }
    return change;
}

ViewChange ReleaseChartButton(AppState& state, ChartView& view, ChartButton button, ChartList& list) {
    ViewChange change;
    change.looks = SetLook(view, button, false);
    if (!IsKindButton(button)) return change;  // periods changed at the press

    const std::string kind = KindOfButton(button);
    if (state.CurrentChartKind == kind) return change;
    SwitchKind(state, view, kind, 28, list, change);
    return change;
}

ViewChange ClickColumnHeader(AppState& state, ChartView& view, std::string_view caption,
                             ChartList& list) {
    ViewChange change;
    const bool onShow = std::any_of(view.columns.begin(), view.columns.end(),
                                    [&](const ChartColumn& c) { return c.caption == caption; });
    if (!onShow || caption == state.CurrentChartKind) return change;
    if (caption == kKindTracks || caption == kKindArtist || caption == kKindAlbum) {
        SwitchKind(state, view, std::string(caption), 32, list, change);
    }
    return change;
}

}  // namespace spintallies
