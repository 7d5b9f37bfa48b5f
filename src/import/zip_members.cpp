// The zip container read by hand; see zip_members.h. Field layouts are those of
// PKWARE's APPNOTE (sections 4.3.7 local file header, 4.3.12 central directory
// header, 4.3.14 to 4.3.16 the end records, 4.5.3 the ZIP64 extra field).
#include "import/zip_members.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace spintallies {

namespace {

// Lists and unpacks the members of a zip archive held in memory. FindEnd locates the end record
// and through it the central directory; ListZipMembers walks that directory, checks each entry
// against its local header and records where the packed bytes lie. UnpackZipMember then uses such
// an entry to copy or inflate the data and compares size and CRC-32. Errors travel as text, with
// an empty string for success. Offsets are kept in 64 bits and are checked with Within before the
// bytes behind them are read.
constexpr uint32_t kLocalHeaderSig = 0x04034b50;
constexpr uint32_t kCentralHeaderSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr uint32_t kZip64EndSig = 0x06064b50;
constexpr uint32_t kZip64LocatorSig = 0x07064b50;
constexpr uint16_t kZip64ExtraId = 0x0001;

// These are the fixed parts only; names, extra fields and comments have variable lengths that are
// added separately.
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;

constexpr uint16_t kFlagEncrypted = 1u << 0;
constexpr uint16_t kFlagStrongEncryption = 1u << 6;

// Little-endian fields at a position the caller has checked to be in range.
uint16_t U16(std::string_view b, uint64_t at) {
    // The casts to unsigned char stop bytes from 0x80 up being sign-extended where plain char is
    // signed. The bytes 34 12 give 0x1234.
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}
uint32_t U32(std::string_view b, uint64_t at) {
    return static_cast<uint32_t>(U16(b, at)) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}
uint64_t U64(std::string_view b, uint64_t at) {
    return static_cast<uint64_t>(U32(b, at)) | static_cast<uint64_t>(U32(b, at + 4)) << 32;
}

// True when [at, at + length) lies within the first `end` bytes.
bool Within(uint64_t at, uint64_t length, uint64_t end) { return at <= end && length <= end - at; }

// Filled by FindEnd, from the 32-bit record or, where that one defers to it, from the ZIP64
// record.
struct EndRecord {
    uint64_t entries = 0;
    uint64_t directorySize = 0;
    uint64_t directoryOffset = 0;
    uint64_t directoryLimit = 0;  // where the central directory must end (the first end record)
};

// The end of central directory record: the last one whose comment reaches the
// end of the archive exactly.
std::string FindEnd(std::string_view b, EndRecord& end) {
    if (b.size() < kEndSize) return "the file is too short to be a zip archive";
    const uint64_t last = b.size() - kEndSize;
    // The archive comment has a 16-bit length, so the record can start at most 65535 bytes before
    // the last possible position.
    const uint64_t first = last > 0xFFFF ? last - 0xFFFF : 0;
    // Runs from last down to first, both included. The decrement happens after the comparison, so
    // the unsigned counter also works when first is 0.
    for (uint64_t at = last + 1; at-- > first;) {
        // The signature bytes may also turn up by chance inside a comment, so the comment length
        // must lead exactly to the end of the file as well.
        if (U32(b, at) != kEndSig || at + kEndSize + U16(b, at + 20) != b.size()) continue;
        const uint16_t disk = U16(b, at + 4), directoryDisk = U16(b, at + 6);
        const uint16_t entriesHere = U16(b, at + 8), entries = U16(b, at + 10);
        const uint32_t size = U32(b, at + 12), offset = U32(b, at + 16);
        end.entries = entries;
        end.directorySize = size;
        end.directoryOffset = offset;
        end.directoryLimit = at;
        // A field of all ones means that the real value did not fit and stands in the ZIP64
        // record.
        const bool zip64 = entries == 0xFFFF || entriesHere == 0xFFFF || size == 0xFFFFFFFF ||
                           offset == 0xFFFFFFFF || disk == 0xFFFF || directoryDisk == 0xFFFF;
        if (!zip64) {
            if (disk != 0 || directoryDisk != 0 || entriesHere != entries) {
                return "archives split over several disks are not supported";
            }
            return "";
        }
        // The ZIP64 end record, found through its locator just before this record.
        if (at < kZip64LocatorSize || U32(b, at - kZip64LocatorSize) != kZip64LocatorSig) {
            return "the ZIP64 end of central directory locator is missing";
        }
        const uint64_t locator = at - kZip64LocatorSize;
        if (U32(b, locator + 4) != 0 || U32(b, locator + 16) > 1) {
            return "archives split over several disks are not supported";
        }
        const uint64_t record = U64(b, locator + 8);
        // The record must lie wholly before its locator, which also keeps the fixed offsets read
        // below within the archive.
        if (!Within(record, kZip64EndSize, locator) || U32(b, record) != kZip64EndSig) {
            return "the ZIP64 end of central directory record is missing";
        }
        if (U32(b, record + 16) != 0 || U32(b, record + 20) != 0 || U64(b, record + 24) != U64(b, record + 32)) {
            return "archives split over several disks are not supported";
        }
        end.entries = U64(b, record + 32);
        end.directorySize = U64(b, record + 40);
        end.directoryOffset = U64(b, record + 48);
        // The ZIP64 record comes before the locator and the ordinary end record, so the directory
        // has to end earlier still.
        end.directoryLimit = record;
        return "";
    }
    return "no end of central directory record (not a zip archive, or cut short)";
}

// The ZIP64 extra field of a central directory header holds the 64-bit value
// of each field saved as all ones there, in this order.
std::string ReadZip64Extra(std::string_view extra, ZipMember& m, uint64_t& localHeader, bool needSize,
                           bool needPacked, bool needOffset) {
    // Walks the blocks of the extra field, each a 2-byte id, a 2-byte length and its data, and
    // uses the first ZIP64 block. One to three leftover bytes at the end are ignored.
    uint64_t at = 0;
    while (at + 4 <= extra.size()) {
        const uint16_t id = U16(extra, at), length = U16(extra, at + 2);
        if (!Within(at + 4, length, extra.size())) return "an extra field runs past its header";
        if (id == kZip64ExtraId) {
            uint64_t field = at + 4;
            const uint64_t fieldEnd = field + length;
            auto take = [&](uint64_t& value) {
                if (field + 8 > fieldEnd) return false;
                value = U64(extra, field);
                field += 8;
                return true;
            };
            // The order of the tests is the order of the values in the block. Values that are not
            // needed are not stored, so if only the offset is needed, it is the first 8 bytes.
            if ((needSize && !take(m.size)) || (needPacked && !take(m.packedSize)) ||
                (needOffset && !take(localHeader))) {
                return "the ZIP64 extra field is too short";
            }
            return "";
        }
        at += 4 + length;
    }
    // An absent block is an error only if some field was saved as all ones.
    if (needSize || needPacked || needOffset) return "the ZIP64 extra field is missing";
    return "";
}

// The bytes one member occupies, from its local header up to but not including end.
struct Span {
    uint64_t begin, end;
};

}  // namespace

// Entries are collected in a local list and handed over only after the last check, so every
// failing return leaves members empty.
std::string ListZipMembers(std::string_view b, std::vector<ZipMember>& members) {
    members.clear();
    EndRecord end;
    if (std::string why = FindEnd(b, end); !why.empty()) return why;
    if (!Within(end.directoryOffset, end.directorySize, end.directoryLimit)) {
        return "the central directory lies outside the archive";
    }
    // Each header takes at least 46 bytes: a count beyond that is a lie.
    if (end.entries > end.directorySize / kCentralHeaderSize) {
        return "the central directory is shorter than its number of entries";
    }
    std::vector<ZipMember> found;
    std::vector<Span> spans;
    // The check above bounds this allocation by the size of the directory: 460 bytes allow at most
    // 10 entries.
    found.reserve(static_cast<size_t>(end.entries));
    spans.reserve(static_cast<size_t>(end.entries));
    const uint64_t directoryEnd = end.directoryOffset + end.directorySize;
    uint64_t at = end.directoryOffset;
    for (uint64_t i = 0; i < end.entries; ++i) {
        if (!Within(at, kCentralHeaderSize, directoryEnd) || U32(b, at) != kCentralHeaderSig) {
            return "central directory entry " + std::to_string(i + 1) + " is damaged";
        }
        ZipMember m;
        m.flags = U16(b, at + 8);
        m.method = U16(b, at + 10);
        m.crc = U32(b, at + 16);
        m.packedSize = U32(b, at + 20);
        m.size = U32(b, at + 24);
        const uint16_t nameLength = U16(b, at + 28), extraLength = U16(b, at + 30),
                       commentLength = U16(b, at + 32), disk = U16(b, at + 34);
        // Held in 64 bits because ReadZip64Extra may replace it with a larger offset.
        uint64_t localHeader = U32(b, at + 42);
        const uint64_t headerLength = kCentralHeaderSize + nameLength + extraLength + commentLength;
        // The three variable lengths are checked together here, before the name and the extra
        // field are cut out.
        if (!Within(at, headerLength, directoryEnd)) {
            return "central directory entry " + std::to_string(i + 1) + " runs past the directory";
        }
        m.name.assign(b.substr(at + kCentralHeaderSize, nameLength));
        const std::string_view extra = b.substr(at + kCentralHeaderSize + nameLength, extraLength);
        if (std::string why = ReadZip64Extra(extra, m, localHeader, m.size == 0xFFFFFFFF,
                                             m.packedSize == 0xFFFFFFFF, localHeader == 0xFFFFFFFF);
            !why.empty()) {
            return why + " in the entry of " + m.name;
        }
        if (disk != 0 && disk != 0xFFFF) return "archives split over several disks are not supported";
        // Moves on to the next directory entry; the rest of the loop body works from localHeader.
        at += headerLength;

        // The local header repeats the name and leads to the packed bytes.
        if (!Within(localHeader, kLocalHeaderSize, end.directoryOffset) ||
            U32(b, localHeader) != kLocalHeaderSig) {
            return "the local header of " + m.name + " is missing";
        }
        // The local header has its own extra length, which may differ from the one in the
        // directory, so the data position must be computed from the local lengths.
        const uint16_t localName = U16(b, localHeader + 26), localExtra = U16(b, localHeader + 28);
        if (!Within(localHeader + kLocalHeaderSize, uint64_t{localName} + localExtra, end.directoryOffset) ||
            b.substr(localHeader + kLocalHeaderSize, localName) != m.name ||
            U16(b, localHeader + 8) != m.method) {
            return "the local header of " + m.name + " does not match its directory entry";
        }
        // A header at offset 0 with a 5-byte name and no extra field puts the data at 35.
        m.dataOffset = localHeader + kLocalHeaderSize + localName + localExtra;
        if (!Within(m.dataOffset, m.packedSize, end.directoryOffset)) {
            return "the data of " + m.name + " runs past the end of the archive";
        }
        spans.push_back({localHeader, m.dataOffset + m.packedSize});
        found.push_back(std::move(m));
    }
    // Bytes left over after the last entry are refused too.
    if (at != directoryEnd) return "the central directory's size does not match its entries";
    // Members that share bytes are how some archives unpack to far more than
    // they hold; an honest archive never has them.
    std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.begin < y.begin; });
    // Once sorted by begin, comparing neighbours is enough, since each span must end before the
    // next begins. Spans that touch, such as 0 to 35 and 35 to 80, pass; a member listed twice
    // does not.
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].begin < spans[i - 1].end) return "members of the archive overlap";
    }
    members = std::move(found);
    return "";
}

namespace {

// May leave partial output in bytes when it fails; UnpackZipMember clears it.
std::string Unpack(std::string_view b, const ZipMember& m, uint64_t largest, std::string& bytes) {
    if (m.flags & (kFlagEncrypted | kFlagStrongEncryption)) return "the member is encrypted";
    if (m.method != 0 && m.method != 8) {
        return "compression method " + std::to_string(m.method) + " is not supported";
    }
    // The declared size is held against the limit before any output is allocated, and the loop
    // below keeps the output to that size.
    if (m.size > largest) return "the member is larger than its limit";
    if (!Within(m.dataOffset, m.packedSize, b.size())) return "the member's data lies outside the archive";
    const std::string_view packed = b.substr(m.dataOffset, m.packedSize);
    if (m.method == 0) {
        if (m.packedSize != m.size) return "the stored member's sizes differ";
        bytes.assign(packed);
    } else {
        z_stream z{};
        // Negative window bits select raw deflate, since zip members carry no zlib header or
        // trailer.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "zlib cannot start";
        // Set up only after inflateInit2 succeeded, so inflateEnd runs on every return from here
        // on.
        struct Ender {
            z_stream* z;
            ~Ender() { inflateEnd(z); }
        } ender{&z};
        // The output grows as it comes, never past the declared size: a member
        // that would unpack to more is refused when it gets there.
        constexpr uInt kChunk = 1u << 16;
        // zlib counts its input in a uInt, so large members are fed in pieces of at most 1 GiB.
        constexpr uint64_t kLargestFeed = 1u << 30;
        uint64_t fed = 0;
        int status = Z_OK;
        char probe = 0;
        while (status != Z_STREAM_END) {
            if (z.avail_in == 0 && fed < packed.size()) {
                const uint64_t feed = std::min<uint64_t>(packed.size() - fed, kLargestFeed);
                z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + fed));
                z.avail_in = static_cast<uInt>(feed);
                fed += feed;
            }
            const uint64_t have = z.total_out;
            bool probing = false;
            if (have < m.size) {
                const uint64_t room = std::min<uint64_t>(m.size - have, kChunk);
                // Growing the string may move its buffer, so next_out is set afresh on every
                // round. A member of 100000 bytes grows by 65536 and then by 34464.
                bytes.resize(static_cast<size_t>(have + room));
                z.next_out = reinterpret_cast<Bytef*>(bytes.data() + have);
                z.avail_out = static_cast<uInt>(room);
            } else {
                // All the declared bytes are there: one more byte means a lie.
                z.next_out = reinterpret_cast<Bytef*>(&probe);
                // The probe also gives inflate the room to read the end marker once the output is
                // complete. An empty member starts here at once.
                z.avail_out = 1;
                probing = true;
            }
            status = inflate(&z, Z_NO_FLUSH);
            if (probing && z.avail_out == 0) return "the member unpacks to more than its declared size";
            // Z_BUF_ERROR means no progress was possible. With output room available and no input
            // left to feed, the stream's end can never come.
            if (status == Z_BUF_ERROR && z.avail_in == 0 && fed == packed.size()) {
                return "the member's deflated data is cut short";
            }
            // Any other Z_BUF_ERROR is not fatal: the next round supplies fresh input or output
            // room.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                return "the member's deflated data is damaged";
            }
        }
        // The last chunk was sized before its bytes arrived, so the string is trimmed to what
        // inflate really produced.
        bytes.resize(static_cast<size_t>(z.total_out));
        if (bytes.size() != m.size) return "the member unpacks to fewer bytes than its declared size";
    }
    // Stored and inflated members both pass through this check.
    if (crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()) != m.crc) {
        return "the member's CRC-32 does not match";
    }
    return "";
}

}  // namespace

std::string UnpackZipMember(std::string_view archive, const ZipMember& member, uint64_t largest,
                            std::string& bytes) {
    bytes.clear();
    std::string why = Unpack(archive, member, largest, bytes);
    // The caller gets either the whole verified member or nothing.
    if (!why.empty()) bytes.clear();
    return why;
}

}  // namespace spintallies
