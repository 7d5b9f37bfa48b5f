/*
 * Picks the tip by host first, so `identity` matters only for a connected MPRIS player; an empty
 * one reads "Player: a media player (its plays are counted)".
 */
#include "ui/model/player_light.h"

namespace spintallies {

std::string PlayerLightTip(PlayerHost host, bool present, const std::string& identity) {
    if (host == PlayerHost::Winamp) {
        return present ? "Winamp is running: its plays are counted" : "Winamp is not running: nothing is counted";
    }
    if (!present) return "No player is connected: start mpv, VLC or another MPRIS player";
    return "Player: " + (identity.empty() ? std::string("a media player") : identity) + " (its plays are counted)";
}

}  // namespace spintallies
