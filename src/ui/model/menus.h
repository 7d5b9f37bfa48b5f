// The two pop-up menus: the tray icon's and the window's. Both windows build
// them from these entries and route the choice by its command.
#pragma once

#include <array>

namespace spintallies {

enum class MenuCommand : int { Show, Preferences, About, Exit, YearInReview };
inline constexpr MenuCommand kLastMenuCommand = MenuCommand::YearInReview;

struct MenuEntry {
    MenuCommand command;
    const char* caption;  // UTF-8
};

// The tray icon's right-click menu; "Show" is its default item (drawn bold).
inline constexpr std::array<MenuEntry, 3> kTrayMenu{{
    {MenuCommand::Show, "Show"}, {MenuCommand::About, "About"}, {MenuCommand::Exit, "Exit"}}};
inline constexpr MenuCommand kTrayMenuDefault = MenuCommand::Show;

// The window's right-click menu. "Year in review…" writes the current year's
// report and opens it in the browser (ui/model/year_in_review.h).
inline constexpr std::array<MenuEntry, 4> kWindowMenu{{{MenuCommand::Preferences, "Preferences"},
                                                       {MenuCommand::YearInReview, "Year in review\u2026"},
                                                       {MenuCommand::About, "About"},
                                                       {MenuCommand::Exit, "Exit"}}};

}  // namespace spintallies
