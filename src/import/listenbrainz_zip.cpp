// The ListenBrainz export archive: every member named
// listens/<year>/<month>.jsonl (under any leading folders) is read as JSON lines;
// the other members (the user, feedback, pins) are left alone. The archive is
// read with libzip where the build has it, and with the small reader of
// zip_members.h (zlib for deflate) elsewhere (the Windows program); both take
// the same members and refuse the same way.
#include "import/export_readers.h"
#include "import/reader_support.h"

#ifdef SPINTALLIES_HAVE_LIBZIP
#include <zip.h>
#else
#include <vector>

#include "import/zip_members.h"
#endif

namespace spintallies {

namespace {

bool IsDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

// True for ".../listens/<digits>/<digits>.jsonl".
bool IsListensMember(std::string_view name) {
    const std::string_view suffix = ".jsonl";
    if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) return false;
    name.remove_suffix(suffix.size());
    const size_t monthSlash = name.rfind('/');
    if (monthSlash == std::string_view::npos || !IsDigits(name.substr(monthSlash + 1))) return false;
    name = name.substr(0, monthSlash);
    const size_t yearSlash = name.rfind('/');
    if (yearSlash == std::string_view::npos || !IsDigits(name.substr(yearSlash + 1))) return false;
    name = name.substr(0, yearSlash);
    const std::string_view folder = "listens";
    return name == folder ||
           (name.size() > folder.size() && name.substr(name.size() - folder.size() - 1) == "/listens");
}

namespace {

// Members larger than this are refused rather than unpacked into memory.
constexpr uint64_t kLargestMember = 1ULL << 30;

// One listens member's lines, read into the result as a part of its own.
void ReadListensMember(std::string_view member, const std::string& name, const std::string& fileName,
                       uint32_t file, ReadResult& out) {
    if (out.parts.size() >= 65535) ThrowBadInput(fileName, name, "the archive holds too many files");
    out.parts.push_back(name);
    ReadListenBrainzLines(member, fileName, file, static_cast<uint16_t>(out.parts.size() - 1), name, out);
}

}  // namespace

// Every build reads zip archives, with one reader or the other.
bool CanReadZip() { return true; }

#ifdef SPINTALLIES_HAVE_LIBZIP

void ReadListenBrainzZip(std::string_view bytes, const std::string& fileName, uint32_t file,
                         ReadResult& out) {
    out.format = ExportFormat::ListenBrainzZip;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) ThrowBadInput(fileName, "", "the zip archive cannot be opened");
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        const std::string why = zip_error_strerror(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        ThrowBadInput(fileName, "", "the zip archive cannot be read (" + why + ")");
    }
    zip_error_fini(&error);
    struct Closer {
        zip_t* archive;
        ~Closer() { zip_discard(archive); }
    } closer{archive};

    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    std::string member;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* rawName = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!rawName) continue;
        const std::string name = rawName;
        if (!IsListensMember(name)) continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            ThrowBadInput(fileName, name, "the member cannot be read from the archive");
        }
        if (stat.size > kLargestMember) {
            ThrowBadInput(fileName, name, "the member is larger than 1 GB");
        }
        zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!f) ThrowBadInput(fileName, name, "the member cannot be read from the archive");
        member.resize(static_cast<size_t>(stat.size));
        zip_int64_t got = stat.size == 0 ? 0 : zip_fread(f, member.data(), stat.size);
        char extra;
        const bool longer = got >= 0 && zip_fread(f, &extra, 1) > 0;
        zip_fclose(f);
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size || longer) {
            ThrowBadInput(fileName, name, "the member is damaged in the archive");
        }
        ReadListensMember(member, name, fileName, file, out);
    }
}

#else

void ReadListenBrainzZip(std::string_view bytes, const std::string& fileName, uint32_t file,
                         ReadResult& out) {
    out.format = ExportFormat::ListenBrainzZip;
    std::vector<ZipMember> members;
    if (std::string why = ListZipMembers(bytes, members); !why.empty()) {
        ThrowBadInput(fileName, "", "the zip archive cannot be read (" + why + ")");
    }
    std::string member;
    for (const ZipMember& m : members) {
        if (!IsListensMember(m.name)) continue;
        if (m.size > kLargestMember) ThrowBadInput(fileName, m.name, "the member is larger than 1 GB");
        if (std::string why = UnpackZipMember(bytes, m, kLargestMember, member); !why.empty()) {
            ThrowBadInput(fileName, m.name, "the member cannot be read from the archive (" + why + ")");
        }
        ReadListensMember(member, m.name, fileName, file, out);
    }
}

#endif

}  // namespace spintallies
