#include "trackid/tag_reader.h"

#include <fstream>

#include "core/name_storage.h"

namespace spintallies {

namespace {

constexpr size_t kHeaderSize = 10;
constexpr size_t kId3v1Size = 128;

unsigned char ByteAt(std::string_view bytes, size_t at) {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
}

// The declared body size of an ID3v2 header: every size byte counts in full,
// no bit is masked.
uint64_t DeclaredBodySize(std::string_view header) {
    return uint64_t{ByteAt(header, 6)} * 2097152 + uint64_t{ByteAt(header, 7)} * 16384 +
           uint64_t{ByteAt(header, 8)} * 128 + uint64_t{ByteAt(header, 9)};
}

bool HasId3v2Marker(std::string_view header) {
    // Only the bytes at offsets 1 and 2 are looked at: "XD3" counts too.
    return ByteAt(header, 1) == 'D' && ByteAt(header, 2) == '3';
}

// Builds the result from the file's first bytes (at least the header and as
// much of the body as the file holds), its last 128 bytes and its length.
TagRead Interpret(std::string_view head, std::string_view tail, uint64_t length) {
    TagRead tags;
    if (HasId3v2Marker(head)) {
        uint64_t size = DeclaredBodySize(head);
        if (size > length) return tags;  // no tags at all, not even ID3v1
        tags.V2Version = ByteAt(head, 3);
        tags.V2Flags = ByteAt(head, 5);
        if (head.size() > kHeaderSize) {
            tags.V2Body = std::string(head.substr(kHeaderSize, static_cast<size_t>(size)));
        }
    }
    if (length >= kId3v1Size && tail.size() == kId3v1Size && tail.substr(0, 3) == "TAG") {
        tags.V1Title = std::string(tail.substr(3, kId3v1FieldSize));
        tags.V1Artist = std::string(tail.substr(33, kId3v1FieldSize));
        tags.V1Album = std::string(tail.substr(63, kId3v1FieldSize));
    }
    if (!tags.V2Body.empty()) {
        Id3v2Names names = ParseId3v2Frames(tags.V2Body, tags.V2Version, tags.V2Flags);
        tags.V2Title = std::move(names.Title);
        tags.V2Album = std::move(names.Album);
        tags.V2Artist = std::move(names.Artist);
    }
    return tags;
}

// 16-bit text: a byte-order mark decides the byte order (and is dropped);
// without one, encoding 1 is read little-endian and 2 big-endian. The text
// ends at its first NUL character. Every letter is kept (in stored form).
std::string Convert16(std::string_view text, unsigned char encoding) {
    bool bigEndian = encoding == 2;
    if (text.size() >= 2) {
        unsigned char a = static_cast<unsigned char>(text[0]);
        unsigned char b = static_cast<unsigned char>(text[1]);
        if (a == 0xFF && b == 0xFE) {
            bigEndian = false;
            text.remove_prefix(2);
        } else if (a == 0xFE && b == 0xFF) {
            bigEndian = true;
            text.remove_prefix(2);
        }
    }
    for (size_t k = 0; k + 1 < text.size(); k += 2) {
        if (text[k] == '\0' && text[k + 1] == '\0') {
            text = text.substr(0, k);
            break;
        }
    }
    return NameFromUtf16Bytes(text, bigEndian);
}

std::string ConvertUtf8(std::string_view text) {
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    return NameFromUtf8(text);
}

// Text of a frame by its encoding byte, the same in every major version:
// 1 and 2 are 16-bit text, 3 is UTF-8 (defined by version 4 only, but taggers
// write it into version 3 tags too). Encoding 0 (and any unknown one) is taken
// byte for byte, NUL bytes included.
std::string DecodeText(std::string_view text, unsigned char encoding) {
    if (encoding == 1 || encoding == 2) return Convert16(text, encoding);
    if (encoding == 3) return ConvertUtf8(text);
    return NameFromCp1252(text);
}

// Major versions 2 and 3: each name is taken where its identifier first occurs
// in the body (a search, not a walk over frame headers), with only the last
// size byte of the frame header used.
Id3v2Names ParseSearching(std::string_view body, bool version3) {
    const char* const ids3[3] = {"TIT2", "TALB", "TPE1"};
    const char* const ids2[3] = {"TT2", "TAL", "TOA"};
    const size_t sizeAt = version3 ? 7 : 5;
    const size_t flagsAt = 9;  // version 3 only: the second flags byte
    const size_t textAt = version3 ? 11 : 7;

    Id3v2Names names;
    std::string* fields[3] = {&names.Title, &names.Album, &names.Artist};
    for (int f = 0; f < 3; ++f) {
        size_t pos = body.find(version3 ? ids3[f] : ids2[f]);
        if (pos == std::string_view::npos) continue;
        // A size or flags byte past the body's end, or a size byte of 0, ends the
        // lookups: this field and the ones after it stay empty.
        if (pos + sizeAt >= body.size()) break;
        unsigned char size = static_cast<unsigned char>(body[pos + sizeAt]);
        if (version3) {
            if (pos + flagsAt >= body.size()) break;
            unsigned char flags = static_cast<unsigned char>(body[pos + flagsAt]);
            if (flags & 0xC0) continue;  // compressed or encrypted
        }
        if (size == 0) break;
        size_t start = pos + textAt;
        std::string_view text =
            start < body.size() ? body.substr(start, size_t{size} - 1) : std::string_view{};
        unsigned char encoding = ByteAt(body, start - 1);
        *fields[f] = DecodeText(text, encoding);
    }
    return names;
}

uint32_t Synchsafe(std::string_view bytes, size_t at) {
    return (uint32_t{ByteAt(bytes, at)} & 0x7F) << 21 | (uint32_t{ByteAt(bytes, at + 1)} & 0x7F) << 14 |
           (uint32_t{ByteAt(bytes, at + 2)} & 0x7F) << 7 | (uint32_t{ByteAt(bytes, at + 3)} & 0x7F);
}

// Major version 4: a walk over the frames, 10-byte headers with synchsafe sizes.
Id3v2Names ParseVersion4(std::string_view body, uint8_t headerFlags) {
    Id3v2Names names;
    if (headerFlags & 0x80) return names;  // every frame unsynchronised
    const char* const ids[3] = {"TIT2", "TALB", "TPE1"};
    std::string* fields[3] = {&names.Title, &names.Album, &names.Artist};
    bool found[3] = {false, false, false};

    size_t at = 0;
    if (headerFlags & 0x40) {  // extended header; its size counts itself
        uint32_t extended = Synchsafe(body, 0);
        if (extended < 6 || extended > body.size()) return names;
        at = extended;
    }
    while (at < body.size() && body.size() - at >= kHeaderSize) {
        std::string_view id = body.substr(at, 4);
        if (id[0] == '\0') break;  // padding
        uint32_t size = Synchsafe(body, at + 4);
        unsigned char formatFlags = static_cast<unsigned char>(body[at + 9]);
        std::string_view data = body.substr(at + kHeaderSize, size);  // the bytes that exist
        for (int f = 0; f < 3; ++f) {
            if (found[f] || id != ids[f]) continue;
            found[f] = true;
            // Grouped, compressed, encrypted, unsynchronised or with a data-length
            // indicator: not read.
            if ((formatFlags & 0x4F) != 0 || data.empty()) break;
            *fields[f] = DecodeText(data.substr(1), static_cast<unsigned char>(data[0]));
        }
        if (size > body.size() - at - kHeaderSize) break;
        at += kHeaderSize + size;
    }
    return names;
}

}  // namespace

Id3v2Names ParseId3v2Frames(std::string_view body, uint8_t version, uint8_t headerFlags) {
    switch (version) {
        case 2: return ParseSearching(body, false);
        case 3: return ParseSearching(body, true);
        case 4: return ParseVersion4(body, headerFlags);
        default: return {};
    }
}

TagRead ReadTagsFromBytes(std::string_view file) {
    std::string_view tail = file.size() >= kId3v1Size ? file.substr(file.size() - kId3v1Size) : std::string_view{};
    return Interpret(file, tail, file.size());
}

TagRead ReadTags(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    std::streamoff end = in.tellg();
    if (end < 0) return {};
    uint64_t length = static_cast<uint64_t>(end);

    auto readAt = [&](uint64_t offset, uint64_t count, std::string& out) {
        out.assign(static_cast<size_t>(count), '\0');
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(out.data(), static_cast<std::streamsize>(count));
        out.resize(static_cast<size_t>(in.gcount()));
        return in.gcount() == static_cast<std::streamsize>(count);
    };

    std::string head;
    readAt(0, std::min<uint64_t>(length, kHeaderSize), head);
    if (HasId3v2Marker(head) && head.size() == kHeaderSize) {
        uint64_t size = DeclaredBodySize(head);
        if (size > length) return {};
        uint64_t available = std::min<uint64_t>(size, length - kHeaderSize);
        // A read failure here leaves the body empty.
        if (!readAt(0, kHeaderSize + available, head)) head.resize(kHeaderSize);
    }
    std::string tail;
    if (length >= kId3v1Size && !readAt(length - kId3v1Size, kId3v1Size, tail)) tail.clear();
    return Interpret(head, tail, length);
}

}  // namespace spintallies
