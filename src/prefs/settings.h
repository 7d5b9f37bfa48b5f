#pragma once

#include <cstdint>

namespace spintallies {

struct Settings {
    int32_t Entries = 50;    // most rows a chart shows; 0 or less: no cut
    int32_t Target = 30;     // percentage or seconds, as TargetType says
    int32_t TargetType = 1;  // 0 percentage, otherwise seconds (a byte in the file)
    int32_t IDchklog = 1;    // 1 only tagged songs, 0 all, other: none (a byte)
};

}  // namespace spintallies
