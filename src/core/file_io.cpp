/*
 * Reads, replaces, appends to, cuts and removes files on disk, and turns the system's refusals
 * into SpinTalliesError with a fault kind and the system's words. Readers ask for a size first to
 * fill one buffer in one go, and fall back to plain reading when that size is of no use. A whole
 * replacement runs through a temporary file: write, flush, close, rename, flush the folder, and
 * each step relies on the one before it. None of the reading or writing methods takes the lock; a
 * caller that reads, changes and writes back holds Lock around the whole sequence.
 */
#include "core/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/errors.h"

namespace spintallies {

namespace fs = std::filesystem;

// Both separators count on every system. A path without one is returned whole, and a path ending
// in one gives "".
std::string FileNameOf(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string WithoutTrailingSeparators(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    return folder + separator + name;
}

// Cuts the last component off by its length and keeps the separator: "/a/local.dat" has 12
// characters, 9 of them the name, so "/a/" is kept. A bare file name leaves nothing, and the
// result is `name` alone.
std::string PathBeside(const std::string& path, const std::string& name) {
    return path.substr(0, path.size() - FileNameOf(path).size()) + name;
}

namespace {

// Reads the rest of an open file and closes it; false when reading failed.
// The size is asked first, so a file is read in one go into a buffer of its
// size; whatever it has grown by meanwhile is read after.
bool ReadToEndAndClose(std::FILE* f, std::string& bytes) {
    // Stays -1 when the file cannot tell its size; the loop below then reads everything in pieces.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (std::fseek(f, 0, SEEK_SET) != 0) size = -1;
    // (A folder opened as a file tells no useful size; nor is a data file ever
    // near 1 GB.)
    if (size > 0 && size < (1L << 30)) {
        bytes.resize(static_cast<size_t>(size));
        // Shrunk to the count really read, so a file that became shorter since the seek leaves no
        // zero bytes at the end.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    // Asked before fclose, after which the stream may no longer be used.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed;
}

}  // namespace

// Only whole 2 MB stretches can be advised, so the start is rounded up and the end down. A buffer
// at address 3 MB with 6 MB of bytes ends at 9 MB and is advised from 4 MB to 8 MB; one of 1 MB at
// the same address gives start and end 4 MB, and nothing is asked. The result of madvise is
// ignored, as the buffer works without it.
void AdviseHugePages(char* bytes, size_t size) {
#if defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(bytes) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(bytes) + size) & ~(kHuge - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)bytes;
    (void)size;
#endif
}

FileBytes FileBytesOf(std::string_view bytes) {
    // The additional byte is not counted in `size`, and the buffer is not cleared.
    std::shared_ptr<char[]> buffer(new char[bytes.size() + 1]);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(buffer.get(), bytes.data(), bytes.size());
    return FileBytes{std::move(buffer), bytes.size()};
}

FileFault FileFaultOfErrno(int code) {
    switch (code) {
    case EACCES:
    case EPERM: return FileFault::NoPermission;
    case ENOSPC:
#ifdef EDQUOT
    // Not every system defines this number, hence the guard.
    case EDQUOT:
#endif
        return FileFault::DiskFull;
    case EROFS: return FileFault::ReadOnlyDisk;
    case ENOENT:
    // A part of the path that is no folder means the wanted folder is not there, so it counts as
    // Missing.
    case ENOTDIR: return FileFault::Missing;
    case EISDIR: return FileFault::Folder;
    default: return FileFault::Unknown;
    }
}

namespace {

// A file the system would not open: why, in its kind and the system's words.
// A folder in the file's place is said as such (some systems call it a
// refusal of permission).
[[noreturn]] void ThrowRefused(const std::string& path, const std::string& problem, int code) {
    const std::string words = std::strerror(code);
    // With an error code to fill, is_directory does not throw, so a failed test cannot displace
    // the error being reported.
    std::error_code ec;
    const FileFault fault = fs::is_directory(fs::path(path), ec) ? FileFault::Folder : FileFaultOfErrno(code);
    throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), problem + " (" + words + ")", fault, words, path);
}

// A file that opened but could not be read (a folder opens on some systems).
[[noreturn]] void ThrowUnreadable(const std::string& path) {
    std::error_code ec;
    // No error number reaches this function, so anything but a folder stays Unknown and the
    // system's words stay empty.
    const FileFault fault = fs::is_directory(fs::path(path), ec) ? FileFault::Folder : FileFault::Unknown;
    throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be read", fault, "", path);
}

}  // namespace

std::optional<std::string> TryReadFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string bytes;
    // Bytes read before a failure are dropped: the caller gets the whole file or nullopt.
    if (!ReadToEndAndClose(f, bytes)) return std::nullopt;
    return bytes;
}

bool DiskFileSystem::Exists(const std::string& path) {
    std::error_code ec;
    // A test that fails, for instance for lack of permission on the folder, answers false rather
    // than throwing.
    return fs::exists(fs::path(path), ec);
}

std::string DiskFileSystem::ReadAll(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        // Kept at once, because later library calls may overwrite errno.
        const int code = errno;
        ThrowRefused(path, "cannot be opened", code);
    }
    std::string bytes;
    if (!ReadToEndAndClose(f, bytes)) {
        ThrowUnreadable(path);
    }
    return bytes;
}

uint64_t DiskFileSystem::FileSize(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(fs::path(path), ec);
    if (ec) ThrowRefused(path, "cannot be opened", ec.value());
    return size;
}

std::string DiskFileSystem::ReadRange(const std::string& path, uint64_t offset, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        const int code = errno;
        ThrowRefused(path, "cannot be opened", code);
    }
#ifdef _WIN32
    // A 64-bit seek, since long has 32 bits on Windows and fseek could not reach past 2 GB.
    const bool placed = _fseeki64(f, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    const bool placed = fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
    // The full `size` is allocated before the file's length is known, so callers should ask for
    // moderate ranges. With 10 bytes in the file, offset 8 and size 5, two bytes are read and the
    // string is cut to 2; an offset past the end gives an empty string, not an error.
    std::string bytes(size, '\0');
    const size_t got = placed ? std::fread(bytes.data(), 1, size, f) : 0;
    const bool failed = !placed || std::ferror(f) != 0;
    std::fclose(f);
    if (failed) ThrowUnreadable(path);
    bytes.resize(got);
    return bytes;
}

#ifndef _WIN32
namespace {

// A buffer of `size` bytes that is not cleared; big ones start on a 2 MB
// boundary and ask for huge pages, which the system fills in far fewer steps
// than 4 KB pages.
std::shared_ptr<char[]> UnclearedBuffer(size_t size) {
    constexpr size_t kHuge = size_t{2} << 20;
    if (size < kHuge) return std::shared_ptr<char[]>(new char[size + 1]);
    // aligned_alloc wants a size that is a multiple of the alignment: 5 MB becomes 6 MB. The
    // caller still counts only the bytes it asked for.
    const size_t rounded = (size + kHuge - 1) / kHuge * kHuge;
    char* bytes = static_cast<char*>(std::aligned_alloc(kHuge, rounded));
    if (bytes == nullptr) throw std::bad_alloc();
    AdviseHugePages(bytes, rounded);
    // Memory from aligned_alloc must go back through free; the default delete[] would be wrong for
    // it.
    return std::shared_ptr<char[]>(bytes, [](char* p) { std::free(p); });
}

}  // namespace
#endif

FileBytes DiskFileSystem::ReadBytes(const std::string& path) {
#ifdef _WIN32
    return FileBytesOf(ReadAll(path));
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        ThrowRefused(path, "cannot be opened", code);
    }
    struct stat facts {};
    // Pipes, devices and folders, files that report 0 bytes though they may have content, and
    // files of 1 GB or more take the other path.
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size <= 0 ||
        facts.st_size >= (off_t{1} << 30)) {
        ::close(fd);
        return FileBytesOf(ReadAll(path));  // no useful size: read it the plain way
    }
    const size_t size = static_cast<size_t>(facts.st_size);
    std::shared_ptr<char[]> buffer = UnclearedBuffer(size);
    size_t got = 0;
    bool failed = false;
    // One read may return less than asked, so it is repeated until the buffer is full. A signal
    // only means trying again; a result of 0 means the file has become shorter, which is no
    // failure.
    while (got < size) {
        const ssize_t n = ::read(fd, buffer.get() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        got += static_cast<size_t>(n);
    }
    // Tries for one byte past the expected end, the cheap way to notice that the file has grown
    // since fstat.
    char more = 0;
    const bool grew = !failed && got == size && ::read(fd, &more, 1) > 0;
    ::close(fd);
    if (failed) ThrowUnreadable(path);
    if (grew) return FileBytesOf(ReadAll(path));  // written to meanwhile: read it whole again
    // `got` rather than `size`, because a file that shrank leaves the rest of the buffer unfilled.
    return FileBytes{std::move(buffer), got};
#endif
}

namespace {

bool FlushToDisk(std::FILE* f) {
    // The C library's own buffer must reach the system first; the flush to disk below covers only
    // what the system already has.
    if (std::fflush(f) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

// Makes a change of the folder's names (a file replaced or removed) durable
// by flushing the folder that holds `path` (Linux; nothing on Windows).
void FlushFolderOf(const std::string& path) {
#ifdef _WIN32
    (void)path;
#else
    std::string folder = fs::path(path).parent_path().string();
    // A bare file name has no parent path, and its folder is the current one. Failures here are
    // not reported: the change of names has already taken place.
    int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
#endif
}

}  // namespace

namespace {

// The temporary file of a whole replacement, made empty; only its owner may
// read and write it when `ownerOnly` (where the system keeps permissions).
std::FILE* OpenTemporary(const std::string& temp, bool ownerOnly) {
#ifndef _WIN32
    if (ownerOnly) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return nullptr;
        // The mode given to open counts only for a file it creates. A temporary file left from an
        // earlier run would keep its old permissions, so they are set again here, before the first
        // byte is written.
        std::FILE* f = ::fchmod(fd, 0600) == 0 ? ::fdopen(fd, "wb") : nullptr;
        if (f == nullptr) {
            // close may change errno, which the caller reads to say why the file could not be
            // opened.
            const int code = errno;
            ::close(fd);
            errno = code;
        }
        return f;
    }
#else
    (void)ownerOnly;  // the user's own folder is the user's alone; the file takes its permissions
#endif
    return std::fopen(temp.c_str(), "wb");
}

void ReplaceWholeOf(const std::string& path, const std::string& bytes, bool ownerOnly) {
    const std::string name = FileNameOf(path);
    // Beside the target, so the rename stays within one file system. The name is fixed, so two
    // replacements of the same path must not run at once.
    const std::string temp = path + ".new";
    std::FILE* f = OpenTemporary(temp, ownerOnly);
    if (!f) {
        const int code = errno;
        const std::string words = std::strerror(code);
        throw SpinTalliesError(ErrorKind::Io, name, "cannot be written (" + words + ")", FileFaultOfErrno(code),
                               words, path);
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands before `&& ok` so that it runs even after a short write; in the next line
    // the same order makes sure the file is closed.
    ok = FlushToDisk(f) && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(temp.c_str());
        throw SpinTalliesError(ErrorKind::Io, name, "cannot be written (the disk may be full)", FileFault::DiskFull,
                               "", path);
    }
    std::error_code ec;
    // The old file keeps its name and content until this moment, and the new bytes are already on
    // disk, so a crash leaves one or the other whole.
    fs::rename(fs::path(temp), fs::path(path), ec);
    if (ec) {
        std::remove(temp.c_str());
        // Translates a system's own code into the portable errno values where there is a match, so
        // that FileFaultOfErrno can judge Windows codes too.
        const std::error_condition why = ec.default_error_condition();
        std::error_code ignored;
        const FileFault fault = fs::is_directory(fs::path(path), ignored) ? FileFault::Folder
                                : why.category() == std::generic_category() ? FileFaultOfErrno(why.value())
                                                                            : FileFault::Unknown;
        throw SpinTalliesError(ErrorKind::Io, name, "cannot be replaced (" + ec.message() + ")", fault,
                               ec.message(), path);
    }
    // Without this the new content is on disk, but a power cut could still bring back the old
    // directory entry.
    FlushFolderOf(path);
}

}  // namespace

void DiskFileSystem::ReplaceWhole(const std::string& path, const std::string& bytes) {
    ReplaceWholeOf(path, bytes, false);
}

void DiskFileSystem::ReplaceWholePrivate(const std::string& path, const std::string& bytes) {
    ReplaceWholeOf(path, bytes, true);
}

namespace {

// A write to a file that failed: why, in its kind and the system's words.
[[noreturn]] void ThrowUnwritable(const std::string& path, const char* problem, int code) {
    // No test for a folder here, unlike ThrowRefused: the callers have already opened the file for
    // writing.
    const std::string words = std::strerror(code);
    throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), std::string(problem) + " (" + words + ")",
                           FileFaultOfErrno(code), words, path);
}

}  // namespace

#ifdef _WIN32

void DiskFileSystem::Append(const std::string& path, std::string_view bytes) {
    // Binary mode keeps newlines from being turned into two bytes. Empty `bytes` still make a
    // missing file.
    const int fd = _open(path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) ThrowRefused(path, "cannot be written", errno);
    size_t done = 0;
    while (done < bytes.size()) {
        // _write takes an unsigned count and returns an int, so parts are held to 1 GB: 2.5 GB go
        // out as 1, 1 and 0.5.
        const size_t part = std::min<size_t>(bytes.size() - done, size_t{1} << 30);
        const int n = _write(fd, bytes.data() + done, static_cast<unsigned>(part));
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk.
            const int code = n < 0 ? errno : ENOSPC;
            _close(fd);
            ThrowUnwritable(path, "cannot be written", code);
        }
        done += static_cast<size_t>(n);
    }
    if (_commit(fd) != 0) {
        const int code = errno;
        _close(fd);
        ThrowUnwritable(path, "cannot be flushed to the disk", code);
    }
    _close(fd);
}

void DiskFileSystem::CutTo(const std::string& path, uint64_t size) {
    // Without _O_CREAT, a missing file is an error and is not made. A `size` beyond the end would
    // lengthen the file with zero bytes, so callers must not pass more than it holds.
    const int fd = _open(path.c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0) ThrowRefused(path, "cannot be opened", errno);
    const bool ok = _chsize_s(fd, static_cast<__int64>(size)) == 0 && _commit(fd) == 0;
    const int code = errno;
    _close(fd);
    if (!ok) ThrowUnwritable(path, "cannot be cut", code);
}

#else

void DiskFileSystem::Append(const std::string& path, std::string_view bytes) {
    struct stat facts {};
    // Must be asked before open, which makes the file and would hide that it was new.
    const bool existed = ::stat(path.c_str(), &facts) == 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) ThrowRefused(path, "cannot be written", errno);
    size_t done = 0;
    while (done < bytes.size()) {
        // Bytes already written are not taken back when a later part fails.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int code = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ThrowUnwritable(path, "cannot be written", code);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ThrowUnwritable(path, "cannot be flushed to the disk", code);
    }
    ::close(fd);
    // A new file also needs its folder entry on disk; for an existing one the flush of the file is
    // enough.
    if (!existed) FlushFolderOf(path);
}

void DiskFileSystem::CutTo(const std::string& path, uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) ThrowRefused(path, "cannot be opened", errno);
    const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fsync(fd) == 0;
    // Taken before close can change it, and used only when the cut or its flush failed.
    const int code = errno;
    ::close(fd);
    if (!ok) ThrowUnwritable(path, "cannot be cut", code);
}

#endif

void DiskFileSystem::Remove(const std::string& path) {
    std::error_code ec;
    // For a file that is not there, remove returns false and leaves `ec` clear, so nothing is
    // thrown.
    fs::remove(fs::path(path), ec);
    if (ec) throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be removed (" + ec.message() + ")");
    FlushFolderOf(path);
}

FileLock DiskFileSystem::Lock(const std::string& path, std::chrono::milliseconds wait) {
    return LockDataFile(path, wait);
}

FileLock DiskFileSystem::LockToRead(const std::string& path, std::chrono::milliseconds wait) {
    return LockDataFileToRead(path, wait);
}

FileStamp DiskFileSystem::Stamp(const std::string& path) { return StampOnDisk(path); }

// Goes from cheap to dear: the file's facts first, and its content only when the stamp is too
// young to trust them. A stamp taken 0.5 s after the last write is under the 2 s tick, so the
// content is read; if it agrees and `taken` moves to 3 s after the write, the next check ends
// without reading. `stamp.content` must have been filled by the caller.
bool FileUnchanged(FileStamp& stamp, const std::string& path, FileSystem& files) {
    const FileStamp now = files.Stamp(path);
    if (!SameFileFacts(now, stamp)) return false;
    // A file that was missing and still is counts as unchanged, with no content to compare.
    if (!stamp.exists || stamp.taken - stamp.modified >= kFileClockTick) return true;
    std::string bytes;
    try {
        bytes = files.ReadAll(path);
    } catch (const SpinTalliesError&) {
        // A file that cannot be read now is reported as changed, so the caller does not rely on
        // what it knew.
        return false;
    }
    if (ContentCheck(bytes) != stamp.content) return false;
    // Checked after the time of the last write: a later change moves the time.
    if (SameFileFacts(files.Stamp(path), stamp)) stamp.taken = now.taken;
    return true;
}

}  // namespace spintallies
