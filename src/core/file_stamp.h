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

// A 64-bit check of a file's bytes (FNV-1a).
uint64_t ContentCheck(std::string_view bytes);

// The stamp of the file at `path` whose content is `bytes`, just read or
// written (and not changed in between: take it under the file's lock). A
// missing file gives a stamp with exists false.
FileStamp StampFile(const std::string& path, std::string_view bytes);
FileStamp StampMissingFile();

// True when the file at `path` is still the one stamped. Compares size,
// modification time and identity; when the stamp was taken so soon after the
// file was written that a change within the same tick of the file system's
// clock would not show in them, the content is read and checked as well (and
// the stamp's time moved on, so later checks need not read it again).
bool FileUnchanged(FileStamp& stamp, const std::string& path);

}  // namespace spintallies
