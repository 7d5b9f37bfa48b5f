/*
 * Checks the popup menus of the chart window and the text that copying a row gives. MenuFor turns
 * the place a menu was asked for into the row's menu, the window's menu or none, and RowMenu
 * builds the first of these by putting the row's items before the window's. RowCopyText then picks
 * the names out of a row's cells by means of its columns. Each of these functions is driven by a
 * table of cases, one named test per case.
 */
#include "ui/model/row_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/name_storage.h"

namespace spintallies {
namespace {

// The menu as its captions, "-" for the separator.
std::vector<std::string> Captions(const std::vector<PopupItem>& items) {
    std::vector<std::string> out;
    for (const PopupItem& i : items) out.push_back(i.kind == PopupItemKind::Separator ? "-" : i.caption);
    return out;
}

class RowMenuOf : public ::testing::TestWithParam<ChartKind> {};

// The row's items, a line, then the window's menu as it is on the frame.
TEST_P(RowMenuOf, HoldsTheRowsItemsThenTheWindowsMenu) {
    // The leading run of Row items is counted instead of being fixed, because its length depends
    // on the chart. Whatever follows it must be one separator and then the window's menu.
    const std::vector<PopupItem> menu = RowMenu(GetParam());
    // The row's own items (which ones per chart: name_edit_dialog_test.cpp), Copy first.
    size_t rowItems = 0;
    while (rowItems < menu.size() && menu[rowItems].kind == PopupItemKind::Row) ++rowItems;
    // This must stop the test on failure, since the next line reads the first item.
    ASSERT_GE(rowItems, 1u);
    EXPECT_EQ(menu[0].row, RowCommand::Copy);
    const std::vector<std::string> captions = Captions(menu);
    EXPECT_EQ(std::vector<std::string>(captions.begin() + static_cast<std::ptrdiff_t>(rowItems), captions.end()),
              (std::vector<std::string>{"-", "Preferences", "Year in review\u2026", "Recent plays\u2026",
                                        "Import history\u2026", "About", "Exit"}));
    // The exact size is asserted first because the loop below indexes the menu by it.
    ASSERT_EQ(menu.size(), rowItems + 1 + kWindowMenu.size());
    // The captions were compared above; this compares kind and command, so an item with the right
    // caption but the wrong action fails as well.
    for (size_t i = 0; i < kWindowMenu.size(); ++i) {
        EXPECT_EQ(menu[rowItems + 1 + i].kind, PopupItemKind::Window);
        EXPECT_EQ(menu[rowItems + 1 + i].window, kWindowMenu[i].command);
    }
}

// These names become part of the test names, which googletest requires to be unique and free of
// spaces. The return after the switch covers a value outside the three kinds.
std::string KindName(const ::testing::TestParamInfo<ChartKind>& info) {
    switch (info.param) {
    case ChartKind::Tracks: return "Tracks";
    case ChartKind::Artists: return "Artists";
    case ChartKind::Albums: return "Albums";
    }
    return "Other";
}

INSTANTIATE_TEST_SUITE_P(Kinds, RowMenuOf, ::testing::Values(ChartKind::Tracks, ChartKind::Artists, ChartKind::Albums),
                         KindName);

// The Windows program numbers its items by command: each row command once,
// none past the last.
TEST(RowItems, EachCommandOnceWithinItsNumbers) {
    // insert reports false in second when the number was there already, which catches a command
    // used twice. kLastRowCommand has to keep the highest number: a command added after it fails
    // here.
    std::set<int> seen;
    for (const RowMenuEntry& e : kRowItems) {
        EXPECT_TRUE(seen.insert(static_cast<int>(e.command)).second) << e.caption;
        EXPECT_LE(static_cast<int>(e.command), static_cast<int>(kLastRowCommand)) << e.caption;
        EXPECT_STRNE(e.caption, "");
    }
}

struct AskedCase {
    const char* name;
    MenuAsked asked;
    PopupMenu menu;
};

class WhichMenu : public ::testing::TestWithParam<AskedCase> {};

// The row's menu needs a row to act on, reached by mouse or by key. The header is the one place
// that opens nothing; the others fall back on the window's menu.
TEST_P(WhichMenu, ForThePlaceItWasAskedFor) { EXPECT_EQ(MenuFor(GetParam().asked), GetParam().menu); }

INSTANTIATE_TEST_SUITE_P(
    Places, WhichMenu,
    ::testing::Values(AskedCase{"RightClickOnRow", MenuAsked::RightClickOnRow, PopupMenu::Row},
                      AskedCase{"RightClickBelowTheRows", MenuAsked::RightClickOnListSpace, PopupMenu::Window},
                      AskedCase{"RightClickOnFrame", MenuAsked::RightClickOnFrame, PopupMenu::Window},
                      AskedCase{"RightClickOnHeader", MenuAsked::RightClickOnHeader, PopupMenu::None},
                      AskedCase{"KeyOnCurrentRow", MenuAsked::KeyOnCurrentRow, PopupMenu::Row},
                      AskedCase{"KeyWithoutCurrentRow", MenuAsked::KeyWithoutCurrentRow, PopupMenu::Window}),
    [](const ::testing::TestParamInfo<AskedCase>& info) { return info.param.name; });

// The columns tell RowCopyText what each cell holds, so the same position can be a name in one
// chart and a number in another.
struct CopyCase {
    const char* name;
    std::vector<ChartColumn> columns;
    std::vector<std::string> cells;  // UTF-8 here; stored form in the call
    std::string text;
};

class CopyText : public ::testing::TestWithParam<CopyCase> {};

// The cells are converted to the stored form of names first, as RowCopyText takes them, while its
// result is compared as UTF-8. The case in other scripts would show a conversion missed on the way
// back.
TEST_P(CopyText, IsTheRowsNames) {
    std::vector<std::string> stored;
    for (const std::string& c : GetParam().cells) stored.push_back(NameFromUtf8(c));
    EXPECT_EQ(RowCopyText(GetParam().columns, stored), GetParam().text);
}

// A track gives artist and title joined by " - "; its numbers and its album are left out. The
// joint appears only between two names, so an empty title gives "Alpha" alone, and a cell missing
// from a short row counts as empty. An album's single cell is passed on whole, with the dash it
// already contains.
INSTANTIATE_TEST_SUITE_P(
    Rows, CopyText,
    ::testing::Values(
        CopyCase{"Track", TrackColumns(28), {"1", "Alpha", "One", "First Album", "3"}, "Alpha - One"},
        CopyCase{"TrackWithoutAlbum", TrackColumns(32), {"2", "Gamma", "Four", "", "1"}, "Gamma - Four"},
        CopyCase{"TrackWithoutArtist", TrackColumns(28), {"3", "", "Untitled Hum", "", "1"}, "Untitled Hum"},
        CopyCase{"TrackWithoutTitle", TrackColumns(28), {"3", "Alpha", "", "", "1"}, "Alpha"},
        CopyCase{"TrackInOtherScripts", TrackColumns(28),
                 {"1", "\u041a\u0438\u043d\u043e", "\u6771\u4eac\u4e8b\u5909", "Caf\u00e9", "2"},
                 "\u041a\u0438\u043d\u043e - \u6771\u4eac\u4e8b\u5909"},
        CopyCase{"Artist", ArtistColumns(), {"1", "Beta Crew", "6"}, "Beta Crew"},
        CopyCase{"Album", AlbumColumns(), {"2", "Dawn Record - Alpha Band", "13"}, "Dawn Record - Alpha Band"},
        CopyCase{"RowShorterThanItsColumns", TrackColumns(28), {"1", "Alpha"}, "Alpha"},
        CopyCase{"NoColumns", {}, {"1", "Alpha"}, ""}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace spintallies
