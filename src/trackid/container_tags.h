// Our own readers of the tags of FLAC, Ogg (Vorbis and Opus) and MP4 files, for
// the build that has no TagLib. Each reads only the parts of the file that
// lead to the tags, and refuses nothing loudly: a damaged or unknown file
// simply has no tags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trackid/file_tags.h"

namespace spintallies {

// A file read piece by piece.
struct ByteSource {
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Up to `count` bytes from `offset` into `out`; false when fewer could be read.
    virtual bool ReadAt(uint64_t offset, size_t count, std::string& out) = 0;
};

// The largest comment block or metadata text looked at (cover art can make a
// block big; the names are never that long).
inline constexpr uint64_t kMaxTagBlock = 64u << 20;

// The names of a Vorbis comment block (vendor, then "KEY=value" fields);
// keys are matched without regard to letter case.
FileTags ParseVorbisComment(std::string_view block);

// FLAC (its "fLaC" mark at `start`), Ogg Vorbis / Opus ("OggS" there) or MP4
// ("ftyp" box there); `start` is past any ID3v2 tag in front of the file.
FileTags ReadContainerTags(ByteSource& file, uint64_t start = 0);

FileTags ReadContainerTagsFromBytes(std::string_view bytes, uint64_t start = 0);

FileTags ReadContainerTagsOfFile(const std::string& path);

}  // namespace spintallies
