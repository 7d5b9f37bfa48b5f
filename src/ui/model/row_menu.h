// A chart row's pop-up menu: what applies to the row, a line, then the
// window's menu items. Which menu a right-click or a key opens is decided
// here too, so both windows open the same one in the same place.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "charts/chart_request.h"
#include "ui/model/chart_view.h"
#include "ui/model/menus.h"

namespace spintallies {

// What a row's own items do. The numbers stay as they are: the Windows
// program's menu identifiers follow them.
enum class RowCommand : int { Copy, RenameArtist, RenameAlbum, RenameSong, NeverCountArtist, NeverCountAlbum };
inline constexpr RowCommand kLastRowCommand = RowCommand::NeverCountAlbum;

// The charts whose rows an item applies to.
struct RowKinds {
    bool tracks = true;
    bool artists = true;
    bool albums = true;
};

struct RowMenuEntry {
    RowCommand command;
    const char* caption;  // UTF-8
    RowKinds kinds{};
};

// The row's own items, in the order the menu shows them. "Copy" puts the
// row's names on the clipboard (RowCopyText); the others open the rename and
// never-count dialogs (ui/model/name_edit_dialog.h) for the row's names: the
// artist's on every chart, the album's on the track and album charts, the
// song's on the track chart.
inline constexpr RowKinds kEveryChart{true, true, true};
inline constexpr RowKinds kAlbumCharts{true, false, true};
inline constexpr RowKinds kTrackChart{true, false, false};
inline constexpr std::array<RowMenuEntry, 6> kRowItems{{
    {RowCommand::Copy, "Copy", kEveryChart},
    {RowCommand::RenameArtist, "Rename artist\u2026", kEveryChart},
    {RowCommand::RenameAlbum, "Rename album\u2026", kAlbumCharts},
    {RowCommand::RenameSong, "Rename song\u2026", kTrackChart},
    {RowCommand::NeverCountArtist, "Never count this artist\u2026", kEveryChart},
    {RowCommand::NeverCountAlbum, "Never count this album\u2026", kAlbumCharts},
}};

// One item of the row's menu as a window builds it.
enum class PopupItemKind : int { Row, Separator, Window };

struct PopupItem {
    PopupItemKind kind = PopupItemKind::Separator;
    RowCommand row{};        // for PopupItemKind::Row
    MenuCommand window{};    // for PopupItemKind::Window
    const char* caption = "";  // UTF-8; empty for the separator
};

// The menu of a row of the `kind` chart: the items of kRowItems that apply
// to it, a separator, then the items of kWindowMenu.
std::vector<PopupItem> RowMenu(ChartKind kind);

// Where a menu was asked for.
enum class MenuAsked : int {
    RightClickOnRow,        // the row is selected and made current first
    RightClickOnListSpace,  // the list's part below its rows
    RightClickOnFrame,      // the window's own surface
    RightClickOnHeader,     // a column header: it switches charts instead
    KeyOnCurrentRow,        // Shift+F10 or the menu key while the list has a current row
    KeyWithoutCurrentRow,   // likewise, with no row current (an empty chart, say)
};

enum class PopupMenu : int { None, Window, Row };

// A right-click on a row opens the row's menu at the mouse; on the list's
// empty part or the frame, the window's menu. The keys open the current row's
// menu below that row (KeyboardMenuPoint) when there is one, else the
// window's menu. A right-click on the header opens none.
PopupMenu MenuFor(MenuAsked asked);

// What "Copy" puts on the clipboard for a row of a chart with `columns`;
// `cells` are the row's texts in stored form, the position first, as the
// chart wrote them. On the track chart "Artist - Title" (just the one that
// is there when the other is empty), on the artist chart the artist, on the
// album chart the "Album - Artist" cell as shown. UTF-8.
std::string RowCopyText(const std::vector<ChartColumn>& columns, const std::vector<std::string>& cells);

}  // namespace spintallies
