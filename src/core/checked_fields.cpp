/*
 * Writes and reads small binary files that end in a check of their own bytes. A writer appends its
 * fields and calls PutCheck last. A reader comes from OpenCheckedFields, which verifies the whole
 * before any field is read.
 */
#include "core/checked_fields.h"

#include "core/errors.h"
#include "core/file_stamp.h"

namespace spintallies {

namespace {

uint64_t FieldAt(std::string_view bytes, size_t pos) {
    uint64_t v = 0;
    // Without the unsigned char step a byte of 0x80 or more would sign-extend and set every higher
    // bit.
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
    return v;
}

}  // namespace

void PutField(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutCheck(std::string& out) { PutField(out, ContentCheck(out)); }

void FieldReader::Damaged(const std::string& why) const {
    throw SpinTalliesError(ErrorKind::Format, fileName, "the file is damaged: " + why);
}

uint64_t FieldReader::Get() {
    if (Left() < 8) Damaged("it is cut short");
    const uint64_t v = FieldAt(bytes, pos);
    pos += 8;
    return v;
}

void FieldReader::ExpectEnd(const std::string& why) const {
    if (pos != bytes.size()) Damaged(why);
}

FieldReader OpenCheckedFields(std::string_view bytes, std::string_view firstLine, const std::string& fileName,
                              const std::string& kindOfFile) {
    FieldReader r{bytes, 0, fileName};
    if (bytes.substr(0, firstLine.size()) != firstLine) r.Damaged("it is not " + kindOfFile);
    // Keeps the check from overlapping the first line, and the subtraction below from wrapping.
    if (bytes.size() < firstLine.size() + 8) r.Damaged("it is cut short");
    const size_t checkAt = bytes.size() - 8;
    if (FieldAt(bytes, checkAt) != ContentCheck(bytes.substr(0, checkAt))) r.Damaged("its check does not match");
    // Still a view: the caller's buffer must outlive the reader.
    r.bytes = bytes.substr(0, checkAt);
    r.pos = firstLine.size();
    return r;
}

}  // namespace spintallies
