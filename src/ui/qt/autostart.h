// Start at login: the XDG autostart entry that starts spintallies (hidden, in
// the tray) when the user logs in, written and removed from the options.
#pragma once

#include <string>

namespace spintallies {

// The program's desktop id, also the name of its autostart entry.
inline constexpr const char* kDesktopId = "page.spintallies.SpinTallies";

// $XDG_CONFIG_HOME/autostart/page.spintallies.SpinTallies.desktop (normally under ~/.config).
std::string AutostartEntryPath();

// Where earlier versions wrote the entry, under the id they had:
// $XDG_CONFIG_HOME/autostart/org.example.spintallies.desktop.
std::string EarlierAutostartEntryPath();

// An entry written by an earlier version at `earlierPath` is moved to
// `entryPath` as it is (so the choice made then, off by Hidden=true too,
// stays); when an entry at `entryPath` exists already, the earlier one is
// removed, so the program is not started twice. True when an entry was
// moved. Nothing is thrown: an entry that cannot be moved stays and still
// starts the program.
bool MoveEarlierAutostartEntry(const std::string& earlierPath, const std::string& entryPath);

// One argument of a desktop entry's Exec key: quoted when it holds a space or
// another reserved character, with the escapes the format asks for.
std::string DesktopExecArgument(const std::string& argument);

// The entry's text for the program at `program` (an absolute path).
std::string AutostartEntry(const std::string& program);

// True when the entry exists and is not switched off (Hidden=true).
bool AutostartEnabled(const std::string& entryPath);

// Writes the entry (whole, replacing an older one) or removes it. Throws
// SpinTalliesError naming the file when that fails.
void SetAutostart(const std::string& entryPath, const std::string& program, bool on);

}  // namespace spintallies
