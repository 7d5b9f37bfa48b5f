// Tag files put together byte by byte for the tests.
#pragma once

#include <cstdint>
#include <string>

namespace spintallies::testing {

// Four synchsafe size bytes (7 bits each).
inline std::string SynchsafeBytes(uint32_t n) {
    return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
            static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
}

// An ID3v2 header of the given major version and flags, then the body. The
// first byte is 'I' unless another is given.
inline std::string Id3v2Tag(uint8_t version, const std::string& body, uint8_t flags = 0, char first = 'I') {
    std::string out{first, 'D', '3', static_cast<char>(version), '\0', static_cast<char>(flags)};
    return out + SynchsafeBytes(static_cast<uint32_t>(body.size())) + body;
}

// A version 3 frame: 4-byte identifier, 4-byte plain big-endian size, two flags bytes.
inline std::string FrameV3(const std::string& id, const std::string& payload, uint8_t flags2 = 0) {
    uint32_t n = static_cast<uint32_t>(payload.size());
    std::string out = id;
    out += {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
            static_cast<char>(n), '\0', static_cast<char>(flags2)};
    return out + payload;
}

// A version 2 frame: 3-byte identifier, 3-byte size.
inline std::string FrameV2(const std::string& id, const std::string& payload) {
    uint32_t n = static_cast<uint32_t>(payload.size());
    return id + std::string{static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)} +
           payload;
}

// A version 4 frame: synchsafe size, two flags bytes.
inline std::string FrameV4(const std::string& id, const std::string& payload, uint8_t flags2 = 0) {
    return id + SynchsafeBytes(static_cast<uint32_t>(payload.size())) + std::string{'\0', static_cast<char>(flags2)} +
           payload;
}

// Text payloads: the encoding byte, then the text.
inline std::string Latin1(const std::string& text) { return std::string(1, '\0') + text; }

// UTF-16 with a byte-order mark; `text` holds code units below 0x100 or is given as
// raw units through Utf16Units.
inline std::string Utf16Units(const std::u16string& units, bool bigEndian) {
    std::string out;
    for (char16_t u : units) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}
inline std::string Utf16Bom(const std::u16string& text, bool bigEndian = false) {
    return std::string(1, '\x01') + (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Utf16Units(text, bigEndian);
}

// An ID3v1 tag: "TAG" (or another marker), three 30-byte fields padded with
// NULs, then year, comment and genre.
inline std::string Id3v1Tag(const std::string& title, const std::string& artist, const std::string& album,
                            const std::string& marker = "TAG") {
    auto field = [](std::string s) {
        s.resize(30, '\0');
        return s;
    };
    std::string out = marker + field(title) + field(artist) + field(album) + "1999" + field("") +
                      std::string(1, '\x0C');
    return out;
}

}  // namespace spintallies::testing
