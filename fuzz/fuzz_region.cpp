// Reading the window outline (SpinTallies.dat) from any bytes: either a
// problem and no rectangle, or non-empty rectangles within the coordinate
// limit that read back alike from their own region data.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "ui/model/region_file.h"

using namespace spintallies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Outline o = ReadOutline(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!o.problem.empty()) {
        fuzz::Require(o.rects.empty(), "a refused outline has no rectangle");
        return 0;
    }
    fuzz::Require(!o.rects.empty(), "an outline has a rectangle");
    fuzz::Require(o.rects.size() <= size / 16, "no more rectangles than the bytes hold");
    for (const OutlineRect& r : o.rects) {
        fuzz::Require(r.left < r.right && r.top < r.bottom, "no empty rectangle");
        fuzz::Require(r.left >= -kOutlineCoordinateLimit && r.right <= kOutlineCoordinateLimit &&
                          r.top >= -kOutlineCoordinateLimit && r.bottom <= kOutlineCoordinateLimit,
                      "coordinates within the limit");
    }
    fuzz::Require(ReadOutline(OutlineRegionData(o.rects)).rects == o.rects, "written back, read alike");
    return 0;
}
