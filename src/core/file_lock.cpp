/*
 * Guards a data file by locking a small file beside it, so the data file itself can be replaced
 * while the lock is held. LockDataFile makes or opens that file, LockDataFileToRead only opens it,
 * and both pass it to WaitForLock, which tries without blocking until the deadline and then throws
 * Busy. The FileLock returned owns the open handle or descriptor, and a move passes it on. Release
 * leaves the lock file in place: were it deleted, one program could hold the old file while
 * another locks a new one of the same name.
 */
#include "core/file_lock.h"

#include <cerrno>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "core/errors.h"
#include "core/file_io.h"

namespace spintallies {

namespace {

// Whole seconds are written as such, the rest in milliseconds: 5000 gives "5 seconds", 1000 "1
// second", 1500 "1500 ms".
std::string Seconds(std::chrono::milliseconds wait) {
    const long long ms = wait.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
    return std::to_string(ms) + " ms";
}

[[noreturn]] void ThrowBusy(const std::string& dataPath, std::chrono::milliseconds wait) {
    throw SpinTalliesError(ErrorKind::Busy, FileNameOf(dataPath),
                           "another program is writing it (its lock was still held after " +
                               Seconds(wait) + ")");
}

[[noreturn]] void ThrowCannotLock(const std::string& dataPath, const std::string& reason, FileFault fault) {
    throw SpinTalliesError(ErrorKind::Io, FileNameOf(dataPath),
                           "cannot be locked for writing: " + FileNameOf(LockFilePath(dataPath)) +
                               " cannot be opened (" + reason + ")",
                           fault, reason, dataPath);
}

#ifdef _WIN32
}  // namespace

std::string WindowsErrorText(unsigned long code) {
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code), 0,
                   text, sizeof text, nullptr);
    std::string reason = text;
    // System messages end in a full stop and a line break, which would break up the sentence the
    // reason is put into.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason.empty() ? "error " + std::to_string(code) : reason;
}

namespace {

// The fault of a Windows error code.
FileFault FileFaultOfWindowsError(DWORD code) {
    switch (code) {
    case ERROR_ACCESS_DENIED: return FileFault::NoPermission;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileFault::DiskFull;
    case ERROR_WRITE_PROTECT: return FileFault::ReadOnlyDisk;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return FileFault::Missing;
    case ERROR_SHARING_VIOLATION: return FileFault::InUse;
    default: return FileFault::Unknown;
    }
}
#endif

// Sleeps a little before the next try, never past the deadline.
void PauseBeforeRetry(std::chrono::steady_clock::time_point deadline) {
    auto left = deadline - std::chrono::steady_clock::now();
    auto pause = std::chrono::milliseconds(25);
    // With 10 ms left the pause is 10 ms, not 25. Under 1 ms the cast gives 0, so there is no
    // sleep and the caller's loop simply tries again.
    if (left < pause) pause = std::chrono::duration_cast<std::chrono::milliseconds>(left);
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
}

}  // namespace

std::string LockFilePath(const std::string& dataPath) { return dataPath + ".lock"; }

// The members start out empty, so the swap leaves `other` empty and its destructor has nothing to
// release.
FileLock::FileLock(FileLock&& other) noexcept {
#ifdef _WIN32
    std::swap(handle, other.handle);
#else
    std::swap(fd, other.fd);
#endif
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    // Without this test, assigning a lock to itself would release it. The lock held before is let
    // go first, so the swap hands `other` an empty value.
    if (this != &other) {
        Release();
#ifdef _WIN32
        std::swap(handle, other.handle);
#else
        std::swap(fd, other.fd);
#endif
    }
    return *this;
}

FileLock::~FileLock() { Release(); }

#ifdef _WIN32

bool FileLock::Held() const { return handle != nullptr; }

void FileLock::Release() {
    if (handle == nullptr) return;
    // The zeroed offset and the length of 1 name the same first byte that WaitForLock locks; an
    // unlock must match the locked range.
    OVERLAPPED at{};
    UnlockFileEx(static_cast<HANDLE>(handle), 0, 1, 0, &at);
    CloseHandle(static_cast<HANDLE>(handle));
    handle = nullptr;
}

namespace {

// Waits for the lock on an open lock file; the lock owns the handle afterwards.
FileLock WaitForLock(HANDLE h, const std::string& dataPath, std::chrono::milliseconds wait) {
    FileLock lock;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        OVERLAPPED at{};
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            // The handle is handed over only once the lock is won, since Release also unlocks.
            // Until then it is closed by hand, as after the loop.
            lock.handle = h;
            return lock;
        }
        // Tested after the try, so a zero wait still gets one.
        if (std::chrono::steady_clock::now() >= deadline) break;
        PauseBeforeRetry(deadline);
    }
    CloseHandle(h);
    ThrowBusy(dataPath, wait);
}

}  // namespace

FileLock LockDataFile(const std::string& dataPath, std::chrono::milliseconds wait) {
    const std::string lockPath = LockFilePath(dataPath);
    // Sharing everything lets several programs have the lock file open at once; they then compete
    // in LockFileEx, where waiting is possible, instead of failing here.
    HANDLE h = CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Read at once, before another system call can replace the code.
        const DWORD code = GetLastError();
        ThrowCannotLock(dataPath, WindowsErrorText(code), FileFaultOfWindowsError(code));
    }
    return WaitForLock(h, dataPath, wait);
}

FileLock LockDataFileToRead(const std::string& dataPath, std::chrono::milliseconds wait) {
    HANDLE h = CreateFileA(LockFilePath(dataPath).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // Any failure to open gives a lock that is not held, so a caller who must know asks Held().
    if (h == INVALID_HANDLE_VALUE) return FileLock{};
    return WaitForLock(h, dataPath, wait);
}

#else

bool FileLock::Held() const { return fd >= 0; }

void FileLock::Release() {
    if (fd < 0) return;
    // Unlocking by name frees the lock even if a forked child still has a copy of the descriptor;
    // closing alone would leave it held until the last copy is closed.
    flock(fd, LOCK_UN);
    close(fd);
    fd = -1;
}

namespace {

// Waits for the lock on an open lock file; the lock owns the descriptor afterwards.
FileLock WaitForLock(int fd, const std::string& dataPath, std::chrono::milliseconds wait) {
    FileLock lock;
    // Owned from the start, so the descriptor is closed on every way out, an exception included.
    lock.fd = fd;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
        // EWOULDBLOCK means another holder and EINTR a signal; both are worth another try. Other
        // errors would not pass with waiting.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // Kept before Release, whose system calls may change errno.
            const int error = errno;
            lock.Release();
            ThrowCannotLock(dataPath, std::strerror(error), FileFaultOfErrno(error));
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        PauseBeforeRetry(deadline);
    }
    lock.Release();
    ThrowBusy(dataPath, wait);
}

}  // namespace

FileLock LockDataFile(const std::string& dataPath, std::chrono::milliseconds wait) {
    const std::string lockPath = LockFilePath(dataPath);
    // O_CLOEXEC keeps the descriptor, and the lock with it, from programs this one starts.
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        // A lock file of another user's: a read-only open carries the lock as well.
        if (error == EACCES) fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        // The reason given is that of the first open, even when the read-only try failed for
        // another.
        if (fd < 0) ThrowCannotLock(dataPath, std::strerror(error), FileFaultOfErrno(error));
    }
    return WaitForLock(fd, dataPath, wait);
}

FileLock LockDataFileToRead(const std::string& dataPath, std::chrono::milliseconds wait) {
    const int fd = open(LockFilePath(dataPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FileLock{};
    // This is the writers' exclusive lock, so readers who hold it also keep each other out.
    return WaitForLock(fd, dataPath, wait);
}

#endif

}  // namespace spintallies
