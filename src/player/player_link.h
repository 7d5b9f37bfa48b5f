// What play detection and track identification ask of the music player.
// One implementation talks to Winamp's window; tests drive a scripted one.
#pragma once

#include <cstdint>
#include <string>

namespace spintallies {

enum PlayState : int32_t { kStopped = 0, kPlaying = 1, kPaused = 3 };

struct PlayerLink {
    virtual ~PlayerLink() = default;
    // Looks for the player again; true when it runs. Later queries go to what was found.
    virtual bool IsPlayerRunning() = 0;
    // 1 playing, 0 stopped (also when no player runs), any other value paused.
    virtual int32_t GetPlayState() = 0;
    // Position within the song in milliseconds.
    virtual double GetPlayPositionMs() = 0;
    // Length of the song in seconds, 0 when unknown.
    virtual int32_t GetTrackLengthSeconds() = 0;
    // The player's window text without "- Winamp" and " [Paused]" (8-bit text).
    virtual std::string GetCleanTitle() = 0;
    // Full path of the file playing now, "" when it cannot be told.
    virtual std::string GetCurrentFilePath() = 0;
};

}  // namespace spintallies
