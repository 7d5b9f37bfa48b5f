// A reader of the zip container as PKWARE's APPNOTE lays it out: the end of
// central directory record (and its ZIP64 form), the central directory, the
// local file headers. Members stored (method 0) or deflated (method 8, inflated
// with zlib) are unpacked and checked against their CRC-32 and sizes. Used where
// libzip is not at hand (the Windows build).
//
// Hostile archives are refused, never followed: every offset and size is checked
// against the archive's bytes, members may not overlap one another or the
// central directory, and a member never unpacks past its declared size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spintallies {

struct ZipMember {
    std::string name;        // the name's bytes as stored (UTF-8 when flags bit 11 is set)
    uint16_t flags = 0;      // general purpose bit flags
    uint16_t method = 0;     // 0 stored, 8 deflated; others are listed but not unpacked
    uint32_t crc = 0;        // CRC-32 of the unpacked bytes
    uint64_t packedSize = 0;
    uint64_t size = 0;       // unpacked
    uint64_t dataOffset = 0; // where the packed bytes start in the archive
};

// The members of the archive in central directory order. Returns "" or, for an
// archive that is no zip archive or is damaged, the reason (members is then
// left empty).
std::string ListZipMembers(std::string_view archive, std::vector<ZipMember>& members);

// The unpacked bytes of one member of ListZipMembers' list into `bytes`. Returns
// "" or the reason it cannot be unpacked: encrypted, an unknown method, larger
// than `largest`, damaged data, a CRC-32 or size that does not match.
std::string UnpackZipMember(std::string_view archive, const ZipMember& member, uint64_t largest,
                            std::string& bytes);

}  // namespace spintallies
