// Files on disk that fail to be written for as long as a test tells them to.
#pragma once

#include "core/errors.h"
#include "core/file_io.h"

namespace spintallies::testing {

struct FlakyFileSystem : FileSystem {
    DiskFileSystem disk;
    int failWrites = 0;  // the next this many replacements fail
    int writes = 0;      // replacements tried
    bool Exists(const std::string& path) override { return disk.Exists(path); }
    std::string ReadAll(const std::string& path) override { return disk.ReadAll(path); }
    void ReplaceWhole(const std::string& path, const std::string& bytes) override {
        ++writes;
        if (failWrites > 0) {
            --failWrites;
            throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "the disk is not writable");
        }
        disk.ReplaceWhole(path, bytes);
    }
    // Appends fail like replacements: they count among the writes.
    void Append(const std::string& path, std::string_view bytes) override {
        ++writes;
        if (failWrites > 0) {
            --failWrites;
            throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "the disk is not writable");
        }
        disk.Append(path, bytes);
    }
    void CutTo(const std::string& path, uint64_t size) override { disk.CutTo(path, size); }
    void Remove(const std::string& path) override { disk.Remove(path); }
    FileLock Lock(const std::string& path, std::chrono::milliseconds wait) override { return disk.Lock(path, wait); }
    FileStamp Stamp(const std::string& path) override { return disk.Stamp(path); }
};

}  // namespace spintallies::testing
