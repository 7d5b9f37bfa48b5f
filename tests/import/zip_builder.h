// Zip archives laid out byte by byte from PKWARE's APPNOTE, for the tests of the
// zip readers: stored and deflated members (zlib), ZIP64 records, data
// descriptors, and the damage a test asks for in a member's headers.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace spintallies::testing {

struct BuiltMember {
    std::string name;
    std::string content;
    uint16_t method = 8;     // 0 stores, 8 deflates; any other writes the content as it is
    uint16_t flags = 0x0800; // UTF-8 names
    bool descriptor = false; // sizes and CRC-32 after the data (flags bit 3), zeros in the local header
    // Damage written into both headers (or only the central one).
    uint32_t crcDelta = 0;
    std::optional<uint64_t> declaredSize{};  // the unpacked size the headers claim
    std::optional<std::string> packed{};     // the packed bytes, instead of packing the content
    std::optional<uint64_t> centralOffset{}; // where the central entry says the local header is
};

struct BuiltArchive {
    std::vector<BuiltMember> members;
    bool zip64 = false;  // every size and offset in ZIP64 fields, and the ZIP64 end records
    std::string comment{};
};

inline void Put16(std::string& s, uint64_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, uint64_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, (v >> 16) & 0xFFFF);
}
inline void Put64(std::string& s, uint64_t v) {
    Put32(s, v & 0xFFFFFFFF);
    Put32(s, v >> 32);
}

inline std::string RawDeflate(const std::string& data) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string BuildZip(const BuiltArchive& a) {
    std::string out, central;
    for (const BuiltMember& m : a.members) {
        const uint64_t headerAt = out.size();
        const std::string packed = m.packed ? *m.packed : m.method == 8 ? RawDeflate(m.content) : m.content;
        const uint32_t crc =
            static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(m.content.data()),
                                        static_cast<uInt>(m.content.size()))) + m.crcDelta;
        const uint64_t size = m.declaredSize ? *m.declaredSize : m.content.size();
        const uint16_t flags = static_cast<uint16_t>(m.flags | (m.descriptor ? 0x0008 : 0));
        const uint16_t version = a.zip64 ? 45 : 20;
        // Local file header.
        std::string localExtra;
        if (a.zip64) {
            Put16(localExtra, 0x0001);
            Put16(localExtra, 16);
            Put64(localExtra, m.descriptor ? 0 : size);
            Put64(localExtra, m.descriptor ? 0 : packed.size());
        }
        Put32(out, 0x04034b50);
        Put16(out, version);
        Put16(out, flags);
        Put16(out, m.method);
        Put16(out, 0);       // time
        Put16(out, 0x5821);  // date: 1 January 2024
        Put32(out, m.descriptor ? 0 : crc);
        Put32(out, m.descriptor ? 0 : a.zip64 ? 0xFFFFFFFF : packed.size());
        Put32(out, m.descriptor ? 0 : a.zip64 ? 0xFFFFFFFF : size);
        Put16(out, m.name.size());
        Put16(out, localExtra.size());
        out += m.name;
        out += localExtra;
        out += packed;
        if (m.descriptor) {
            Put32(out, 0x08074b50);
            Put32(out, crc);
            if (a.zip64) {
                Put64(out, packed.size());
                Put64(out, size);
            } else {
                Put32(out, packed.size());
                Put32(out, size);
            }
        }
        // Its central directory header.
        const uint64_t offset = m.centralOffset ? *m.centralOffset : headerAt;
        std::string extra;
        if (a.zip64) {
            Put16(extra, 0x0001);
            Put16(extra, 24);
            Put64(extra, size);
            Put64(extra, packed.size());
            Put64(extra, offset);
        }
        Put32(central, 0x02014b50);
        Put16(central, 0x0300 | version);  // made on Unix
        Put16(central, version);
        Put16(central, flags);
        Put16(central, m.method);
        Put16(central, 0);
        Put16(central, 0x5821);
        Put32(central, crc);
        Put32(central, a.zip64 ? 0xFFFFFFFF : packed.size());
        Put32(central, a.zip64 ? 0xFFFFFFFF : size);
        Put16(central, m.name.size());
        Put16(central, extra.size());
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk
        Put16(central, 0);  // internal attributes
        Put32(central, 0);  // external attributes
        Put32(central, a.zip64 ? 0xFFFFFFFF : offset);
        central += m.name;
        central += extra;
    }
    const uint64_t centralAt = out.size();
    out += central;
    if (a.zip64) {
        const uint64_t recordAt = out.size();
        Put32(out, 0x06064b50);
        Put64(out, 44);
        Put16(out, 0x0300 | 45);
        Put16(out, 45);
        Put32(out, 0);
        Put32(out, 0);
        Put64(out, a.members.size());
        Put64(out, a.members.size());
        Put64(out, central.size());
        Put64(out, centralAt);
        Put32(out, 0x07064b50);
        Put32(out, 0);
        Put64(out, recordAt);
        Put32(out, 1);
    }
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, a.zip64 ? 0xFFFF : a.members.size());
    Put16(out, a.zip64 ? 0xFFFF : a.members.size());
    Put32(out, a.zip64 ? 0xFFFFFFFF : central.size());
    Put32(out, a.zip64 ? 0xFFFFFFFF : centralAt);
    Put16(out, a.comment.size());
    out += a.comment;
    return out;
}

}  // namespace spintallies::testing
