// The lock every writer of a data file holds for its whole read-modify-write:
// an operating-system lock (flock on Linux, LockFileEx on Windows) on a lock
// file beside the data file ("local.dat.lock" for "local.dat"). The system
// drops it when its holder ends, however it ends, so a lock never outlives
// its process. Two holders in one process exclude each other too.
#pragma once

#include <chrono>
#include <string>

namespace spintallies {

// How long a writer waits for another one's lock before it gives up.
inline constexpr std::chrono::milliseconds kCommandLockWait{5000};  // the command line
inline constexpr std::chrono::milliseconds kProgramLockWait{1000};  // a tray program's tick

struct FileLock {
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool Held() const;
    // Lets go early; the destructor does it otherwise.
    void Release();

#ifdef _WIN32
    void* handle = nullptr;
#else
    int fd = -1;
#endif
};

// The lock file of a data file: its path with ".lock" appended.
std::string LockFilePath(const std::string& dataPath);

// Takes the lock of the data file at `dataPath`, trying again until `wait` has
// passed (a zero wait tries once). Throws SpinTalliesError naming the data
// file: kind Busy when another holder keeps it past the wait, Io when the lock
// file cannot be made or opened (a read-only folder, for one).
FileLock LockDataFile(const std::string& dataPath, std::chrono::milliseconds wait);

// The same lock for a reader that writes nothing but wants the files as no
// writer has them half-way (local.dat with the ledger beside it): taken when
// the lock file is there, without making it. Where there is none (no writer
// has been in the folder, or it may not be opened), the lock returned is not
// held: a reader can do without, as every file is replaced whole. So a folder
// one may only read can be read. Throws SpinTalliesError (Busy) as LockDataFile.
FileLock LockDataFileToRead(const std::string& dataPath, std::chrono::milliseconds wait);

}  // namespace spintallies
