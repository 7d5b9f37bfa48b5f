// FLAC, Ogg and MP4 files laid out byte by byte from their published
// descriptions, as much of them as the tag readers look at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace spintallies::testing {

inline std::string Le32Bytes(uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

inline std::string Be32Bytes(uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

// A Vorbis comment block: vendor string, field count, "KEY=value" fields.
inline std::string VorbisComment(const std::vector<std::string>& fields, const std::string& vendor = "test") {
    std::string out = Le32Bytes(static_cast<uint32_t>(vendor.size())) + vendor +
                      Le32Bytes(static_cast<uint32_t>(fields.size()));
    for (const std::string& f : fields) out += Le32Bytes(static_cast<uint32_t>(f.size())) + f;
    return out;
}

// A FLAC metadata block header: last-block flag, type, 24-bit length.
inline std::string FlacBlock(int type, const std::string& body, bool last) {
    const uint32_t n = static_cast<uint32_t>(body.size());
    return std::string{static_cast<char>((last ? 0x80 : 0) | type), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 8), static_cast<char>(n)} +
           body;
}

// "fLaC", a stream-info block, a padding block, then the comment block last.
inline std::string FlacFile(const std::string& comment) {
    return "fLaC" + FlacBlock(0, std::string(34, '\0'), false) + FlacBlock(1, std::string(16, '\0'), false) +
           FlacBlock(4, comment, true) + std::string(64, '\x55');
}

// Ogg pages of one stream carrying `packets`, each page holding at most
// `segmentsPerPage` lacing values, so that a long packet runs over pages.
inline std::string OggStream(const std::vector<std::string>& packets, uint32_t serial = 7,
                             size_t segmentsPerPage = 255) {
    std::vector<uint8_t> lacing;
    std::string data;
    for (const std::string& p : packets) {
        size_t n = p.size();
        while (n >= 255) {
            lacing.push_back(255);
            n -= 255;
        }
        lacing.push_back(static_cast<uint8_t>(n));
        data += p;
    }
    std::string out;
    size_t at = 0, dataAt = 0;
    uint32_t sequence = 0;
    while (at < lacing.size()) {
        const size_t count = std::min(segmentsPerPage, lacing.size() - at);
        std::string page = std::string("OggS") + '\0' + (sequence == 0 ? '\x02' : '\0') + std::string(8, '\0') +
                           Le32Bytes(serial) + Le32Bytes(sequence) + Le32Bytes(0) + static_cast<char>(count);
        size_t bytes = 0;
        for (size_t k = 0; k < count; ++k) {
            page += static_cast<char>(lacing[at + k]);
            bytes += lacing[at + k];
        }
        page += data.substr(dataAt, bytes);
        out += page;
        at += count;
        dataAt += bytes;
        ++sequence;
    }
    return out;
}

// An MP4 box: 32-bit size, type, content.
inline std::string Mp4Box(const std::string& type, const std::string& content) {
    return Be32Bytes(static_cast<uint32_t>(8 + content.size())) + type + content;
}

// A metadata item holding one text: its "data" box of type 1 (UTF-8) or 2 (UTF-16).
inline std::string Mp4Item(const std::string& type, const std::string& text, uint32_t dataType = 1) {
    return Mp4Box(type, Mp4Box("data", Be32Bytes(dataType) + Be32Bytes(0) + text));
}

// ftyp, an mdat, then moov / udta / meta (a full box) / hdlr + ilst.
inline std::string Mp4File(const std::string& items) {
    const std::string hdlr = Mp4Box("hdlr", std::string(8, '\0') + "mdir" + std::string(12, '\0') + '\0');
    const std::string meta = Mp4Box("meta", std::string(4, '\0') + hdlr + Mp4Box("ilst", items));
    return Mp4Box("ftyp", "M4A " + Be32Bytes(0) + "M4A isom") + Mp4Box("mdat", std::string(100, '\x11')) +
           Mp4Box("moov", Mp4Box("mvhd", std::string(100, '\0')) + Mp4Box("udta", meta));
}

}  // namespace spintallies::testing
