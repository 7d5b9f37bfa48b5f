/*
 * Chooses the tag reader at compile time, so callers use one function in both builds, and gives
 * the fixed display name of a tag source.
 */
#include "trackid/file_tags.h"

#include "trackid/container_tags.h"

namespace spintallies {

std::string_view TagSourceName(TagSource source) {
    switch (source) {
    case TagSource::WindowTitle: return "window title";
    case TagSource::Id3v1: return "id3v1";
    case TagSource::Id3v2: return "id3v2";
    case TagSource::Vorbis: return "vorbis";
    case TagSource::Mp4: return "mp4";
    case TagSource::Player: return "player";
    case TagSource::Ape: return "ape";
    case TagSource::Asf: return "asf";
    case TagSource::OtherTags: return "tags";
    }
    // Reached only by a value outside the enum, since the switch covers all nine sources.
    return "window title";
}

FileTags ReadFileTags(const std::string& path) {
#ifdef SPINTALLIES_HAVE_TAGLIB
    return ReadFileTagsWithTagLib(path);
#else
    return ReadContainerTagsOfFile(path);
#endif
}

}  // namespace spintallies
