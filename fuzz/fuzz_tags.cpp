// The tag reader and the choice of names, on any bytes. The first byte sets
// how many of the following bytes form the window title; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/name_storage.h"
#include "fuzz_support.h"
#include "player/winamp/winamp_title.h"
#include "trackid/resolve_track.h"
#include "trackid/tag_reader.h"

using namespace spintallies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) return 0;
    size_t titleLength = std::min<size_t>(static_cast<uint8_t>(input[0]) & 0x3F, input.size() - 1);
    std::string_view title = input.substr(1, titleLength);
    std::string_view file = input.substr(1 + titleLength);

    TagRead tags = ReadTagsFromBytes(file);
    fuzz::Require(tags.V1Title.size() == 30 && tags.V1Artist.size() == 30 && tags.V1Album.size() == 30,
                  "ID3v1 fields are 30 bytes");
    fuzz::Require(tags.V2Body.size() <= file.size(), "body within the file");
    // Names are in stored form (other characters as references): counted in characters.
    auto characters = [](const std::string& name) { return NameToCodePoints(name).size(); };
    fuzz::Require(characters(tags.V2Title) <= tags.V2Body.size() && characters(tags.V2Album) <= tags.V2Body.size() &&
                      characters(tags.V2Artist) <= tags.V2Body.size(),
                  "names no longer than the body");

    const ResolvedTrack track = ResolveTrackFrom(tags, CleanWinampTitle(title), (input[0] & 0x40) == 0);
    const int tagSource = static_cast<int>(track.source);
    fuzz::Require(tagSource >= 0 && tagSource <= 2, "tag source 0, 1 or 2");

    // The same bytes read as a bare body of every major version.
    for (uint8_t version : {2, 3, 4}) ParseId3v2Frames(file, version, static_cast<uint8_t>(input[0]));
    return 0;
}
