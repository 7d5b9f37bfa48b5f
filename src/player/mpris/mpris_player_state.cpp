/*
 * Turns what one player reports into stored state, a position that can be read at a later time,
 * and a count of new plays. A report is applied in a fixed order: track, status, rate, position.
 * The position is stored as a value with its moment, so whatever changes how it runs must first
 * settle it at the present moment. Both apply functions compare against the position as it stood
 * before they changed anything.
 */
#include "player/mpris/mpris_player_state.h"

#include <algorithm>

#include "player/mpris/mpris_text.h"

namespace spintallies {

namespace {

constexpr double kStartMs = 500;

// What tells two songs apart: the track id, or everything the Metadata named.
std::string TrackKey(const MprisTrack& t) {
    // The prefixes keep an id from ever equalling a key built from the metadata.
    if (!t.trackId.empty()) return "id:" + t.trackId;
    return "meta:" + t.title + '\n' + t.url + '\n' + std::to_string(t.lengthSeconds);
}

void SetPosition(MprisPlayerState& p, double ms, double now) {
    p.positionMs = ms;
    p.positionAt = now;
}

}  // namespace

double MprisPositionMsAt(const MprisPlayerState& p, double now) {
    double ms = p.positionMs;
    if (p.state == PlayState::Playing) ms += std::max(0.0, now - p.positionAt) * 1000.0 * p.rate;
    if (p.track.lengthSeconds > 0) ms = std::min(ms, p.track.lengthSeconds * 1000.0);
    return std::max(0.0, ms);
}

PlayState MprisShownState(const MprisPlayerState& p) {
    if (p.state == PlayState::Playing && p.track.title.empty()) return PlayState::Stopped;
    return p.state;
}

void ApplyMprisReport(MprisPlayerState& p, const MprisReport& r, double now) {
    const bool first = !p.heard;
    const double before = MprisPositionMsAt(p, now);
    bool begins = false;
    if (r.track) {
        if (!first && TrackKey(*r.track) != TrackKey(p.track)) {
            begins = true;
            SetPosition(p, 0, now);  // a new song starts at its beginning
        }
        p.track = *r.track;
    }
    if (r.status) {
        const PlayState state = PlayStateFromStatus(*r.status);
        if (state != p.state) {
            // Hold the position where it got to, then let it run (or not) from here.
            SetPosition(p, begins ? 0 : before, now);
            if (state == PlayState::Stopped) SetPosition(p, 0, now);
            if (!first && p.state == PlayState::Stopped && state == PlayState::Playing) begins = true;
            p.state = state;
        }
    }
    if (r.rate) {
        // Settles the time played so far at the old rate. Without this, 10 s played at rate 1
        // would read as 20 s once the rate became 2.
        SetPosition(p, MprisPositionMsAt(p, now), now);
        p.rate = *r.rate > 0 ? *r.rate : 1.0;
    }
    if (r.positionUs) {
        const double ms = *r.positionUs / 1000.0;
        // Needs positionMoves because the earlier position may be estimated: a player that always
        // says 0 reads as 3000 ms after 3 s of play, and its next 0 is no restart.
        if (!first && p.positionMoves && ms < kStartMs && before >= kStartMs && !begins) begins = true;
        if (ms >= kStartMs) p.positionMoves = true;
        SetPosition(p, std::max(0.0, ms), now);
    }
    p.heard = true;
    if (begins) ++p.playStarts;
}

void ApplyMprisSeeked(MprisPlayerState& p, double positionUs, double now) {
    const double before = MprisPositionMsAt(p, now);
    const double ms = positionUs / 1000.0;
    // The position stored below is what stops a repeated signal from counting: the next one finds
    // a position near 0, not past 500 ms.
    if (p.heard && ms < kStartMs && before >= kStartMs) ++p.playStarts;
    SetPosition(p, std::max(0.0, ms), now);
}

}  // namespace spintallies
