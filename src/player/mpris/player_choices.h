// Which MPRIS players count. Every player counts except web browsers (their
// video tabs are players too), unless the person chose otherwise on the
// Players page; the choices are kept in a small text file of the Linux
// program's own, one line per player:
//
//   count<TAB>mpv<TAB>mpv Media Player
//   skip<TAB>firefox<TAB>Mozilla Firefox
//
// A player is known by its key: its bus name without "org.mpris.MediaPlayer2."
// and without an instance part (".instance1234"), so the choice holds for the
// next run of the same program.
#pragma once

#include <string>
#include <vector>

namespace spintallies {

struct PlayerChoice {
    std::string key;        // "mpv", "firefox", "vlc"
    std::string shownName;  // the player's own name (Identity), UTF-8; may be ""
    bool counts = true;
};

struct PlayerChoices {
    std::vector<PlayerChoice> entries;  // in the order the Players page lists them
};

// "org.mpris.MediaPlayer2.firefox.instance_1_42" -> "firefox"; "" for a name
// outside the MPRIS namespace.
std::string PlayerKeyOfBusName(const std::string& busName);

// True for a web browser or a browser-integration bridge (Firefox, Chromium,
// Chrome, Brave, Vivaldi, Opera, Edge, plasma-browser-integration), judged
// from its key, its desktop entry and its own name.
bool IsWebBrowser(const std::string& key, const std::string& desktopEntry, const std::string& identity);

// The choice saved for `key`, else the default: web browsers do not count,
// every other player does.
bool PlayerCounts(const PlayerChoices& choices, const std::string& key, const std::string& desktopEntry,
                  const std::string& identity);

// The entry for `key`, or nullptr.
const PlayerChoice* FindPlayerChoice(const PlayerChoices& choices, const std::string& key);

// Reads the file's bytes. Lines that are not "count" or "skip", a tab and a
// key (letters, digits, "_" and "-", as in a bus name), and optionally a tab
// and a name, are passed over, as are keys seen before; it never fails.
PlayerChoices ParsePlayerChoices(const std::string& bytes);

// The file's bytes for `choices` (lines end in "\n"; tabs and line breaks in a
// name become spaces).
std::string FormatPlayerChoices(const PlayerChoices& choices);

}  // namespace spintallies
