// What a program knows of a data file as it last read or wrote it, to tell
// whether another writer has changed it since: its size, its modification
// time, its identity on disk (every safe replacement makes a new file) and a
// check of its content.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace spintallies {

struct FileStamp {
    bool exists = false;
    uint64_t size = 0;
    int64_t modified = 0;  // modification time, nanoseconds since 1970
    uint64_t fileId = 0;   // inode number (Linux) or file index (Windows)
    uint64_t content = 0;  // ContentCheck of the bytes
    int64_t taken = 0;     // when the stamp was taken, on the clock of `modified`
};

// Changes closer together than this may leave the modification time as it
// was (file systems keep it in ticks of up to 2 seconds).
inline constexpr int64_t kFileClockTick = 2'000'000'000;

// A 64-bit check of a file's bytes (FNV-1a). imported.dat and
// imported.pending keep it (of local.dat, and of their own bytes), so it
// stays FNV-1a.
uint64_t ContentCheck(std::string_view bytes);

// The size, time and identity of the file at `path` as they are now, and the
// time of asking; exists false for a missing file. The content check is left
// to the caller, who has the bytes: take the stamp before reading them, so a
// replacement in between shows as a change later.
FileStamp StampOnDisk(const std::string& path);

// True when the size, time, identity and existence agree.
bool SameFileFacts(const FileStamp& a, const FileStamp& b);

}  // namespace spintallies
