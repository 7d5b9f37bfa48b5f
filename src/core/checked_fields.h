// The layout of the program's own small binary files beside local.dat (the
// ledger of imported plays, the mark of an import under way): a first line
// naming the file's kind and version, then 64-bit little-endian numbers (and
// bytes), and last a check (ContentCheck) of everything before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace spintallies {

// Appends `v` as eight bytes, lowest first.
void PutField(std::string& out, uint64_t v);

// Appends the check of everything in `out` so far: the file is then whole.
void PutCheck(std::string& out);

// Reads the fields of one file in turn; every fault throws SpinTalliesError
// (Format) naming the file as damaged.
struct FieldReader {
    std::string_view bytes;  // the fields, without the first line and the check
    size_t pos = 0;
    std::string fileName;

    [[noreturn]] void Damaged(const std::string& why) const;
    uint64_t Get();
    size_t Left() const { return bytes.size() - pos; }
    // Throws unless every field has been read.
    void ExpectEnd(const std::string& why) const;
};

// The fields of a file that begins with `firstLine` and ends with the check of
// its bytes; `kindOfFile` says what it should have been ("a ledger of imported
// plays") when the first line is another.
FieldReader OpenCheckedFields(std::string_view bytes, std::string_view firstLine, const std::string& fileName,
                              const std::string& kindOfFile);

}  // namespace spintallies
