#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trackid/file_tags.h"
#include "trackid/tag_reader.h"
#include "trackid/tag_source.h"

namespace spintallies {

// The names of a song, as the tags or the window text give them.
struct TrackNames {
    std::string Artist;
    std::string Title;
    std::string Album;
};

struct ResolvedTrack {
    TrackNames names;
    TagSource source = TagSource::WindowTitle;
};

// The song playing now, named by the first of these that names it: the ID3v2
// tag of the file at `filePath`; its other tags (Vorbis comments, MP4 atoms,
// file_tags.h); its ID3v1 tag; the names the player reported (`playerNames`,
// stored form, counted only with both an artist and a title); the player's
// cleaned window text. `filePath` "" or an unreadable file has no tags.
ResolvedTrack ResolveCurrentTrack(const std::string& cleanTitle, const std::string& filePath,
                                  bool hasListNumber, const TrackNames& playerNames = {});

// The choice itself, from tags already read and the cleaned window title.
// An ID3v2 tag that yields no name at all does not count as a tag.
// hasListNumber: the title starts with a list number to cut (Winamp's does).
ResolvedTrack ResolveTrackFrom(const TagRead& tags, const std::string& cleanTitle, bool hasListNumber = true,
                               const FileTags& fileTags = {}, const TrackNames& playerNames = {});

// The text without the NUL characters at its end.
std::string StripTrailingNuls(std::string_view text);

// The text without its list-number prefix: everything after the first "." and
// the one character after it; the text unchanged when it has no ".".
std::string StripPlaylistNumber(std::string_view text);

// Sets Artist and Title from "artist - title" (the last " - " wins; failing
// that, the last "-"). A text with no separator leaves both as they were.
void SplitArtistTitle(std::string_view text, TrackNames& names);

// True for an optional sign, then digits with at most one decimal point and at
// least one digit, spaces at both ends allowed.
bool IsNumberText(std::string_view text);

// The window-title artist rule: a two-character number prefix ("07", "1 ")
// not followed by a digit is cut, with a following "X " cut too; the rest is
// trimmed. Any other artist is returned unchanged.
std::string ApplyTrackNumberPrefixRule(std::string_view artist);

}  // namespace spintallies
