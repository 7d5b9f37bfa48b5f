/*
 * Turns button presses, header clicks and key commands into new rows in the list and a ViewChange
 * that tells the window what to redraw. The chart on show is held in three fields of AppState:
 * CurrentChartKind, CurrentChartPeriod and PastChartDay, where an empty past day means the current
 * period. SwitchKind, SwitchPeriod and PageTo write these fields before they build rows or renew
 * the caption, because RefreshChart and CaptionOnShow work from the state. Their callers rule out
 * the kind or period already on show first, so a repeated click builds nothing.
 */
#include "ui/model/chart_view.h"

#include <algorithm>
#include <optional>

#include "charts/build_chart.h"
#include "core/text.h"

namespace spintallies {

namespace {

bool IsKindButton(ChartButton button) {
    return button == ChartButton::Tracks || button == ChartButton::Artists ||
           button == ChartButton::Albums;
}

// Meant for the kind buttons only: a period button would come out as Tracks, so callers sort the
// buttons first.
ChartKind KindOfButton(ChartButton button) {
    switch (button) {
        case ChartButton::Artists: return ChartKind::Artists;
        case ChartButton::Albums: return ChartKind::Albums;
        default: return ChartKind::Tracks;
    }
}

// Likewise for the period buttons only; a kind button would come out as Week.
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

// The chart a click on a column's header opens: the position the tracks, the
// artist and the album column their charts; the others none.
bool KindOfColumn(ColumnRole role, ChartKind& kind) {
    switch (role) {
        case ColumnRole::Position: kind = ChartKind::Tracks; return true;
        case ColumnRole::Artist: kind = ChartKind::Artists; return true;
        case ColumnRole::Album: kind = ChartKind::Albums; return true;
        // AlbumAndArtist lands here too, so on the album chart only the position header leads
        // anywhere. `kind` is left untouched.
        default: return false;
    }
}

void ShowGroupChartOf(const AppState& state, ChartKind kind, ChartList& list) {
    ShowGroupChart(state.store.table, state.store.periods, kind, state.CurrentChartPeriod, state.settings.Entries, list);
}

// Sets the button's look; reports whether it changed.
bool SetLook(ChartView& view, ChartButton button, bool pressed) {
    // A reference into the array, so the assignment below changes the view itself.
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
    // For a past day all three kinds go through RefreshChart, which builds from the dated span;
    // the group builders below are given only the current period.
    if (state.PastChartDay) {
        state.CurrentChartKind = kind;
        view.columns = kind == ChartKind::Tracks    ? TrackColumns(pldWidth)
                       : kind == ChartKind::Artists ? ArtistColumns()
                                                    : AlbumColumns();
        // Needs CurrentChartKind already set, as RefreshChart is told the kind only through the
        // state.
        RefreshChart(state, list);
        change.build = ChartBuild::PastChart;
    } else if (kind == ChartKind::Tracks) {
        state.CurrentChartKind = ChartKind::Tracks;
        view.columns = TrackColumns(pldWidth);
        RefreshChart(state, list);
        change.build = ChartBuild::Refresh;
    } else if (kind == ChartKind::Artists) {
        view.columns = ArtistColumns();
        state.CurrentChartKind = ChartKind::Artists;
        ShowGroupChartOf(state, ChartKind::Artists, list);
        change.build = ChartBuild::ArtistChart;
    } else {
        view.columns = AlbumColumns();
        state.CurrentChartKind = ChartKind::Albums;
        ShowGroupChartOf(state, ChartKind::Albums, list);
        change.build = ChartBuild::AlbumChart;
    }
}

// The past day that stands for `day`'s period of `period`: the last day of
// that period while it is a past one, none when it is the current one (or
// later), or all time.
std::optional<SerialDay> PastDayOf(const AppState& state, ChartPeriod period, SerialDay day) {
    // All time has no past periods, so a past day is dropped on the way there.
    if (period == ChartPeriod::AllTime) return std::nullopt;
    DatedSpan span;
    // A day that has no span counts as no past day, which leads back to the current period.
    if (!SpanOfDay(state.store.table.StartDate, period, day, span)) return std::nullopt;
    // With 13–19 Dec as the current week, 9 Dec gives the span 6–12 Dec; 12 is before 13, so the
    // result is 12 Dec. For the month, the same day gives a span ending 31 Dec, which is not
    // before 1 Dec, so the result is none.
    if (span.lastDay >= CurrentSpan(state, period).firstDay) return std::nullopt;
    return span.lastDay;
}

// Moves to `period`, keeping a past day, and builds its chart.
void SwitchPeriod(AppState& state, ChartView& view, ChartPeriod period, ChartList& list, ViewChange& change) {
    view.periodIndicator = period;
    change.indicators = true;
    // The day is moved to the end of its new period, or cleared when that period is the current
    // one.
    if (state.PastChartDay) state.PastChartDay = PastDayOf(state, period, *state.PastChartDay);
    state.CurrentChartPeriod = period;
    // Only after the day and the period are both set, since the caption is worked out from them.
    change.caption = RenewCaption(state, view);
    // Tested again because the conversion above may have cleared the day; then the current
    // period's builders below run.
    if (state.PastChartDay) {
        RefreshChart(state, list);
        change.build = ChartBuild::PastChart;
        return;
    }
    // ShowTracks expects an empty list, so the old rows go first.
    list.Clear();
    if (state.CurrentChartKind == ChartKind::Tracks) {
        ShowTracks(state.store.table, state.store.periods, period, state.settings.Entries, list);
        change.build = TrackBuildOf(period);
    } else if (state.CurrentChartKind == ChartKind::Artists) {
        ShowGroupChartOf(state, ChartKind::Artists, list);
        change.build = ChartBuild::ArtistChart;
    } else if (state.CurrentChartKind == ChartKind::Albums) {
        ShowGroupChartOf(state, ChartKind::Albums, list);
        change.build = ChartBuild::AlbumChart;
    }
}

// Shows the past period of `day` (none: the current one).
ViewChange PageTo(AppState& state, ChartView& view, std::optional<SerialDay> day, ChartList& list) {
    ViewChange change;
    // Two empty days are equal as well, so Now on the current period ends here without a rebuild.
    if (day == state.PastChartDay) return change;
    // Must come before the refresh and the caption, which both take the day from the state.
    state.PastChartDay = day;
    RefreshChart(state, list);
    change.build = day ? ChartBuild::PastChart : ChartBuild::Refresh;
    change.caption = RenewCaption(state, view);
    return change;
}

ViewChange Page(AppState& state, ChartView& view, ChartCommand command, ChartList& list) {
    const ChartPeriod period = state.CurrentChartPeriod;
    if (period == ChartPeriod::AllTime) return {};
    const DatedSpan shown = SpanOnShow(state);
    if (command == ChartCommand::Now) return PageTo(state, view, std::nullopt, list);
    if (command == ChartCommand::Newer) {
        // Without a past day the current period is on show, and nothing is newer.
        if (!state.PastChartDay) return {};
        // The day after the span opens the next period. From 6–12 Dec this asks about 13 Dec; if
        // that is in the current week, PastDayOf returns none and PageTo goes back to the current
        // chart.
        return PageTo(state, view, PastDayOf(state, period, shown.lastDay + 1), list);
    }
    DatedSpan before;
    // The day before the span closes the previous period. A failure means that there is no such
    // period to show, and the chart stays. The result needs no check by PastDayOf, since a period
    // before the one on show is a past one.
    if (!SpanOfDay(state.store.table.StartDate, period, shown.firstDay - 1, before)) return {};
    return PageTo(state, view, before.lastDay, list);
}

// " (last week)", " (3 weeks ago)", " (last month)", " (6 months ago)".
std::string HowFarBack(ChartPeriod period, int32_t back) {
    const std::string unit = period == ChartPeriod::Month ? "month" : "week";
    if (back == 1) return " (last " + unit + ")";
    return " (" + ToDecimal(back) + " " + unit + "s ago)";
}

}  // namespace

std::vector<ChartColumn> TrackColumns(int32_t pldWidth) {
    return {{ColumnRole::Position, "Pos", 36}, {ColumnRole::Artist, "Artist", 100}, {ColumnRole::Title, "Title", 142},
            {ColumnRole::Album, "Album", 142}, {ColumnRole::Plays, "Pld", pldWidth}};
}

std::vector<ChartColumn> ArtistColumns() {
    return {{ColumnRole::Position, "Pos", 36}, {ColumnRole::Artist, "Artist", 250}, {ColumnRole::Plays, "Pld", 32}};
}

std::vector<ChartColumn> AlbumColumns() {
    return {{ColumnRole::Position, "Pos", 36},
            {ColumnRole::AlbumAndArtist, "Album - Artist", 350},
            {ColumnRole::Plays, "Pld", 32}};
}

ChartView InitialChartView() {
    ChartView view;
    view.columns = TrackColumns(28);
    // Index 1 is the Artist column, one pixel wider here than in the set the tracks button brings
    // back: 449 pixels in all instead of 448.
    view.columns[1].width = 101;
    view.kindIndicator = ChartKind::Tracks;
    view.periodIndicator = ChartPeriod::Week;
    return view;
}

// Sets neither the view nor its caption; it only fills the rows and reports which builder ran.
ChartBuild BuildFirstChart(const AppState& state, ChartList& list) {
    ShowTracks(state.store.table, state.store.periods, state.CurrentChartPeriod, state.settings.Entries, list);
    return TrackBuildOf(state.CurrentChartPeriod);
}

ViewChange PressChartButton(AppState& state, ChartView& view, ChartButton button, ChartList& list) {
    ViewChange change;
    // The look changes even when the chart does not, so the button still answers the press.
    change.looks = SetLook(view, button, true);
    if (IsKindButton(button)) return change;  // kinds change at the release

    const ChartPeriod period = PeriodOfButton(button);
    if (state.CurrentChartPeriod == period) return change;
    SwitchPeriod(state, view, period, list, change);
    return change;
}

ViewChange ReleaseChartButton(AppState& state, ChartView& view, ChartButton button, ChartList& list) {
    ViewChange change;
    change.looks = SetLook(view, button, false);
    if (!IsKindButton(button)) return change;  // periods changed at the press

    const ChartKind kind = KindOfButton(button);
    if (state.CurrentChartKind == kind) return change;
    // 28 is the "Pld" width of the track set; the other two sets ignore it.
    SwitchKind(state, view, kind, 28, list, change);
    return change;
}

// Buttons and commands are cast into each other by number. Both enums count up without gaps, so
// equal first and last values prove that the six between them match too.
static_assert(static_cast<int>(ChartCommand::Tracks) == static_cast<int>(ChartButton::Tracks) &&
              static_cast<int>(ChartCommand::AllTime) == static_cast<int>(ChartButton::AllTime));

ChartCommand CommandOfButton(ChartButton button) { return static_cast<ChartCommand>(static_cast<int>(button)); }

ViewChange RunChartCommand(AppState& state, ChartView& view, ChartCommand command, ChartList& list) {
    ViewChange change;
    switch (command) {
    case ChartCommand::Tracks:
    case ChartCommand::Artists:
    case ChartCommand::Albums: {
        const ChartKind kind = KindOfButton(static_cast<ChartButton>(command));
        // The button's look is not touched, so `looks` stays false for every command.
        if (state.CurrentChartKind != kind) SwitchKind(state, view, kind, 28, list, change);
        return change;
    }
    case ChartCommand::Week:
    case ChartCommand::Month:
    case ChartCommand::AllTime: {
        const ChartPeriod period = PeriodOfButton(static_cast<ChartButton>(command));
        if (state.CurrentChartPeriod != period) SwitchPeriod(state, view, period, list, change);
        return change;
    }
    case ChartCommand::Older:
    case ChartCommand::Newer:
    case ChartCommand::Now: return Page(state, view, command, list);
    }
    return change;
}

std::string CaptionOnShow(const AppState& state) {
    const DatedSpan shown = SpanOnShow(state);
    const DatedSpan now = CurrentSpan(state, shown.period);
    // Months differ in length, so they are counted by their numbers, and weeks by the days between
    // their first days: 13 Dec less 22 Nov is 21 days, which is 3 weeks.
    const int32_t back = shown.period == ChartPeriod::Month ? now.number - shown.number
                                                            : (now.firstDay - shown.firstDay) / 7;
    // The current period is below 1 and gets the plain caption. For all time the count means
    // nothing and is not used.
    if (shown.period == ChartPeriod::AllTime || back < 1) return PeriodCaption(shown, true);
    return PeriodCaption(shown, false) + HowFarBack(shown.period, back);
}

// Compares before storing, so a window can call this at any time and redraw only on true.
bool RenewCaption(const AppState& state, ChartView& view) {
    std::string caption = CaptionOnShow(state);
    if (caption == view.caption) return false;
    view.caption = std::move(caption);
    return true;
}

bool WorksChartControls(MouseButton button) { return button != MouseButton::Other; }

ViewChange ClickColumnHeader(AppState& state, ChartView& view, int column, ChartList& list) {
    ViewChange change;
    // The negative test comes first, as the cast would turn -1 into a huge index.
    if (column < 0 || static_cast<size_t>(column) >= view.columns.size()) return change;
    ChartKind kind = ChartKind::Tracks;
    // The first half must run first, because it sets `kind` for the comparison. Pos on the track
    // chart gives the kind already on show, so it does nothing.
    if (!KindOfColumn(view.columns[static_cast<size_t>(column)].role, kind) || kind == state.CurrentChartKind) {
        return change;
    }
    SwitchKind(state, view, kind, 32, list, change);
    return change;
}

}  // namespace spintallies
