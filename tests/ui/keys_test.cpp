/*
 * Checks the keyboard and mouse rules of the window: which key presses open the menu or a link,
 * where a menu opened from the keyboard appears, and how many times a run of mouse events opens a
 * link. Each rule has its own case table and parameterised test. The key and menu point checks are
 * single calls, while the link check feeds events in order into one state object.
 */
#include "ui/model/keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace spintallies {
namespace {

struct KeyCase {
    const char* name;
    // After the key come the flags for Shift, Ctrl and Alt, in that order.
    KeyPress press;
    bool opensMenu;
    bool opensLink;
};

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, OpenWhatTheyShould) {
    // Both questions are put to every press, so a key that opens the link is also shown not to
    // open the menu.
    EXPECT_EQ(OpensWindowMenu(GetParam().press), GetParam().opensMenu);
    EXPECT_EQ(OpensLink(GetParam().press), GetParam().opensLink);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, Keys,
    ::testing::Values(KeyCase{"ShiftF10", {Key::F10, true, false, false}, true, false},
                      KeyCase{"F10Alone", {Key::F10, false, false, false}, false, false},
                      KeyCase{"CtrlShiftF10", {Key::F10, true, true, false}, false, false},
                      KeyCase{"MenuKey", {Key::Menu, false, false, false}, true, false},
                      KeyCase{"ShiftMenuKey", {Key::Menu, true, false, false}, true, false},
                      KeyCase{"AltMenuKey", {Key::Menu, false, false, true}, false, false},
                      KeyCase{"Enter", {Key::Enter, false, false, false}, false, true},
                      KeyCase{"AltEnter", {Key::Enter, false, false, true}, false, false},
                      KeyCase{"Space", {Key::Space, false, false, false}, false, true},
                      KeyCase{"ShiftSpace", {Key::Space, true, false, false}, false, true},
                      KeyCase{"CtrlSpace", {Key::Space, false, true, false}, false, false},
                      KeyCase{"OtherKey", {Key::Other, true, false, false}, false, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

struct MenuPointCase {
    const char* name;
    std::optional<Place> row;
    Point point;
};

class MenuPoint : public ::testing::TestWithParam<MenuPointCase> {};

TEST_P(MenuPoint, BelowTheCurrentRowWhenItShows) {
    // The point is the row's lower edge at the left side of a list 464 wide and 260 high. A row at
    // 40 with height 13 gives 53, and one ending exactly at 260 still counts. A row starting at
    // 252 would end at 265, so the point falls back to the corner, as it does for a row above the
    // top or for no row.
    EXPECT_EQ(KeyboardMenuPoint(GetParam().row, 464, 260), GetParam().point);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MenuPoint,
    ::testing::Values(MenuPointCase{"NoCurrentRow", std::nullopt, {0, 0}},
                      MenuPointCase{"RowOnShow", Place{0, 40, 464, 13}, {0, 53}},
                      MenuPointCase{"LastRowOnShow", Place{0, 247, 464, 13}, {0, 260}},
                      MenuPointCase{"RowScrolledAbove", Place{0, -13, 464, 13}, {0, 0}},
                      MenuPointCase{"RowPartlyBelow", Place{0, 252, 464, 13}, {0, 0}},
                      MenuPointCase{"ListScrolledSideways", Place{-50, 40, 520, 13}, {0, 53}}),
    [](const ::testing::TestParamInfo<MenuPointCase>& info) { return info.param.name; });

struct ClickCase {
    const char* name;
    std::vector<LinkMouse> events;
    int opened;
};

class LinkClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(LinkClicks, OneClickOneOpening) {
    // One state object lives through the whole sequence, because whether a release opens the link
    // depends on the events before it.
    LinkClick click;
    int opened = 0;
    for (LinkMouse e : GetParam().events) opened += OnLinkMouse(click, e) ? 1 : 0;
    EXPECT_EQ(opened, GetParam().opened);
}

using L = LinkMouse;
// A release opens the link only after a plain press that is still pending. A double press cancels
// the pending one, so the triple click opens twice: at its first release and at its third, but not
// at the second.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LinkClicks,
    ::testing::Values(
        ClickCase{"Click", {L::Press, L::ReleaseOver}, 1},
        // Qt reports the second press of a double-click as a press and a double-click.
        ClickCase{"DoubleClickAsPressAndDoublePress",
                  {L::Press, L::ReleaseOver, L::Press, L::DoublePress, L::ReleaseOver}, 1},
        // Windows reports it as the double-click alone.
        ClickCase{"DoubleClickAsDoublePress", {L::Press, L::ReleaseOver, L::DoublePress, L::ReleaseOver}, 1},
        ClickCase{"TwoSeparateClicks", {L::Press, L::ReleaseOver, L::Press, L::ReleaseOver}, 2},
        ClickCase{"TripleClick",
                  {L::Press, L::ReleaseOver, L::DoublePress, L::ReleaseOver, L::Press, L::ReleaseOver}, 2},
        ClickCase{"ReleasedOffTheLink", {L::Press, L::ReleaseOff}, 0},
        ClickCase{"ReleaseWithoutPress", {L::ReleaseOver}, 0},
        ClickCase{"ReleasedOffThenOver", {L::Press, L::ReleaseOff, L::ReleaseOver}, 0}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

}  // namespace
}  // namespace spintallies
