/*
 * Collects what the system says about a file and compares two such records. The two FactsOf and
 * Now pairs, one per platform, bring times to nanoseconds since 1970, so StampOnDisk and
 * SameFileFacts need no platform code. A file that cannot be examined gives the same empty facts
 * as a missing one.
 */
#include "core/file_stamp.h"

#include <chrono>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <time.h>
#endif


namespace spintallies {

namespace {

struct FileFacts {
    bool exists = false;
    uint64_t size = 0;
    int64_t modified = 0;
    uint64_t fileId = 0;
};

#ifdef _WIN32

// 100-nanosecond ticks from 1601 to nanoseconds from 1970.
int64_t FromFileTime(FILETIME t) {
    const uint64_t ticks = (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
    // The subtraction comes before the scaling: 116444736000000001 ticks become 1 tick past 1970,
    // so 100 ns.
    return (static_cast<int64_t>(ticks) - 116444736000000000LL) * 100;
}

FileFacts FactsOf(const std::string& path) {
    FileFacts facts;
    // An access of 0 asks for the file's attributes only, not its content.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return facts;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(h, &info)) {
        facts.exists = true;
        // The halves join into 64 bits: high 1 and low 5 give 4294967301.
        facts.size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        facts.modified = FromFileTime(info.ftLastWriteTime);
        facts.fileId = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    }
    CloseHandle(h);
    return facts;
}

int64_t Now() {
    FILETIME t;
    GetSystemTimeAsFileTime(&t);
    return FromFileTime(t);
}

#else

FileFacts FactsOf(const std::string& path) {
    FileFacts facts;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return facts;
    facts.exists = true;
    facts.size = static_cast<uint64_t>(st.st_size);
    facts.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    facts.fileId = static_cast<uint64_t>(st.st_ino);
    return facts;
}

int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

#endif

}  // namespace

uint64_t ContentCheck(std::string_view bytes) {
    uint64_t h = 14695981039346656037ULL;
    for (char c : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended, which would flip the
        // upper bits and change the check. The product wraps at 64 bits, as the method intends.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

FileStamp StampOnDisk(const std::string& path) {
    FileStamp stamp;
    // The clock is read before the facts, so a change made after them cannot be older than
    // `taken`, as long as the clock is not set back.
    stamp.taken = Now();
    const FileFacts facts = FactsOf(path);
    stamp.exists = facts.exists;
    stamp.size = facts.size;
    stamp.modified = facts.modified;
    stamp.fileId = facts.fileId;
    return stamp;
}

bool SameFileFacts(const FileStamp& a, const FileStamp& b) {
    if (a.exists != b.exists) return false;
    // Two missing files agree, whatever their other fields hold. The `content` and `taken` fields
    // are not compared here.
    if (!a.exists) return true;
    return a.size == b.size && a.modified == b.modified && a.fileId == b.fileId;
}

}  // namespace spintallies
