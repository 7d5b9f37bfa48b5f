// Errors raised by the portable core. The front end's event boundary catches
// them and shows one message naming the file and the problem.
#pragma once

#include <stdexcept>
#include <string>

namespace spintallies {

enum class ErrorKind {
    Io,          // a file could not be opened, read or written
    Format,      // a file's bytes do not have the expected layout
    Conversion,  // a value that should be a number is not one
    Overflow,    // a count or index outside what the files can hold
    Full,        // the statistics are full: a count reached the file format's limit
    Busy,        // another program holds the file's lock and did not let go in time
};

// Why the system refused a file, as far as a person needs to know it.
enum class FileFault {
    Unknown,       // no reason the program knows of (or the bytes were wrong)
    NoPermission,  // the user may not make or change files there
    DiskFull,      // no room left on the disk (or the user's quota)
    ReadOnlyDisk,  // the disk or folder can only be read
    Missing,       // the folder is not there
    Folder,        // a folder stands where the file should be
    InUse,         // another program has the file open and shares it with no one
};

// The fault of a POSIX error number (errno), the same on every system.
FileFault FileFaultOfErrno(int code);

#ifdef _WIN32
// The system's words for a Windows error code ("Access is denied"), without
// the closing full stop; "error N" when it has none.
std::string WindowsErrorText(unsigned long code);
#endif

struct SpinTalliesError : std::runtime_error {
    ErrorKind kind;
    std::string file;     // the file concerned, "" when none
    std::string problem;  // what went wrong, in words for the user
    // Set where the system refused a file: the reason in its kind and in the
    // system's own words ("Permission denied"), and the whole path.
    FileFault fault = FileFault::Unknown;
    std::string reason;
    std::string path;

    SpinTalliesError(ErrorKind k, std::string f, std::string p)
        : std::runtime_error(f.empty() ? p : f + ": " + p), kind(k), file(std::move(f)),
          problem(std::move(p)) {}
    SpinTalliesError(ErrorKind k, std::string f, std::string p, FileFault why, std::string systemWords,
                     std::string wholePath)
        : SpinTalliesError(k, std::move(f), std::move(p)) {
        fault = why;
        reason = std::move(systemWords);
        path = std::move(wholePath);
    }
};

}  // namespace spintallies
