// A music player for tests, driven by a script: a playlist of songs, play,
// pause, stop, seek, next and restart, and a position that runs with a
// simulated clock. It answers like Winamp: a window text "N. Song - Winamp"
// (with " [Paused]" while paused), cleaned as the Winamp link cleans it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "player/player_link.h"

namespace spintallies::testing {

// A clock that moves only when told, across midnight into the next day; its
// zone is UTC.
struct SimClock : Clock {
    SerialDay today = 46004;  // 13 December 2025
    double seconds = 12 * 3600.0;

    SerialDay Today() const override { return today; }
    double SecondsSinceMidnight() const override { return seconds; }
    int64_t UnixSeconds() const override { return UnixSecondsAsUtc(today, seconds); }
    // Moves the clock on by `delta` seconds (not negative).
    void Advance(double delta);
    // Sets the date and the time of day.
    void Set(SerialDay day, double secondsSinceMidnight);
};

struct ScriptedSong {
    std::string name;           // "Artist - Title", as Winamp shows it after the list number
    int32_t lengthSeconds = 0;  // as the player reports it; 0 or less: unknown, never ends
    std::string filePath;       // the current file path while this song is current
};

class ScriptedPlayer : public PlayerLink {
public:
    explicit ScriptedPlayer(const Clock& clock) : clock_(clock) {}

    // The playlist; the current entry becomes the first, stopped.
    void SetPlaylist(std::vector<ScriptedSong> songs);
    // Play: from stop the current song starts at 0; from pause it resumes;
    // while playing it starts the song again at 0 (as Winamp's Play button).
    void Play();
    void Pause();   // holds the position; no effect unless playing
    void Stop();    // position back to 0
    void SeekTo(double positionMs);
    void Next();                // the next entry (the first after the last) from 0, playing
    void JumpTo(size_t entry);  // that entry from 0, playing
    void Restart();             // the current song from 0, playing
    // The player program ends or starts again (stopped, same playlist).
    void Quit();
    void Launch();

    // Fixed answers that override the playlist's, for odd players.
    std::optional<std::string> windowTextOverride;
    std::optional<int32_t> lengthOverride;
    std::optional<double> positionOverride;  // a position that never moves
    // Counts its own new plays, as the MPRIS link does: a song begun (play
    // from stop, next, a jump, a restart, the next song after one ends) or a
    // seek back under 500 ms from past it. Off: it answers as Winamp does.
    bool countsPlayStarts = false;
    uint64_t playStarts = 0;

    bool Running() const { return running_; }
    PlayState State() { Follow(); return running_ ? state_ : PlayState::Stopped; }
    size_t CurrentEntry() { Follow(); return current_; }
    // Winamp's whole window text now ("" when not running).
    std::string WindowText();
    // How often the current file was asked for (once per identification).
    int filePathQueries = 0;

    bool IsPlayerRunning() override { return running_; }
    PlayState GetPlayState() override { return State(); }
    double GetPlayPositionMs() override;
    int32_t GetTrackLengthSeconds() override;
    std::string GetCleanTitle() override;
    std::string GetCurrentFilePath() override;
    bool CountsPlayStarts() override { return countsPlayStarts; }
    uint64_t PlayStarts() override { return playStarts; }

private:
    double Now() const;
    // Moves on to the next songs when the current one has played to its end,
    // or stops after the last one.
    void Follow();
    double RawPositionMs() const;
    void StartAt(size_t entry, double positionMs);

    const Clock& clock_;
    std::vector<ScriptedSong> songs_;
    size_t current_ = 0;
    bool running_ = true;
    PlayState state_ = PlayState::Stopped;
    double baseMs_ = 0;     // position at anchor_
    double anchor_ = 0;     // play-clock second at which baseMs_ held
};

}  // namespace spintallies::testing
