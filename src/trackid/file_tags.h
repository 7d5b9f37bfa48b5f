// The names in the tags of audio files other than ID3: Vorbis comments (FLAC,
// Ogg Vorbis, Opus) and MP4 metadata atoms. The Linux build reads them, and
// whatever other tags it knows, with TagLib; the Windows build, which has no
// TagLib, with the small readers of container_tags.h. Never throws; a file
// that cannot be read has no tags.
#pragma once

#include <string>

#include "trackid/tag_source.h"

namespace spintallies {

// Artist, title and album in UTF-8 as the file holds them: the first value of
// a field given several times, spaces trimmed at both ends.
struct FileTags {
    TagSource source = TagSource::WindowTitle;  // WindowTitle: no such tag found
    std::string Artist;
    std::string Title;
    std::string Album;
};

inline bool HasNames(const FileTags& tags) {
    return !tags.Artist.empty() || !tags.Title.empty() || !tags.Album.empty();
}

// The file's tags as this build reads them (TagLib where the build has it).
// ID3 tags are not looked at here (tag_reader.h reads them): an MPEG file
// gives no tags.
FileTags ReadFileTags(const std::string& path);

#ifdef SPINTALLIES_HAVE_TAGLIB
// The same with TagLib, in the builds that have it.
FileTags ReadFileTagsWithTagLib(const std::string& path);
#endif

}  // namespace spintallies
