// Reading an entry out of a playlist file. The first two bytes are the entry's
// position (a signed 16-bit number); the rest is the playlist.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "player/winamp/playlist.h"

using namespace spintallies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int32_t position = static_cast<int16_t>(data[0] | (data[1] << 8));
    std::string_view playlist(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string path = PlaylistEntryPath(playlist, position);
    fuzz::Require(path.find_first_of("\r\n") == std::string::npos, "a path is one line");
    fuzz::Require(path.empty() || playlist.find(path) != std::string_view::npos, "a path comes from the file");
    PlaylistFolderOf(playlist);
    return 0;
}
