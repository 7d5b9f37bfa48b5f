// The hand-written zip reader of the Windows build on any bytes: it lists and
// unpacks or gives a reason, never reads outside the input, and a member it
// unpacks has its declared size. Where libzip reads the same member of the
// same name, both give the same bytes.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "import/zip_members.h"

using namespace spintallies;

namespace {

// Small enough for the fuzzer's memory limit, large enough for real members.
constexpr uint64_t kLargest = 1u << 24;

struct Libzip {
    zip_t* archive = nullptr;
    explicit Libzip(std::string_view bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) {
            archive = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!archive) zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~Libzip() {
        if (archive) zip_discard(archive);
    }
    // The member's bytes, or false when libzip cannot give exactly `size` of them.
    bool Read(uint64_t index, uint64_t size, std::string& out) const {
        zip_file_t* f = zip_fopen_index(archive, index, 0);
        if (!f) return false;
        out.assign(size, '\0');
        const zip_int64_t got = size == 0 ? 0 : zip_fread(f, out.data(), size);
        char extra;
        const bool longer = got >= 0 && zip_fread(f, &extra, 1) > 0;
        zip_fclose(f);
        return got >= 0 && static_cast<uint64_t>(got) == size && !longer;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<ZipMember> members;
    const std::string why = ListZipMembers(bytes, members);
    fuzz::Require(why.empty() || members.empty(), "a refused archive lists no members");
    if (!why.empty()) return 0;
    const Libzip libzip(bytes);
    const bool compare = libzip.archive && zip_get_num_entries(libzip.archive, 0) ==
                                               static_cast<zip_int64_t>(members.size());
    std::string unpacked, theirs;
    for (size_t i = 0; i < members.size(); ++i) {
        const ZipMember& m = members[i];
        fuzz::Require(m.dataOffset <= size && m.packedSize <= size - m.dataOffset,
                      "a member's data lies within the archive");
        if (!UnpackZipMember(bytes, m, kLargest, unpacked).empty()) {
            fuzz::Require(unpacked.empty(), "a refused member gives no bytes");
            continue;
        }
        fuzz::Require(unpacked.size() == m.size, "an unpacked member has its declared size");
        if (!compare) continue;
        const char* name = zip_get_name(libzip.archive, i, ZIP_FL_ENC_RAW);
        if (name && m.name == name && libzip.Read(i, m.size, theirs)) {
            fuzz::Require(theirs == unpacked, "libzip gives the same bytes");
        }
    }
    return 0;
}
