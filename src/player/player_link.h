// What play detection and track identification ask of the music player.
// The Winamp link (player/winamp) talks to Winamp's window; other links follow
// other players; tests drive a scripted one. Operations that only Winamp has
// (its playlist file, its registered program) live on the Winamp link itself.
// No operation throws: a player that is gone gives empty or zero answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace spintallies {

// What the player is doing. Each link turns its player's own answer into
// this at its edge (Winamp's numbers, MPRIS's status names).
enum class PlayState { Stopped, Playing, Paused };

// The names a player itself reports for the song playing (MPRIS players read
// every format with their own tag library), in the stored form of names;
// "" for what it does not tell.
struct PlayerNames {
    std::string Artist;
    std::string Title;
    std::string Album;
};

struct PlayerLink {
    virtual ~PlayerLink() = default;
    // Looks for the player again; true when it runs. Later queries go to what was found.
    virtual bool IsPlayerRunning() = 0;
    // Playing, paused or stopped; stopped also when no player runs.
    virtual PlayState GetPlayState() = 0;
    // Position within the song in milliseconds.
    virtual double GetPlayPositionMs() = 0;
    // Length of the song in seconds, 0 (or negative) when unknown.
    virtual int32_t GetTrackLengthSeconds() = 0;
    // The text that names the song playing, in the stored form of names
    // (core/name_storage.h): for Winamp its
    // window text without "- Winamp" and " [Paused]" (see CleanWinampTitle), for
    // other players "Artist - Title". A change of it means another song.
    virtual std::string GetCleanTitle() = 0;
    // Full path of the file playing now, "" when it cannot be told.
    virtual std::string GetCurrentFilePath() = 0;
    // The player's own names of the song playing. Winamp tells none.
    virtual PlayerNames GetPlayerNames() { return {}; }
    // The name the player followed now gives itself (MPRIS Identity: "mpv",
    // "VLC media player"), UTF-8; "" when there is none or it tells none.
    virtual std::string GetPlayerIdentity() { return ""; }
    // True when GetCleanTitle starts with the player's list number ("12. "),
    // as Winamp's window text does; the window-title fallback then cuts it.
    // Links whose text has no list number answer false, so a "." of their own
    // ("Mr. Big", "song.mp3") is kept.
    virtual bool TitleHasListNumber() { return true; }
    // How a new play shows. Winamp tells nothing of the kind: play detection
    // takes a position under 500 ms as a song that has just begun (the
    // default, false). A link that sees plays begin for itself (a new track,
    // a jump back to the start) answers true and counts them in PlayStarts;
    // play detection then begins a new play whenever that count moves, and
    // the position is not looked at (some players report none, or always 0).
    virtual bool CountsPlayStarts() { return false; }
    virtual uint64_t PlayStarts() { return 0; }
    // A link that hears of every change of the player (instead of asking it
    // at every tick) calls `wake` after each one and answers true; the timer
    // may then rest while a tick has nothing to wait for (TickResult::CanRest).
    // Winamp's link cannot: it answers false and the timer never rests.
    virtual bool OnChange(std::function<void()> wake) {
        (void)wake;
        return false;
    }
};

}  // namespace spintallies
