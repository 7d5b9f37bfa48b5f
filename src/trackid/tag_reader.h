// Reading the names out of an audio file's ID3 tags: an ID3v2 tag at the start
// of the file and an ID3v1 tag in its last 128 bytes. Never writes the file,
// never throws; a file that cannot be read simply has no tags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace spintallies {

inline constexpr size_t kId3v1FieldSize = 30;

struct TagRead {
    // ID3v1 fields, all 30 bytes as stored; 30 spaces when there is no ID3v1 tag.
    std::string V1Title = std::string(kId3v1FieldSize, ' ');
    std::string V1Artist = std::string(kId3v1FieldSize, ' ');
    std::string V1Album = std::string(kId3v1FieldSize, ' ');
    // Major version byte of the ID3v2 header; meaningful only when V2Body is not empty.
    uint8_t V2Version = 0;
    // Flags byte of the ID3v2 header (used for major version 4 only).
    uint8_t V2Flags = 0;
    // The ID3v2 tag body: the bytes after the 10-byte header that the file holds.
    std::string V2Body;
    // The names ParseId3v2Frames finds in V2Body (empty when not found).
    std::string V2Title;
    std::string V2Album;
    std::string V2Artist;
};

struct Id3v2Names {
    std::string Title;
    std::string Album;
    std::string Artist;
};

// Reads the tags of the file at `path` ("" or an unreadable file: no tags).
TagRead ReadTags(const std::string& path);

// The same for a file's whole content already in memory.
TagRead ReadTagsFromBytes(std::string_view file);

// Title, album and artist from an ID3v2 body of major version 2, 3 or 4; three
// empty texts for any other version. `headerFlags` is the tag header's flags
// byte (only major version 4 looks at it).
Id3v2Names ParseId3v2Frames(std::string_view body, uint8_t version, uint8_t headerFlags = 0);

}  // namespace spintallies
