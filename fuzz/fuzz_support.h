// Small helpers shared by the fuzz targets.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/file_io.h"

namespace spintallies::fuzz {

// Stops the run with a message when a property does not hold.
inline void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

// A file system holding one file in memory.
struct OneFileSystem : FileSystem {
    std::string name, bytes;
    bool Exists(const std::string& path) override { return path == name; }
    std::string ReadAll(const std::string& path) override {
        Require(path == name, "read of an unexpected file");
        return bytes;
    }
    void ReplaceWhole(const std::string&, const std::string&) override { Require(false, "a load wrote a file"); }
    void Append(const std::string&, std::string_view) override { Require(false, "a load appended to a file"); }
    void CutTo(const std::string&, uint64_t) override { Require(false, "a load cut a file"); }
    void Remove(const std::string&) override { Require(false, "a load removed a file"); }
    FileLock Lock(const std::string&, std::chrono::milliseconds) override { return FileLock{}; }
    FileStamp Stamp(const std::string& path) override {
        FileStamp stamp;
        stamp.exists = path == name;
        stamp.size = bytes.size();
        return stamp;
    }
};

}  // namespace spintallies::fuzz
