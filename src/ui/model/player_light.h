// The player light of the main window: what it reads and what its tip says.
#pragma once

#include <string>

namespace spintallies {

// The players a program counts: the Windows program Winamp's, the Linux
// program those of any MPRIS player.
enum class PlayerHost { Winamp, Mpris };

// The light's label, drawn into the skin pictures: "WINAMP" or "PLAYER".
constexpr const char* PlayerLightLabel(PlayerHost host) { return host == PlayerHost::Winamp ? "WINAMP" : "PLAYER"; }

// The light's tip. Winamp: "Winamp is running: its plays are counted" or
// "Winamp is not running: nothing is counted". Any player: "Player: mpv (its
// plays are counted)" or "No player is connected: start mpv, VLC or another
// MPRIS player". `identity` is the name the player gives itself (UTF-8).
std::string PlayerLightTip(PlayerHost host, bool present, const std::string& identity);

}  // namespace spintallies
