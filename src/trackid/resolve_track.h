#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/app_state.h"
#include "player/player_link.h"
#include "trackid/now_playing.h"
#include "trackid/tag_reader.h"

namespace spintallies {

// Fills state.nowPlaying and state.TagSource for the song playing now: ID3v2
// tags first, then ID3v1, then the player's window title.
void ResolveCurrentTrack(AppState& state, PlayerLink& player);

// The choice itself, from tags already read and the cleaned window title.
// An ID3v2 tag that yields no name at all does not count as a tag.
// hasListNumber: the title starts with a list number to cut (Winamp's does).
void ResolveTrackFrom(const TagRead& tags, const std::string& cleanTitle, NowPlaying& nowPlaying,
                      int32_t& tagSource, bool hasListNumber = true);

// The text without the NUL characters at its end.
std::string StripTrailingNuls(std::string_view text);

// The text without its list-number prefix: everything after the first "." and
// the one character after it; the text unchanged when it has no ".".
std::string StripPlaylistNumber(std::string_view text);

// Sets Artist and Title from "artist - title" (the last " - " wins; failing
// that, the last "-"). A text with no separator leaves both as they were.
void SplitArtistTitle(std::string_view text, NowPlaying& nowPlaying);

// True for an optional sign, then digits with at most one decimal point and at
// least one digit, spaces at both ends allowed.
bool IsNumberText(std::string_view text);

// The window-title artist rule: a two-character number prefix ("07", "1 ")
// not followed by a digit is cut, with a following "X " cut too; the rest is
// trimmed. Any other artist is returned unchanged.
std::string ApplyTrackNumberPrefixRule(std::string_view artist);

}  // namespace spintallies
