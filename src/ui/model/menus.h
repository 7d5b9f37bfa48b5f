// The two pop-up menus: the tray icon's and the window's. Both windows build
// them from these entries and route the choice by its command.
#pragma once

#include <array>

namespace spintallies {

enum class MenuCommand : int { Show, Preferences, About, Exit };

struct MenuEntry {
    MenuCommand command;
    const char* caption;
};

// The tray icon's right-click menu; "Show" is its default item (drawn bold).
inline constexpr std::array<MenuEntry, 3> kTrayMenu{{
    {MenuCommand::Show, "Show"}, {MenuCommand::About, "About"}, {MenuCommand::Exit, "Exit"}}};
inline constexpr MenuCommand kTrayMenuDefault = MenuCommand::Show;

// The window's right-click menu.
inline constexpr std::array<MenuEntry, 3> kWindowMenu{{
    {MenuCommand::Preferences, "Preferences"}, {MenuCommand::About, "About"}, {MenuCommand::Exit, "Exit"}}};

}  // namespace spintallies
