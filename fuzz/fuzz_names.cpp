// The name storage on any bytes: as a stored name (from a file written by
// anyone), as UTF-8 (the command line, MPRIS) and as UTF-16 (tags, Windows).
// The first byte picks the byte order of the UTF-16 reading.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/name_storage.h"
#include "core/text.h"
#include "fuzz_support.h"

using namespace spintallies;

namespace {

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (NextUtf8(text, i) == kMalformedUtf8) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Any stored bytes decode; what they decode to is stored again exactly.
    const std::u32string name = NameToCodePoints(input);
    fuzz::Require(name.size() <= input.size(), "no more characters than bytes");
    const std::string stored = NameFromCodePoints(name);
    fuzz::Require(NameToCodePoints(stored) == name, "a decoded name is stored again exactly");
    fuzz::Require(NameFromUtf8(NameToUtf8(input)) == stored, "UTF-8 and code points agree");
    fuzz::Require(NameFromUtf16(NameToUtf16(input)) == stored, "UTF-16 and code points agree");
    fuzz::Require(NameFromCp1252(input).size() >= input.size(), "bytes are kept");

    // The key: folding twice changes nothing; a name is the same as its key.
    const std::string key = NameKey(input);
    fuzz::Require(NameKey(key) == key, "a key is its own key");
    fuzz::Require(SameName(input, key) && SameName(key, input), "a name is the same as its key");
    fuzz::Require(SameName(input, stored), "a name is the same as its stored form");

    // UTF-8 in: valid text comes back as it went in.
    const std::string fromUtf8 = NameFromUtf8(input);
    if (IsValidUtf8(input)) fuzz::Require(NameToUtf8(fromUtf8) == input, "UTF-8 round trip");

    // UTF-16 in, either byte order: never fails, and stores what it decodes.
    if (!input.empty()) {
        const std::string fromUtf16 = NameFromUtf16Bytes(input.substr(1), (input[0] & 1) != 0);
        fuzz::Require(NameFromCodePoints(NameToCodePoints(fromUtf16)) == fromUtf16, "UTF-16 input is canonical");
    }
    return 0;
}
