// The window outline file (SpinTallies.dat): one Windows RGNDATA structure, a
// 32-byte header followed by rectangles, as the Windows program reads it.
#pragma once

#include <QRegion>
#include <optional>
#include <string>

namespace spintallies {

// The region the bytes describe, the union of their rectangles; nullopt when
// they are no valid region data (the window then stays rectangular).
std::optional<QRegion> RegionFromRgnData(const std::string& bytes);

}  // namespace spintallies
