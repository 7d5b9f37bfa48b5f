/*
 * Reads artist, title and album from the tags inside FLAC, Ogg and MP4 data. ReadContainerTags
 * tells the container by its first eight bytes at `start` and hands over to one reader, which
 * fetches pieces through a ByteSource, so bytes in memory and a file on disk take the same path.
 * FLAC and Ogg both end in ParseVorbisComment, while MP4 walks nested boxes down to its item list.
 * Data that does not fit its format gives empty tags or the fields found up to that point.
 */
#include "trackid/container_tags.h"

#include <algorithm>
#include <fstream>

#include "core/name_storage.h"
#include "core/text.h"

namespace spintallies {

namespace {

// The caller makes sure that four bytes exist at `at`. Each byte goes through unsigned char first,
// since a negative char would spread its sign over the higher bytes.
uint32_t Le32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Big-endian number of `width` bytes, at most 8 for the result to hold: the bytes 00 01 02 give
// 258.
uint64_t Be(std::string_view b, size_t at, size_t width) {
    uint64_t v = 0;
    for (size_t k = 0; k < width; ++k) v = v << 8 | static_cast<unsigned char>(b[at + k]);
    return v;
}

// `upper` must already be in capitals, as just `key` is folded. The fold covers ASCII letters
// alone, so it does not depend on the locale.
bool SameKey(std::string_view key, std::string_view upper) {
    if (key.size() != upper.size()) return false;
    for (size_t k = 0; k < key.size(); ++k) {
        char c = key[k];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[k]) return false;
    }
    return true;
}

// The first value a field is given wins.
void Keep(std::string& field, bool& seen, std::string_view value) {
    // A flag rather than a test for an empty field: a first value that trims to nothing still
    // counts as given, and later ones are ignored.
    if (seen) return;
    seen = true;
    field = TrimSpaces(value);
}

// Holds a view, not a copy, so the bytes must outlive the source.
struct MemorySource : ByteSource {
    explicit MemorySource(std::string_view b) : bytes(b) {}
    uint64_t Size() const override { return bytes.size(); }
    bool ReadAt(uint64_t offset, size_t count, std::string& out) override {
        out.clear();
        // Past the end, substr would throw, so this case is answered first; a read of nothing
        // still succeeds here.
        if (offset >= bytes.size()) return count == 0;
        out.assign(bytes.substr(static_cast<size_t>(offset), count));
        return out.size() == count;
    }
    std::string_view bytes;
};

struct FileSource : ByteSource {
    // Measures the file once, on opening; ReadAt clips against that size. A file that cannot be
    // opened or measured has size 0.
    explicit FileSource(const std::string& path) : in(path, std::ios::binary) {
        if (!in) return;
        in.seekg(0, std::ios::end);
        const std::streamoff end = in.tellg();
        size = end < 0 ? 0 : static_cast<uint64_t>(end);
    }
    uint64_t Size() const override { return size; }
    bool ReadAt(uint64_t offset, size_t count, std::string& out) override {
        out.clear();
        if (!in.is_open() || offset > size) return false;
        // Clipping before the resize keeps a huge `count` from allocating more than the file
        // holds. With size 100, offset 96 and count 10, four bytes are read and the result is
        // false.
        const size_t available = static_cast<size_t>(std::min<uint64_t>(count, size - offset));
        out.resize(available);
        // A read that came up short leaves the stream in a failed state, in which seekg would do
        // nothing.
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(out.data(), static_cast<std::streamsize>(available));
        out.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        return out.size() == count;
    }
    std::ifstream in;
    uint64_t size = 0;
};

// FLAC: after "fLaC", metadata blocks of a 4-byte header (last-block flag,
// type, 24-bit length); type 4 is the Vorbis comment.
FileTags ReadFlac(ByteSource& file, uint64_t start) {
    uint64_t at = start + 4;
    std::string piece;
    for (int blocks = 0; blocks < 1024; ++blocks) {
        if (!file.ReadAt(at, 4, piece)) return {};
        const bool last = (static_cast<unsigned char>(piece[0]) & 0x80) != 0;
        const int type = static_cast<unsigned char>(piece[0]) & 0x7F;
        // The length leaves out the 4-byte header. A first block of 34 bytes at offset 4 puts the
        // next one at 4 + 4 + 34 = 42.
        const uint64_t length = Be(piece, 1, 3);
        if (type == 4) {
            if (!file.ReadAt(at + 4, static_cast<size_t>(length), piece)) return {};
            return ParseVorbisComment(piece);
        }
        // Tested after type 4, so a comment that is itself the last block is still read. Type 127
        // is invalid in FLAC, a sign that these bytes are no block header.
        if (last || type == 127) return {};
        at += 4 + length;
    }
    return {};
}

// Ogg: the packets of the first logical stream, put together from its pages.
// The second packet is the comment header: "\x03vorbis" + comment for Vorbis,
// "OpusTags" + comment for Opus.
FileTags ReadOgg(ByteSource& file, uint64_t start) {
    uint64_t at = start;
    std::string header, lacing, segment, packet;
    uint32_t serial = 0;
    bool first = true;
    int packetIndex = 0;
    std::string_view kind;  // "vorbis" or "opus", from the first packet
    for (int pages = 0; pages < 4096; ++pages) {
        if (!file.ReadAt(at, 27, header) || header.compare(0, 4, "OggS") != 0 || header[4] != 0) return {};
        const uint32_t pageSerial = Le32(header, 14);
        const size_t segments = static_cast<unsigned char>(header[26]);
        if (!file.ReadAt(at + 27, segments, lacing)) return {};
        uint64_t dataAt = at + 27 + segments;
        uint64_t pageLength = 0;
        // The lacing table has one byte per segment, and their sum is the page's data length: 255,
        // 255, 10 makes 520.
        for (char l : lacing) pageLength += static_cast<unsigned char>(l);
        // Moved on before the data is read, so that skipping a page of another stream below still
        // reaches the next page.
        at = dataAt + pageLength;
        if (first) {
            serial = pageSerial;
            first = false;
        } else if (pageSerial != serial) {
            continue;  // a page of another stream, interleaved
        }
        for (size_t s = 0; s < segments; ++s) {
            const size_t length = static_cast<unsigned char>(lacing[s]);
            if (!file.ReadAt(dataAt, length, segment)) return {};
            dataAt += length;
            if (packet.size() + length > kMaxTagBlock) return {};
            packet += segment;
            // A segment under 255 ends the packet, so one of exactly 255 bytes is closed by a
            // segment of length 0. `packet` lives outside the page loop because a packet may run
            // on into the next page.
            if (length == 255) continue;  // the packet goes on in the next segment
            if (packetIndex == 0) {
                if (packet.compare(0, 7, "\x01vorbis") == 0) {
                    kind = "vorbis";
                } else if (packet.compare(0, 8, "OpusHead") == 0) {
                    kind = "opus";
                } else {
                    return {};
                }
            } else {
                if (kind == "vorbis" && packet.compare(0, 7, "\x03vorbis") == 0) {
                    return ParseVorbisComment(std::string_view(packet).substr(7));
                }
                if (kind == "opus" && packet.compare(0, 8, "OpusTags") == 0) {
                    return ParseVorbisComment(std::string_view(packet).substr(8));
                }
                return {};
            }
            ++packetIndex;
            packet.clear();
        }
    }
    return {};
}

// Offsets count from the start of the source, not from the enclosing box.
struct Box {
    uint64_t payload = 0;  // where its content begins
    uint64_t end = 0;      // where it ends
    std::string type;
};

// The box at `at` within [at, limit), or nothing when it does not fit.
bool ReadBox(ByteSource& file, uint64_t at, uint64_t limit, Box& box) {
    std::string h;
    if (limit < at + 8 || !file.ReadAt(at, 8, h)) return false;
    uint64_t size = Be(h, 0, 4);
    box.type = h.substr(4, 4);
    box.payload = at + 8;
    // Size 1 means that the real size follows the type as 64 bits, which makes the header 16 bytes
    // long.
    if (size == 1) {
        if (limit < at + 16 || !file.ReadAt(at + 8, 8, h)) return false;
        size = Be(h, 0, 8);
        box.payload = at + 16;
    } else if (size == 0) {
        size = limit - at;  // to the end of what holds it
    }
    // The size includes the header, so a smaller one is refused. This also puts `end` beyond `at`,
    // which is what lets the loops over boxes finish.
    if (size < box.payload - at || size > limit - at) return false;
    box.end = at + size;
    return true;
}

// Looks at the boxes side by side in [from, limit) without going into them. A box that does not
// fit ends the search, and `found` changes only on success.
bool FindBox(ByteSource& file, uint64_t from, uint64_t limit, std::string_view type, Box& found) {
    Box box;
    for (uint64_t at = from; at < limit; at = box.end) {
        if (!ReadBox(file, at, limit, box)) return false;
        if (box.type == type) {
            found = box;
            return true;
        }
    }
    return false;
}

// The first "data" box of a metadata item: type 1 is UTF-8, type 2 UTF-16
// (big-endian); other types hold no text.
bool ItemText(ByteSource& file, const Box& item, std::string& text) {
    Box data;
    if (!FindBox(file, item.payload, item.end, "data", data)) return false;
    const uint64_t length = data.end - data.payload;
    // The payload starts with 4 bytes of type and 4 of locale, so a length of 12 leaves 4 bytes of
    // text.
    if (length < 8 || length - 8 > kMaxTagBlock) return false;
    std::string bytes;
    if (!file.ReadAt(data.payload, static_cast<size_t>(length), bytes)) return false;
    const uint64_t type = Be(bytes, 1, 3);
    std::string_view value = std::string_view(bytes).substr(8);
    if (type == 1) {
        text = std::string(value);
    } else if (type == 2) {
        text = NameToUtf8(NameFromUtf16Bytes(value, true));
    } else {
        return false;
    }
    return true;
}

// MP4: moov / udta / meta / ilst, or moov / meta / ilst. The meta box is a
// full box (4 bytes of version and flags before its children) except in files
// written the QuickTime way, where a handler box follows at once.
FileTags ReadMp4(ByteSource& file, uint64_t start) {
    const uint64_t size = file.Size();
    Box moov, udta, meta, ilst;
    if (!FindBox(file, start, size, "moov", moov)) return {};
    bool found = FindBox(file, moov.payload, moov.end, "udta", udta) &&
                 FindBox(file, udta.payload, udta.end, "meta", meta);
    // Also reached when udta exists but holds no meta box.
    if (!found && !FindBox(file, moov.payload, moov.end, "meta", meta)) return {};
    std::string peek;
    uint64_t children = meta.payload;
    // Four bytes in, a QuickTime meta box has the type of its first child; a full box has that
    // child's size there, and its children begin 4 bytes later.
    if (file.ReadAt(meta.payload + 4, 4, peek) && peek != "hdlr") children += 4;
    if (!FindBox(file, children, meta.end, "ilst", ilst)) return {};

    FileTags tags;
    tags.source = TagSource::Mp4;
    bool seenArtist = false, seenTitle = false, seenAlbum = false;
    Box item;
    for (uint64_t at = ilst.payload; at < ilst.end; at = item.end) {
        // A damaged item ends the walk, but the names already found are kept.
        if (!ReadBox(file, at, ilst.end, item)) break;
        std::string text;
        // A field is marked seen only once ItemText gives text, so an unreadable item leaves room
        // for a later one of the same type. The literal is split because A would otherwise be read
        // as part of the hex escape.
        if (item.type == "\xA9" "ART" && !seenArtist && ItemText(file, item, text)) Keep(tags.Artist, seenArtist, text);
        if (item.type == "\xA9nam" && !seenTitle && ItemText(file, item, text)) Keep(tags.Title, seenTitle, text);
        if (item.type == "\xA9" "alb" && !seenAlbum && ItemText(file, item, text)) Keep(tags.Album, seenAlbum, text);
    }
    return tags;
}

}  // namespace

FileTags ParseVorbisComment(std::string_view block) {
    if (block.size() < 8) return {};
    const uint64_t vendor = Le32(block, 0);
    // Leaves room for both 4-byte numbers: in a block of 20 bytes the vendor text may take 12,
    // with the count at 16 to 19.
    if (vendor > block.size() - 8) return {};
    size_t at = 4 + static_cast<size_t>(vendor);
    const uint32_t count = Le32(block, at);
    at += 4;
    FileTags tags;
    tags.source = TagSource::Vorbis;
    bool seenArtist = false, seenTitle = false, seenAlbum = false;
    // The count may claim more fields than the block holds; the two length checks then end the
    // loop and keep what was read. They also hold `at` within the block, so the subtractions
    // cannot wrap.
    for (uint32_t k = 0; k < count; ++k) {
        if (block.size() - at < 4) break;
        const uint32_t length = Le32(block, at);
        at += 4;
        if (length > block.size() - at) break;
        const std::string_view field = block.substr(at, length);
        at += length;
        // The first equals sign separates key and value, so a value may contain more of them.
        const size_t equals = field.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = field.substr(0, equals);
        const std::string_view value = field.substr(equals + 1);
        if (SameKey(key, "ARTIST")) Keep(tags.Artist, seenArtist, value);
        if (SameKey(key, "TITLE")) Keep(tags.Title, seenTitle, value);
        if (SameKey(key, "ALBUM")) Keep(tags.Album, seenAlbum, value);
    }
    return tags;
}

// Needs eight bytes at `start`, because the MP4 mark "ftyp" comes after a 4-byte size. When
// HasNames turns the tags down, a default FileTags is returned, without the source the reader set.
FileTags ReadContainerTags(ByteSource& file, uint64_t start) {
    std::string mark;
    if (!file.ReadAt(start, 8, mark)) return {};
    FileTags tags;
    if (mark.compare(0, 4, "fLaC") == 0) {
        tags = ReadFlac(file, start);
    } else if (mark.compare(0, 4, "OggS") == 0) {
        tags = ReadOgg(file, start);
    } else if (mark.compare(4, 4, "ftyp") == 0) {
        tags = ReadMp4(file, start);
    }
    if (!HasNames(tags)) return {};
    return tags;
}

FileTags ReadContainerTagsFromBytes(std::string_view bytes, uint64_t start) {
    MemorySource source(bytes);
    return ReadContainerTags(source, start);
}

FileTags ReadContainerTagsOfFile(const std::string& path) {
    if (path.empty()) return {};
    FileSource source(path);
    if (!source.in.is_open()) return {};
    // A FLAC file may begin with an ID3v2 tag: the stream follows it.
    uint64_t start = 0;
    std::string head;
    if (source.ReadAt(0, 10, head) && head.compare(0, 3, "ID3") == 0) {
        // The size is stored seven bits to a byte, the top bit unused: 00 00 02 01 is 2 * 128 + 1
        // = 257.
        const uint64_t body = uint64_t{static_cast<unsigned char>(head[6]) & 0x7Fu} << 21 |
                              uint64_t{static_cast<unsigned char>(head[7]) & 0x7Fu} << 14 |
                              uint64_t{static_cast<unsigned char>(head[8]) & 0x7Fu} << 7 |
                              uint64_t{static_cast<unsigned char>(head[9]) & 0x7Fu};
        const bool footer = (static_cast<unsigned char>(head[5]) & 0x10) != 0;
        // That size counts neither the 10-byte header nor the optional footer of 10, so a body of
        // 257 puts the stream at 267, or at 277 with a footer.
        start = 10 + body + (footer ? 10 : 0);
    }
    return ReadContainerTags(source, start);
}

}  // namespace spintallies
