// Start at login: the XDG autostart entry that starts spintallies (hidden, in
// the tray) when the user logs in, written and removed from the options.
#pragma once

#include <string>

namespace spintallies {

// $XDG_CONFIG_HOME/autostart/org.example.spintallies.desktop (normally under ~/.config).
std::string AutostartEntryPath();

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
