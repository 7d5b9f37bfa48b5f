// Whole-file reading and safe whole-file replacement, behind an interface so a
// test can make any step fail.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_lock.h"
#include "core/file_stamp.h"

namespace spintallies {

// A whole file's bytes in one buffer, shared by whatever keeps views into it.
struct FileBytes {
    std::shared_ptr<const char[]> buffer;
    size_t size = 0;

    std::string_view View() const { return {buffer.get(), size}; }
};

// Asks the system to back the 2 MB stretches of a big buffer not yet touched
// with huge pages (Linux; nothing elsewhere): it fills them in far fewer steps.
void AdviseHugePages(char* bytes, size_t size);

// Bytes copied into a FileBytes of their own.
FileBytes FileBytesOf(std::string_view bytes);

struct FileSystem {
    virtual ~FileSystem() = default;
    // True when an entry of that name exists (only the name is tested).
    virtual bool Exists(const std::string& path) = 0;
    // The file's bytes; throws SpinTalliesError (Io) naming the file when it cannot be read.
    virtual std::string ReadAll(const std::string& path) = 0;
    // The same bytes in a buffer that views may share; for big files. By
    // default a copy of ReadAll's.
    virtual FileBytes ReadBytes(const std::string& path) { return FileBytesOf(ReadAll(path)); }
    // For reading a long file from its end: its size in bytes, and up to
    // `size` of its bytes from `offset` (fewer at its end). Both throw
    // SpinTalliesError (Io) naming the file when it cannot be read. By default
    // from ReadAll.
    virtual uint64_t FileSize(const std::string& path) { return ReadAll(path).size(); }
    virtual std::string ReadRange(const std::string& path, uint64_t offset, size_t size) {
        const std::string all = ReadAll(path);
        return offset >= all.size() ? std::string() : all.substr(static_cast<size_t>(offset), size);
    }
    // Replaces the file's whole content in one step: the bytes go to a temporary
    // file in the same folder, are flushed to disk, and the temporary file then
    // takes the old one's place. On any failure the old file stays as it was and
    // SpinTalliesError (Io) is thrown.
    virtual void ReplaceWhole(const std::string& path, const std::string& bytes) = 0;
    // The same for a file only its owner may read and write (a secret, such as
    // a server's token): on disk the temporary file has those permissions from
    // before its first byte (where the system keeps them). A file system that
    // keeps no permissions replaces it as ReplaceWhole does.
    virtual void ReplaceWholePrivate(const std::string& path, const std::string& bytes) { ReplaceWhole(path, bytes); }
    // Appends `bytes` at the end of the file (made when there is none) in one
    // write, and flushes them to the disk before it returns. Throws
    // SpinTalliesError (Io) naming the file when it cannot: a part of the bytes
    // may then stand at the end.
    virtual void Append(const std::string& path, std::string_view bytes) = 0;
    // Cuts the file to its first `size` bytes, flushed to the disk. Throws
    // SpinTalliesError (Io) naming the file when it cannot.
    virtual void CutTo(const std::string& path, uint64_t size) = 0;
    // Removes the file for good (on disk when this returns); a file that is not
    // there is no error. Throws SpinTalliesError (Io) naming the file when it
    // stays.
    virtual void Remove(const std::string& path) = 0;
    // Takes the lock for a whole read-modify-write of the file (see
    // core/file_lock.h); throws SpinTalliesError (Busy, Io) naming the file.
    virtual FileLock Lock(const std::string& path, std::chrono::milliseconds wait) = 0;
    // The lock for a reader, made nowhere (see LockDataFileToRead); by default
    // the writers' lock.
    virtual FileLock LockToRead(const std::string& path, std::chrono::milliseconds wait) { return Lock(path, wait); }
    // The file's size, time and identity as they are now, without its
    // content check (see core/file_stamp.h).
    virtual FileStamp Stamp(const std::string& path) = 0;
};

// The operating system's files.
struct DiskFileSystem : FileSystem {
    bool Exists(const std::string& path) override;
    std::string ReadAll(const std::string& path) override;
    // Reads into a buffer that is not cleared first, on Linux in huge pages
    // where the system allows, so a big file costs little more than its reading.
    FileBytes ReadBytes(const std::string& path) override;
    uint64_t FileSize(const std::string& path) override;
    std::string ReadRange(const std::string& path, uint64_t offset, size_t size) override;
    void ReplaceWhole(const std::string& path, const std::string& bytes) override;
    void ReplaceWholePrivate(const std::string& path, const std::string& bytes) override;
    void Append(const std::string& path, std::string_view bytes) override;
    void CutTo(const std::string& path, uint64_t size) override;
    void Remove(const std::string& path) override;
    FileLock Lock(const std::string& path, std::chrono::milliseconds wait) override;
    FileLock LockToRead(const std::string& path, std::chrono::milliseconds wait) override;
    FileStamp Stamp(const std::string& path) override;
};

// True when the file at `path` is still the one stamped: size, time and
// identity as they were and, when the stamp was taken so soon after the file
// was written that a change within the same tick of the file system's clock
// would not show in them, the same content (the stamp's time then moves on,
// so that later checks need not read it again).
bool FileUnchanged(FileStamp& stamp, const std::string& path, FileSystem& files);

// The last component of a path, for messages ("local.dat").
std::string FileNameOf(const std::string& path);

// A folder's path without the separators (slash or backslash) at its end; a lone
// first character stays ("/" is the root).
std::string WithoutTrailingSeparators(std::string folder);

// The path of file `name` in `folder` (given without a trailing separator).
std::string PathInFolder(const std::string& folder, const std::string& name);

// The path of file `name` in the folder that holds the file at `path`.
std::string PathBeside(const std::string& path, const std::string& name);

// Reads a file without throwing; nullopt when it cannot be opened or read.
std::optional<std::string> TryReadFile(const std::string& path);

}  // namespace spintallies
