// A file system in memory for the tests of the statistics, preferences and
// start-up code: it can be told to fail every write, and counts the writes.
#pragma once

#include <map>
#include <string>

#include "core/errors.h"
#include "core/file_io.h"

namespace spintallies::testing {

struct MemoryFileSystem : FileSystem {
    std::map<std::string, std::string> files;
    bool failWrites = false;
    int writes = 0;  // successful replacements

    bool Exists(const std::string& path) override { return files.count(path) != 0; }

    std::string ReadAll(const std::string& path) override {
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
};

}  // namespace spintallies::testing
