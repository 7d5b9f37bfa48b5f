// A file system in memory for the tests of the statistics, preferences and
// start-up code: it can be told to fail every write, append and removal (or
// to cut an append short), and counts them.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/errors.h"
#include "core/file_io.h"

namespace spintallies::testing {

struct MemoryFileSystem : FileSystem {
    std::map<std::string, std::string> files;
    bool failWrites = false;
    int writes = 0;  // successful replacements
    int removes = 0;  // files removed
    // Paths whose lock another program holds: Lock fails as after the wait.
    std::map<std::string, bool> lockedByOthers;
    int locks = 0;  // locks taken
    int reads = 0;  // ReadAll calls
    // Size alone tells files apart: identity and time stay the same for every
    // content, as when a replacement reuses the old file's identity within one
    // tick of the file system's clock.
    bool coarseFacts = false;
    // When stamps are taken, on the clock of the files' times (which are 0):
    // by default long after every write; below kFileClockTick a change need
    // not show in the time.
    int64_t now = kFileClockTick;

    bool Exists(const std::string& path) override { return files.count(path) != 0; }

    std::string ReadAll(const std::string& path) override {
        ++reads;
        auto it = files.find(path);
        if (it == files.end()) throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be opened");
        return it->second;
    }

    // Reading the end of a long file (the journal) is not counted in `reads`.
    uint64_t FileSize(const std::string& path) override { return Stored(path).size(); }
    std::string ReadRange(const std::string& path, uint64_t offset, size_t size) override {
        const std::string& all = Stored(path);
        return offset >= all.size() ? std::string() : all.substr(static_cast<size_t>(offset), size);
    }
    const std::string& Stored(const std::string& path) const {
        auto it = files.find(path);
        if (it == files.end()) throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be opened");
        return it->second;
    }

    void ReplaceWhole(const std::string& path, const std::string& bytes) override {
        if (failWrites) {
            throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be written (disk full)");
        }
        files[path] = bytes;
        ++writes;
    }

    // The next append writes only this many of its bytes, then fails (a
    // write cut short by a full disk or a crash).
    std::optional<size_t> tornAppend;
    int appends = 0;  // successful appends

    void Append(const std::string& path, std::string_view bytes) override {
        if (tornAppend) {
            files[path] += std::string(bytes.substr(0, *tornAppend));
            tornAppend.reset();
            throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be written (disk full)");
        }
        if (failWrites) {
            throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be written (disk full)");
        }
        files[path] += std::string(bytes);
        ++appends;
    }

    void CutTo(const std::string& path, uint64_t size) override {
        if (failWrites) {
            throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be cut (read-only)");
        }
        auto it = files.find(path);
        if (it == files.end()) throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be opened");
        if (size < it->second.size()) it->second.resize(size);
    }

    void Remove(const std::string& path) override {
        if (failWrites) {
            throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be removed (read-only)");
        }
        if (files.erase(path) != 0) ++removes;
    }

    // No operating-system lock in memory: a lock that holds nothing.
    FileLock Lock(const std::string& path, std::chrono::milliseconds) override {
        if (lockedByOthers[path]) {
            throw SpinTalliesError(ErrorKind::Busy, FileNameOf(path), "another program is writing it");
        }
        ++locks;
        return FileLock{};
    }

    // A file's identity is its content check, so every change of the bytes
    // (also one made straight in `files`) shows, unless coarseFacts.
    FileStamp Stamp(const std::string& path) override {
        FileStamp stamp;
        auto it = files.find(path);
        stamp.exists = it != files.end();
        if (stamp.exists) {
            stamp.size = it->second.size();
            stamp.fileId = coarseFacts ? 1 : ContentCheck(it->second);
        }
        stamp.taken = now;
        return stamp;
    }
};

}  // namespace spintallies::testing
