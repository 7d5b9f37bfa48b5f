/*
 * Maps key presses to chart commands, menu and link actions, and follows the mouse over a link.
 * Chart keys sit in one table that is read both ways: from press to command, and from command to
 * the name shown in tips. The only state that lasts between calls is the caller's LinkClick, which
 * has to be passed for all events of the same link.
 */
#include "ui/model/keys.h"

#include <array>

namespace spintallies {

namespace {

struct ChartKey {
    Key key;
    bool ctrl;
    bool alt;
    ChartCommand command;
    const char* name;  // the first of a command's keys names it in tips
};

// Order matters: KeyNameOf returns the first row of a command, so Older is named "Left" and not
// "Alt+Left". Ctrl and Alt must match a row exactly, so Ctrl+Left finds nothing.
constexpr std::array<ChartKey, 11> kChartKeys{{
    {Key::Digit1, true, false, ChartCommand::Tracks, "Ctrl+1"},
    {Key::Digit2, true, false, ChartCommand::Artists, "Ctrl+2"},
    {Key::Digit3, true, false, ChartCommand::Albums, "Ctrl+3"},
    {Key::Digit4, true, false, ChartCommand::Week, "Ctrl+4"},
    {Key::Digit5, true, false, ChartCommand::Month, "Ctrl+5"},
    {Key::Digit6, true, false, ChartCommand::AllTime, "Ctrl+6"},
    {Key::Left, false, false, ChartCommand::Older, "Left"},
    {Key::Left, false, true, ChartCommand::Older, "Alt+Left"},
    {Key::Right, false, false, ChartCommand::Newer, "Right"},
    {Key::Right, false, true, ChartCommand::Newer, "Alt+Right"},
    {Key::Home, false, true, ChartCommand::Now, "Alt+Home"},
}};

}  // namespace

std::optional<ChartCommand> ChartCommandOf(const KeyPress& press) {
    if (press.shift) return std::nullopt;
    for (const ChartKey& k : kChartKeys) {
        if (k.key == press.key && k.ctrl == press.ctrl && k.alt == press.alt) return k.command;
    }
    return std::nullopt;
}

const char* KeyNameOf(ChartCommand command) {
    for (const ChartKey& k : kChartKeys) {
        if (k.command == command) return k.name;
    }
    return "";
}

bool OpensWindowMenu(const KeyPress& press) {
    if (press.ctrl || press.alt) return false;
    return press.key == Key::Menu || (press.key == Key::F10 && press.shift);
}

bool OpensLink(const KeyPress& press) {
    if (press.ctrl || press.alt) return false;
    return press.key == Key::Enter || press.key == Key::Space;
}

Point KeyboardMenuPoint(const std::optional<Place>& currentRow, int32_t listWidth, int32_t listHeight) {
    if (!currentRow) return {};
    const Place& r = *currentRow;
    const int32_t below = r.y + r.height;
    // In a list 100 high, a row at y 90 with height 20 ends at 110, so the menu falls back to 0,0.
    // A row scrolled to x -30 still counts as whole, and its menu opens at x 0.
    if (r.y < 0 || below > listHeight || r.x >= listWidth) return {};
    return {r.x > 0 ? r.x : 0, below};
}

bool OnLinkMouse(LinkClick& click, LinkMouse event) {
    switch (event) {
    case LinkMouse::Press:
        click.armed = true;
        return false;
    case LinkMouse::DoublePress:
        // Disarming here makes the release that follows the second press open nothing.
        click.armed = false;
        return false;
    case LinkMouse::ReleaseOver: {
        // The flag is read before it is cleared, so one press can open the link once at most.
        const bool opens = click.armed;
        click.armed = false;
        return opens;
    }
    case LinkMouse::ReleaseOff:
        click.armed = false;
        return false;
    }
    return false;
}

}  // namespace spintallies
