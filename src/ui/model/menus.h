// The two pop-up menus: the tray icon's and the window's. Both windows build
// them from these entries and route the choice by its command. Captions are
// Windows-1252 text ("\x85" is the ellipsis).
#pragma once

#include <array>

namespace spintallies {

// The numbers stay as they are: the Windows program's menu identifiers follow them.
enum class MenuCommand : int { Show, Preferences, About, Exit, Import };
inline constexpr MenuCommand kLastMenuCommand = MenuCommand::Import;

struct MenuEntry {
    MenuCommand command;
    const char* caption;
};

// The tray icon's right-click menu; "Show" is its default item (drawn bold).
inline constexpr std::array<MenuEntry, 3> kTrayMenu{{
    {MenuCommand::Show, "Show"}, {MenuCommand::About, "About"}, {MenuCommand::Exit, "Exit"}}};
inline constexpr MenuCommand kTrayMenuDefault = MenuCommand::Show;

// The window's right-click menu.
inline constexpr std::array<MenuEntry, 4> kWindowMenu{{{MenuCommand::Preferences, "Preferences"},
                                                       {MenuCommand::Import, "Import history\x85"},
                                                       {MenuCommand::About, "About"},
                                                       {MenuCommand::Exit, "Exit"}}};

}  // namespace spintallies
