// The two pop-up menus: the tray icon's and the window's. Both windows build
// them from these entries and route the choice by its command.
#pragma once

#include <array>

namespace spintallies {

// The numbers stay as they are: the Windows program's menu identifiers follow them.
enum class MenuCommand : int { Show, Preferences, About, Exit, YearInReview, Import, RecentPlays };
inline constexpr MenuCommand kLastMenuCommand = MenuCommand::RecentPlays;

struct MenuEntry {
    MenuCommand command;
    const char* caption;  // UTF-8
};

// The tray icon's right-click menu; "Show" is its default item (drawn bold).
// Importing, the year in review and the recent plays need not open the
// window first.
inline constexpr std::array<MenuEntry, 6> kTrayMenu{{{MenuCommand::Show, "Show"},
                                                     {MenuCommand::YearInReview, "Year in review\u2026"},
                                                     {MenuCommand::RecentPlays, "Recent plays\u2026"},
                                                     {MenuCommand::Import, "Import history\u2026"},
                                                     {MenuCommand::About, "About"},
                                                     {MenuCommand::Exit, "Exit"}}};
inline constexpr MenuCommand kTrayMenuDefault = MenuCommand::Show;

// The window's right-click menu. "Year in review…" writes the current year's
// report and opens it in the browser (ui/model/year_in_review.h); "Import
// history…" imports other services' exports (ui/model/import_window.h);
// "Recent plays…" lists the latest plays, to take one back
// (ui/model/recent_plays.h).
inline constexpr std::array<MenuEntry, 6> kWindowMenu{{{MenuCommand::Preferences, "Preferences"},
                                                       {MenuCommand::YearInReview, "Year in review\u2026"},
                                                       {MenuCommand::RecentPlays, "Recent plays\u2026"},
                                                       {MenuCommand::Import, "Import history\u2026"},
                                                       {MenuCommand::About, "About"},
                                                       {MenuCommand::Exit, "Exit"}}};

}  // namespace spintallies
