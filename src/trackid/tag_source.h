// Where the names of a play came from.
#pragma once

#include <string_view>

namespace spintallies {

// The numbers of the first three are the ones local programs and the command
// line's JSON have always shown; later sources follow them.
enum class TagSource {
    WindowTitle = 0,  // no tag: the player's window text, split into artist and title
    Id3v1 = 1,
    Id3v2 = 2,
    Vorbis = 3,  // Vorbis comments: FLAC, Ogg Vorbis, Opus
    Mp4 = 4,     // MP4/M4A metadata atoms
    Player = 5,  // the names the player reported (MPRIS xesam:artist, xesam:title, xesam:album)
    Ape = 6,     // APE tags (Monkey's Audio, WavPack, Musepack); read by TagLib only
    Asf = 7,     // Windows Media attributes; read by TagLib only
    OtherTags = 8,  // any other tag TagLib reads (WAV, AIFF, ...)
};

// The source's name as identify shows it: "window title", "id3v1", "id3v2",
// "vorbis", "mp4", "player", "ape", "asf", "tags".
std::string_view TagSourceName(TagSource source);

// Every source but the window text names the song from tags: such a play
// counts when only tagged songs are to be counted.
inline bool IsTagged(TagSource source) { return source != TagSource::WindowTitle; }

}  // namespace spintallies
