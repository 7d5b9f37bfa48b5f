/*
 * Simulates playback without a timer: the position is worked out on demand as baseMs_ plus the
 * clock time since anchor_ while playing, and as baseMs_ alone otherwise. Follow catches up with
 * the clock, moving past songs that have ended, so controls such as Pause and queries such as
 * WindowText call it before they use the state.
 */
#include "support/scripted_player.h"

#include <string>
#include <utility>

#include "player/play_clock.h"
#include "player/winamp/winamp_title.h"

namespace spintallies::testing {

void SimClock::Advance(double delta) {
    seconds += delta;
    // Exactly 86400 becomes 0 on the next day; the loop lets one step cross several midnights.
    while (seconds >= 86400.0) {
        seconds -= 86400.0;
        ++today;
    }
}

void SimClock::Set(SerialDay day, double secondsSinceMidnight) {
    today = day;
    seconds = secondsSinceMidnight;
}

double ScriptedPlayer::Now() const { return PlayClockSeconds(clock_); }

double ScriptedPlayer::RawPositionMs() const {
    if (state_ == PlayState::Playing) return baseMs_ + (Now() - anchor_) * 1000.0;
    return baseMs_;
}

void ScriptedPlayer::StartAt(size_t entry, double positionMs) {
    ++playStarts;
    current_ = entry;
    state_ = PlayState::Playing;
    baseMs_ = positionMs;
    anchor_ = Now();
}

// Loops because one clock step can outlast several songs: with three songs of 100 s and 250 s
// gone, the second begins with 150 s on it and the third with 50 s. A lengthOverride applies to
// each song passed.
void ScriptedPlayer::Follow() {
    if (state_ != PlayState::Playing || songs_.empty()) return;
    for (;;) {
        const int32_t length = lengthOverride.value_or(songs_[current_].lengthSeconds);
        if (length <= 0) return;
        const double position = RawPositionMs();
        const double end = length * 1000.0;
        if (position < end) return;
        if (current_ + 1 >= songs_.size()) {
            // After the last song the player stops but current_ stays on it, so Play starts that
            // song again.
            state_ = PlayState::Stopped;
            baseMs_ = 0;
            return;
        }
        // The next song began when this one ended.
        const double over = position - end;
        ++playStarts;
        current_ += 1;
        baseMs_ = over;
        anchor_ = Now();
    }
}

void ScriptedPlayer::SetPlaylist(std::vector<ScriptedSong> songs) {
    songs_ = std::move(songs);
    current_ = 0;
    state_ = PlayState::Stopped;
    baseMs_ = 0;
}

void ScriptedPlayer::Play() {
    Follow();
    if (state_ == PlayState::Paused) {
        state_ = PlayState::Playing;
        anchor_ = Now();
    } else {
        StartAt(current_, 0);
    }
}

void ScriptedPlayer::Pause() {
    Follow();
    if (state_ != PlayState::Playing) return;
    // Must come before the state changes, since RawPositionMs adds the elapsed time only while
    // playing.
    baseMs_ = RawPositionMs();
    state_ = PlayState::Paused;
}

void ScriptedPlayer::Stop() {
    Follow();
    state_ = PlayState::Stopped;
    baseMs_ = 0;
}

void ScriptedPlayer::SeekTo(double positionMs) {
    Follow();
    // Compares with the position before the seek: from 3000 to 0 counts as a new play, from 400 to
    // 0 doesn't.
    if (positionMs < 500 && RawPositionMs() >= 500) ++playStarts;
    baseMs_ = positionMs;
    anchor_ = Now();
}

void ScriptedPlayer::Next() {
    Follow();
    StartAt(songs_.empty() ? 0 : (current_ + 1) % songs_.size(), 0);
}

// The entry must lie within the playlist, because Follow later indexes songs_ with it unchecked.
void ScriptedPlayer::JumpTo(size_t entry) { StartAt(entry, 0); }

void ScriptedPlayer::Restart() {
    Follow();
    StartAt(current_, 0);
}

void ScriptedPlayer::Quit() {
    Follow();
    running_ = false;
    state_ = PlayState::Stopped;
    baseMs_ = 0;
}

void ScriptedPlayer::Launch() { running_ = true; }

std::string ScriptedPlayer::WindowText() {
    if (!running_) return {};
    Follow();
    // An override is returned as it stands, without the paused suffix.
    if (windowTextOverride) return *windowTextOverride;
    std::string text = "Winamp 2.91";  // what Winamp shows with an empty playlist
    if (current_ < songs_.size()) {
        text = std::to_string(current_ + 1) + ". " + songs_[current_].name + " - Winamp";
    }
    if (state_ == PlayState::Paused) text += " [Paused]";
    return text;
}

double ScriptedPlayer::GetPlayPositionMs() {
    if (!running_) return 0;
    Follow();
    return positionOverride.value_or(RawPositionMs());
}

int32_t ScriptedPlayer::GetTrackLengthSeconds() {
    if (!running_) return 0;
    Follow();
    if (lengthOverride) return *lengthOverride;
    return current_ < songs_.size() ? songs_[current_].lengthSeconds : 0;
}

std::string ScriptedPlayer::GetCleanTitle() { return CleanWinampTitle(WindowText()); }

std::string ScriptedPlayer::GetCurrentFilePath() {
    ++filePathQueries;
    if (!running_) return {};
    Follow();
    return current_ < songs_.size() ? songs_[current_].filePath : std::string();
}

}  // namespace spintallies::testing
