// What the MPRIS link knows of one player, kept from what the player said
// (its first answer, then its PropertiesChanged and Seeked signals), and the
// rules that turn those reports into a play state, a position between reports
// and the moments a new play begins. Plain values in, no bus here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player/player_link.h"

namespace spintallies {

// The song a player names in its Metadata, already turned into the program's terms.
struct MprisTrack {
    std::string trackId;        // mpris:trackid, "" when the player sends none
    std::string title;          // "Artist - Title" (or title, or file name), 8-bit
    // xesam:artist (its first name), xesam:title and xesam:album, stored form,
    // trimmed; "" for what the player does not send.
    std::string artistName;
    std::string titleName;
    std::string albumName;
    std::string url;            // xesam:url as sent
    std::string filePath;       // the local file of the url, "" for none
    int32_t lengthSeconds = 0;  // mpris:length in whole seconds, 0 unknown
};

// What one message said about the Player interface; unset fields were not in it.
struct MprisReport {
    std::optional<std::string> status;  // PlaybackStatus
    std::optional<double> rate;         // Rate
    std::optional<double> positionUs;   // Position, microseconds
    std::optional<MprisTrack> track;    // Metadata
};

struct MprisPlayerState {
    std::string owner;               // the unique bus name: one player, whatever names it holds
    std::vector<std::string> names;  // its well-known names, sorted
    std::string identity;            // Identity, UTF-8
    std::string desktopEntry;        // DesktopEntry
    bool heard = false;              // it has answered or reported something
    PlayState state = PlayState::Stopped;
    MprisTrack track;
    double rate = 1.0;
    // The position as last reported (or worked out at a change of state),
    // in milliseconds, and the link's clock (seconds) at that moment.
    double positionMs = 0;
    double positionAt = 0;
    // The player has reported a position of 500 ms or more: its position
    // moves, so a report back under 500 ms is a jump back to the start.
    // Players that always say 0 never get here.
    bool positionMoves = false;
    // Bumped at every new play this player was seen to begin.
    uint64_t playStarts = 0;
};

// Applies a report received at `now` (seconds of a steady clock). A new play
// begins (playStarts goes up once, however many of these a report holds) when
// the track changes (its track id, or the whole Metadata when there is no
// id), when a stopped player plays again, or when a player whose position
// moves reports a position under 500 ms after being past it. The first report
// a player gives only sets what it says.
void ApplyMprisReport(MprisPlayerState& player, const MprisReport& report, double now);

// Applies a Seeked signal: a jump to under 500 ms (mpv's repeat even says
// less than 0) from past it begins a new play; a second signal for the same
// jump does not.
void ApplyMprisSeeked(MprisPlayerState& player, double positionUs, double now);

// The position now: while playing, the last one moved on by the time since
// and Rate; held within 0 and the song's length when it is known.
double MprisPositionMsAt(const MprisPlayerState& player, double now);

// The play state play detection sees: a player that plays but has not yet
// said what (mpv right after it opens a file) counts as stopped.
PlayState MprisShownState(const MprisPlayerState& player);

}  // namespace spintallies
