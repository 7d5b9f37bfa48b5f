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

struct SpinTalliesError : std::runtime_error {
    ErrorKind kind;
    std::string file;     // the file concerned, "" when none
    std::string problem;  // what went wrong, in words for the user

    SpinTalliesError(ErrorKind k, std::string f, std::string p)
        : std::runtime_error(f.empty() ? p : f + ": " + p), kind(k), file(std::move(f)),
          problem(std::move(p)) {}
};

}  // namespace spintallies
