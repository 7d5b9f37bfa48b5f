/*
 * Checks the reading and writing of a window outline stored as region data: a 32-byte header
 * followed by rectangles of 16 bytes each. Le32 and Region build such bytes by hand, with single
 * header fields falsified on request, so that ReadOutline is tested against input that
 * OutlineRegionData did not make. Further tests send the shipped outline through both functions
 * and check the written header field by field.
 */
#include "ui/model/region_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace spintallies {
namespace {

// Gives the low 32 bits, lowest byte first: 32 becomes 20 00 00 00 and -1 becomes ff ff ff ff. The
// wide parameter lets 0xffffffff and negative numbers through alike, and the shift works on an
// unsigned value.
std::string Le32(int64_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xff));
    return s;
}

// RGNDATA bytes: a header with the given size field, type and count, then the rectangles.
std::string Region(std::vector<OutlineRect> rects, int64_t headerSize = 32, int64_t type = 1,
                   int64_t count = -1) {
    // A negative count stands for the true number of rectangles. The byte size always follows the
    // true number, so a false count is the only lie in its case. The bounds stay zero even in
    // cases that must be read, so ReadOutline may not depend on them.
    std::string b = Le32(headerSize) + Le32(type) + Le32(count < 0 ? static_cast<int64_t>(rects.size()) : count) +
                    Le32(static_cast<int64_t>(rects.size()) * 16) + std::string(16, '\0');
    for (const OutlineRect& r : rects) b += Le32(r.left) + Le32(r.top) + Le32(r.right) + Le32(r.bottom);
    return b;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<OutlineRect> rects;  // what is read; empty when refused
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReadOutlineTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReadOutlineTest, ReadsOrRefuses) {
    const Case& c = GetParam();
    const Outline o = ReadOutline(c.bytes);
    EXPECT_EQ(o.rects, c.rects);
    // A problem is told exactly when no rectangles are expected, so input that yields nothing to
    // draw counts as refused too.
    EXPECT_EQ(o.problem.empty(), !c.rects.empty()) << o.problem;
}

// The limit itself is still accepted, in both directions; one step beyond it refuses the whole
// file.
const int32_t kFar = kOutlineCoordinateLimit;

// The count 0xffffffff guards the size check against overflow: in 32 bits, 16 times it plus the
// header wraps round to 16, less than the 48 bytes present. An empty rectangle is dropped, but its
// coordinates are held to the limit first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOutlineTest,
    ::testing::Values(
        Case{"two_rectangles", Region({{0, 0, 10, 5}, {2, 5, 8, 9}}), {{0, 0, 10, 5}, {2, 5, 8, 9}}},
        Case{"trailing_bytes_ignored", Region({{0, 0, 4, 4}}) + "xyz", {{0, 0, 4, 4}}},
        Case{"empty_rectangles_left_out", Region({{5, 5, 5, 9}, {0, 0, 3, 3}, {4, 4, 2, 6}}), {{0, 0, 3, 3}}},
        Case{"negative_within_limit", Region({{-kFar, -kFar, kFar, kFar}}), {{-kFar, -kFar, kFar, kFar}}},
        Case{"empty_input", "", {}},
        Case{"shorter_than_header", Region({}).substr(0, 31), {}},
        Case{"header_size_larger", Region({{0, 0, 4, 4}}, 48), {}},
        Case{"header_size_smaller", Region({{0, 0, 4, 4}}, 16), {}},
        Case{"not_rectangles", Region({{0, 0, 4, 4}}, 32, 2), {}},
        Case{"count_beyond_bytes", Region({{0, 0, 4, 4}}, 32, 1, 2), {}},
        Case{"count_huge", Region({{0, 0, 4, 4}}, 32, 1, 0xffffffff), {}},
        Case{"cut_inside_rectangle", Region({{0, 0, 4, 4}}).substr(0, 40), {}},
        Case{"no_rectangles", Region({}), {}},
        Case{"only_empty_rectangles", Region({{3, 3, 3, 3}}), {}},
        Case{"left_too_far", Region({{0, 0, 4, 4}, {-kFar - 1, 0, 4, 4}}), {}},
        Case{"right_too_far", Region({{0, 0, kFar + 1, 4}}), {}},
        Case{"bottom_too_far_even_if_empty", Region({{0, 5, 4, -kFar - 1}}), {}},
        Case{"int_extremes", Region({{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}), {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// If the file cannot be opened the text is empty, which ReadOutline refuses, so the assertion
// stops the test. The second half compares rectangles, not bytes.
TEST(ReadOutline, TheShippedOutlineIsReadAndWrittenBackAlike) {
    std::ifstream in(SPINTALLIES_SOURCE_DIR "/resources/SpinTallies.dat", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const Outline o = ReadOutline(s.str());
    ASSERT_TRUE(o.problem.empty()) << o.problem;
    EXPECT_EQ(o.rects.size(), 5u);  // the body, then four narrowing rows at the rounded bottom
    const Outline again = ReadOutline(OutlineRegionData(o.rects));
    EXPECT_EQ(again.rects, o.rects);
}

TEST(OutlineRegionData, HeaderCountsTheRectanglesAndBoundsThem) {
    const std::string b = OutlineRegionData({{2, 3, 10, 5}, {-1, 4, 6, 12}});
    ASSERT_EQ(b.size(), 32u + 2 * 16);
    EXPECT_EQ(b.substr(0, 16), Le32(32) + Le32(1) + Le32(2) + Le32(32));
    // The bounds take the smallest left and top and the largest right and bottom over both
    // rectangles: -1 from the second, 3 and 10 from the first, 12 from the second.
    EXPECT_EQ(b.substr(16, 16), Le32(-1) + Le32(3) + Le32(10) + Le32(12));
}

}  // namespace
}  // namespace spintallies
