/*
 * Decides which pop-up menu opens, what a row's menu holds and what text its Copy item yields. The
 * menu is filtered from the shared tables kRowItems and kWindowMenu, so a new entry there appears
 * without a change here. The copied text depends on the columns' roles, not on their positions or
 * on the chart's kind.
 */
#include "ui/model/row_menu.h"

#include "core/name_storage.h"

namespace spintallies {
namespace {

bool AppliesTo(const RowKinds& kinds, ChartKind kind) {
    switch (kind) {
    case ChartKind::Tracks: return kinds.tracks;
    case ChartKind::Artists: return kinds.artists;
    case ChartKind::Albums: return kinds.albums;
    }
    return false;
}

// The cell of the column shown in the role, empty when there is none.
std::string CellOf(const std::vector<ChartColumn>& columns, const std::vector<std::string>& cells, ColumnRole role) {
    // Stops at the shorter of the two lists, so a row with fewer cells than columns gives an empty
    // text.
    for (size_t i = 0; i < columns.size() && i < cells.size(); ++i) {
        if (columns[i].role == role) return cells[i];
    }
    return {};
}

bool Shows(const std::vector<ChartColumn>& columns, ColumnRole role) {
    for (const ChartColumn& c : columns) {
        if (c.role == role) return true;
    }
    return false;
}

}  // namespace

std::vector<PopupItem> RowMenu(ChartKind kind) {
    std::vector<PopupItem> items;
    // Keeps the table's order. The track chart gets all six items, the album chart five and the
    // artist chart three: Copy, Rename artist and Never count this artist.
    for (const RowMenuEntry& e : kRowItems) {
        if (AppliesTo(e.kinds, kind)) items.push_back({PopupItemKind::Row, e.command, {}, e.caption});
    }
    items.push_back({PopupItemKind::Separator, {}, {}, ""});
    for (const MenuEntry& e : kWindowMenu) items.push_back({PopupItemKind::Window, {}, e.command, e.caption});
    return items;
}

PopupMenu MenuFor(MenuAsked asked) {
    switch (asked) {
    case MenuAsked::RightClickOnRow:
    case MenuAsked::KeyOnCurrentRow: return PopupMenu::Row;
    case MenuAsked::RightClickOnListSpace:
    case MenuAsked::RightClickOnFrame:
    case MenuAsked::KeyWithoutCurrentRow: return PopupMenu::Window;
    case MenuAsked::RightClickOnHeader: return PopupMenu::None;
    }
    return PopupMenu::None;
}

std::string RowCopyText(const std::vector<ChartColumn>& columns, const std::vector<std::string>& cells) {
    std::string stored;
    // Title is tested first because a track chart has an artist column too and would otherwise
    // copy the artist alone. Shows asks for the column, not its text, so an empty title still
    // counts as a track row.
    if (Shows(columns, ColumnRole::Title)) {
        const std::string artist = CellOf(columns, cells, ColumnRole::Artist);
        const std::string title = CellOf(columns, cells, ColumnRole::Title);
        // When either name is empty, joining the two gives just the other, without a stray dash.
        stored = artist.empty() || title.empty() ? artist + title : artist + " - " + title;
    } else if (Shows(columns, ColumnRole::AlbumAndArtist)) {
        stored = CellOf(columns, cells, ColumnRole::AlbumAndArtist);
    } else {
        stored = CellOf(columns, cells, ColumnRole::Artist);
    }
    return NameToUtf8(stored);
}

}  // namespace spintallies
