#include "core/file_stamp.h"

#include <chrono>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <time.h>
#endif

#include "core/file_io.h"

namespace spintallies {

namespace {

// Changes closer together than this may leave the modification time as it
// was (file systems keep it in ticks of up to 2 seconds).
constexpr int64_t kClockTick = 2'000'000'000;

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
    return (static_cast<int64_t>(ticks) - 116444736000000000LL) * 100;
}

FileFacts FactsOf(const std::string& path) {
    FileFacts facts;
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return facts;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(h, &info)) {
        facts.exists = true;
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
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

FileStamp StampFile(const std::string& path, std::string_view bytes) {
    FileStamp stamp;
    stamp.taken = Now();
    const FileFacts facts = FactsOf(path);
    stamp.exists = facts.exists;
    stamp.size = facts.size;
    stamp.modified = facts.modified;
    stamp.fileId = facts.fileId;
    stamp.content = ContentCheck(bytes);
    return stamp;
}

FileStamp StampMissingFile() {
    FileStamp stamp;
    stamp.taken = Now();
    return stamp;
}

bool FileUnchanged(FileStamp& stamp, const std::string& path) {
    const FileFacts facts = FactsOf(path);
    if (facts.exists != stamp.exists) return false;
    if (!facts.exists) return true;
    if (facts.size != stamp.size || facts.modified != stamp.modified || facts.fileId != stamp.fileId) {
        return false;
    }
    if (stamp.taken - stamp.modified >= kClockTick) return true;
    const int64_t checked = Now();
    const std::optional<std::string> bytes = TryReadFile(path);
    if (!bytes || ContentCheck(*bytes) != stamp.content) return false;
    // Checked long enough after the last write: any later change moves the time.
    if (FactsOf(path).modified == stamp.modified) stamp.taken = checked;
    return true;
}

}  // namespace spintallies
