#pragma once

#include <cstdint>
#include <string>

namespace spintallies {

// Identity of the song whose play counts now.
struct NowPlaying {
    std::string Artist;
    std::string Title;
    std::string Album;
};

// Where NowPlaying came from.
enum TagSourceKind : int32_t { kFromWindowTitle = 0, kFromId3v1 = 1, kFromId3v2 = 2 };

}  // namespace spintallies
