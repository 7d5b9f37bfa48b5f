// What the chart window shows besides the rows, and what each of its events
// does: the kind and period buttons, the column headers, the keys' commands
// and the period on show (the current one or a past week or month). A window (Win32, Qt)
// keeps one ChartView, routes its events here and applies what comes back; it
// decides nothing itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "charts/chart_list.h"
#include "charts/chart_request.h"

namespace spintallies {

// What a column shows. Header clicks are routed by it; the caption is only
// what the header shows.
enum class ColumnRole : int { Position, Artist, Title, Album, AlbumAndArtist, Plays };

struct ChartColumn {
    ColumnRole role = ColumnRole::Position;
    std::string caption;
    int32_t width = 0;  // pixels
    bool operator==(const ChartColumn&) const = default;
};

// The six picture buttons of the bottom panel.
enum class ChartButton : int { Tracks = 0, Artists, Albums, Week, Month, AllTime };
inline constexpr int kChartButtonCount = 6;

struct ChartView {
    // The columns on show, in order. A window makes its list's columns equal
    // to these (captions, widths; left alignment), removing or appending at
    // the end; the widths fitted to the list's room (column_fit.h).
    std::vector<ChartColumn> columns;
    // The lit kind indicator and period indicator: exactly one of each is shown.
    ChartKind kindIndicator = ChartKind::Tracks;
    ChartPeriod periodIndicator = ChartPeriod::Week;
    // Which buttons show their pressed look (the Off picture instead of the On
    // picture), by ChartButton.
    std::array<bool, kChartButtonCount> pressed{};
    // What the window says it shows, in UTF-8 (CaptionOnShow): shown in the
    // top strip of the skin and in the window's title.
    std::string caption;
};

// The build an event ran, if any.
enum class ChartBuild {
    None,
    Refresh,        // RefreshChart (BuildChart of the chart on show)
    WeekTracks,     // list cleared, then the week's ShowTracks
    MonthTracks,    // list cleared, then the month's ShowTracks
    AllTimeTracks,  // list cleared, then the all-time ShowTracks
    ArtistChart,    // the artists' ShowGroupChart (list cleared first by a period button)
    AlbumChart,     // the albums' ShowGroupChart (likewise)
    PastChart,      // the chart of a past week or month (RefreshChart: BuildSpanChart)
};

// What an event changed, so the window redraws just that.
struct ViewChange {
    bool looks = false;       // a button's pressed or resting look
    bool indicators = false;  // the lit kind or period indicator
    bool columns = false;     // the column set
    ChartBuild build = ChartBuild::None;  // rows changed when not None
    bool caption = false;     // the caption of the period on show
    bool operator==(const ViewChange&) const = default;
};

// The column sets: "Pos" 36, "Artist" 100, "Title" 142, "Album" 142, "Pld"
// (28 from the tracks button, 32 from a header click); "Pos" 36, "Artist" 250,
// "Pld" 32; "Pos" 36, "Album - Artist" 350, "Pld" 32.
std::vector<ChartColumn> TrackColumns(int32_t pldWidth);
std::vector<ChartColumn> ArtistColumns();
std::vector<ChartColumn> AlbumColumns();

// The window as designed, before any event: the track set with widths 36, 101,
// 142, 142, 28, the tracks and week indicators lit, every button at rest.
ChartView InitialChartView();

// Start-up's first chart: the track builder of CurrentChartPeriod into the
// still empty list (no clear).
ChartBuild BuildFirstChart(const AppState& state, ChartList& list);

// The mouse buttons the windows report.
enum class MouseButton : int { Left = 0, Middle, Right, Other };

// Whether a press or release of `button` works the chart buttons and the column
// headers: the left, middle and right buttons alike, in both windows.
bool WorksChartControls(MouseButton button);

// A button pressed or released with the left, middle or right mouse button. Kind buttons act at the
// release, period buttons at the press; the release of a press is routed to
// the same button wherever the mouse is. A button of the kind or period already
// on show changes nothing but its look.
ViewChange PressChartButton(AppState& state, ChartView& view, ChartButton button, ChartList& list);
ViewChange ReleaseChartButton(AppState& state, ChartView& view, ChartButton button, ChartList& list);

// What the keys do to the chart (ui/model/keys.h names the keys): the six
// buttons' charts (in ChartButton's order), and paging through the past weeks
// or months.
enum class ChartCommand : int { Tracks = 0, Artists, Albums, Week, Month, AllTime, Older, Newer, Now };

// The command of a button, and the button of a command (none for the paging ones).
ChartCommand CommandOfButton(ChartButton button);

// Runs a command. The kinds and periods switch as their buttons do, without
// the buttons' look. A period switch keeps a past period's day: from a past
// week to the month that holds its last day (and back), the current one when
// that is where the day falls; all time is always the current one. Older
// goes to the week or month before the one on show, unless that ends before
// the statistics began; Newer to the one after, the current one at the latest;
// Now back to the current one. The paging ones do nothing on all time, and
// at their ends.
ViewChange RunChartCommand(AppState& state, ChartView& view, ChartCommand command, ChartList& list);

// The caption of the period on show, in UTF-8: the current one "Week of
// 13–19 Dec 2026", "December 2026", "All time"; a past one says how far back
// it is: "Week of 6–12 Dec 2026 (last week)", "Week of 22–28 Nov 2026 (3 weeks
// ago)", "November 2026 (last month)", "June 2026 (6 months ago)".
std::string CaptionOnShow(const AppState& state);

// Sets view.caption to the caption of the period on show; true when it changed.
bool RenewCaption(const AppState& state, ChartView& view);

// A click on the header of the column at `column` (0-based) of the columns on
// show. On the track chart the artist and album columns open the artist or
// album chart of the same period; on a group chart the position column goes
// back to the track chart (with "Pld" 32 wide). Every other click, and a
// column not on show, does nothing. Never sorts the rows. The kind indicators
// follow the kind, as with the buttons.
ViewChange ClickColumnHeader(AppState& state, ChartView& view, int column, ChartList& list);

}  // namespace spintallies
