/*
 * Builds the chart window's tips and title from fixed English text and the key names of keys.h. A
 * button is first mapped to its command, so the key in its tip is the one named for that command.
 */
#include "ui/model/chart_tips.h"

#include "ui/model/keys.h"

namespace spintallies {

namespace {

constexpr const char* kDash = " \xE2\x80\x94 ";  // " — "

// What Left, Right and Alt+Home do on a week's or month's chart.
std::string PagingTip(const std::string& unit) {
    return std::string(". ") + KeyNameOf(ChartCommand::Older) + " and " + KeyNameOf(ChartCommand::Newer) +
           ": earlier and later " + unit + "s; " + KeyNameOf(ChartCommand::Now) + ": back to this " + unit;
}

}  // namespace

std::string ChartButtonTip(ChartButton button) {
    const std::string key = KeyNameOf(CommandOfButton(button));
    switch (button) {
    // The brackets matter: kDash + key makes a std::string first, while two plain literals cannot
    // be added.
    case ChartButton::Tracks: return "Top tracks" + (kDash + key);
    case ChartButton::Artists: return "Top artists" + (kDash + key);
    case ChartButton::Albums: return "Top albums" + (kDash + key);
    case ChartButton::Week: return "This week" + (kDash + key) + PagingTip("week");
    case ChartButton::Month: return "This month" + (kDash + key) + PagingTip("month");
    case ChartButton::AllTime: return "All time" + (kDash + key);
    }
    // Reached only by a value outside the enum.
    return "";
}

std::string ColumnHeaderTip(ChartKind kind) {
    if (kind == ChartKind::Tracks) return "Click Artist or Album for the top artists or albums";
    return "Click Pos to go back to the top tracks";
}

std::string MainWindowTitle(const std::string& caption) {
    // With no caption the name stands alone, without a trailing dash.
    return caption.empty() ? std::string("SpinTallies") : "SpinTallies - " + caption;
}

}  // namespace spintallies
