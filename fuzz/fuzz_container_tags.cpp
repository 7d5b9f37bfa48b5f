// Our own readers of FLAC, Ogg and MP4 tags, on any bytes: the whole input as
// a file, and as a bare Vorbis comment block.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "trackid/container_tags.h"

using namespace spintallies;

namespace {

void Check(const FileTags& tags, size_t size) {
    const bool none = tags.source == TagSource::WindowTitle;
    fuzz::Require(none || tags.source == TagSource::Vorbis || tags.source == TagSource::Mp4,
                  "a Vorbis comment, MP4 atoms or nothing");
    if (none) fuzz::Require(!HasNames(tags), "no names without tags");
    // Ogg packets are put together from pages, so their names cannot be longer
    // than the input either; an MP4 text in UTF-16 at most doubles in UTF-8.
    const size_t most = 2 * size + 4;
    fuzz::Require(tags.Artist.size() <= most && tags.Title.size() <= most && tags.Album.size() <= most,
                  "names no longer than the input");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    Check(ReadContainerTagsFromBytes(input), size);
    const FileTags comment = ParseVorbisComment(input);
    fuzz::Require(comment.source == TagSource::Vorbis || comment.source == TagSource::WindowTitle,
                  "a comment block is a Vorbis comment");
    Check(comment, size);
    return 0;
}
