/*
 * Pins down the two-byte form of a play count and the histories built from it, one such pair for
 * each week or month. The low byte is the count modulo 255 and the high byte the count divided by
 * 255, with FE written for a high byte of zero, so FF never occurs. The single-count tests come
 * first, because the history functions read and write their slots in this form. Slots are numbered
 * from 1, and a slot past the end of a history reads as 0.
 */
#include "stats/packed_count.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::Hex;
using testing::ToHex;

struct Encoding {
    const char* name;
    int32_t count;
    // Hex pairs, low byte first, spelled just as ToHex prints them, since the test compares the
    // two as text.
    const char* bytes;
};

// A case prints as its name.
void PrintTo(const Encoding& c, std::ostream* os) { *os << c.name; }

class PackedCountEncoding : public ::testing::TestWithParam<Encoding> {};

TEST_P(PackedCountEncoding, PacksAndUnpacks) {
    EXPECT_EQ(ToHex(PackCount(GetParam().count)), GetParam().bytes);
    EXPECT_EQ(UnpackCount(Hex(GetParam().bytes)), GetParam().count);
}

// The cases sit on both sides of the carry: 254 still fits the low byte, and 255 becomes 00 01. In
// between, 300 is 45 + 255 * 1, so 2D 01. The largest, 32639, is 254 + 255 * 127.
INSTANTIATE_TEST_SUITE_P(Edges, PackedCountEncoding,
                         ::testing::Values(Encoding{"Zero", 0, "00 FE"}, Encoding{"One", 1, "01 FE"},
                                           Encoding{"Thirty", 30, "1E FE"}, Encoding{"HighestLowByte", 254, "FE FE"},
                                           Encoding{"FirstHighByte", 255, "00 01"}, Encoding{"ThreeHundred", 300, "2D 01"},
                                           Encoding{"TwoHighBytes", 510, "00 02"}, Encoding{"Largest", 32639, "FE 7F"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tries every count that can be packed. ASSERT stops at the first bad one instead of reporting
// thousands.
TEST(PackedCount, NeverHoldsTheSeparatorByte) {
    for (int32_t n = 0; n <= kMaxPackedCount; ++n) {
        std::string b = PackCount(n);
        // Without the cast a signed char would hold FF as -1, which never equals 255, and the
        // check would pass on anything.
        ASSERT_NE(static_cast<unsigned char>(b[0]), 255) << n;
        ASSERT_NE(static_cast<unsigned char>(b[1]), 255) << n;
        ASSERT_EQ(UnpackCount(b), n);
    }
}

TEST(PackedCount, RefusesCountsOutsideWhatTwoBytesHold) {
    for (int32_t n : {-1, 32640, 40000}) {
        try {
            PackCount(n);
            // FAIL returns from the test rather than throwing, so the catch below can't swallow
            // it.
            FAIL() << n;
        } catch (const SpinTalliesError& e) {
            EXPECT_EQ(e.kind, ErrorKind::Overflow);
        }
    }
}

TEST(PackedCount, DecodingShortAndOversizedTexts) {
    EXPECT_EQ(UnpackCount(""), 0);
    EXPECT_EQ(UnpackCount(Hex("05")), 0);
    EXPECT_EQ(UnpackCount(Hex("05 FE 09 09")), 5);     // bytes after the second are ignored
    EXPECT_EQ(UnpackCount(Hex("7F 80")), 32767);       // the largest count a number holds
    // 128 + 255 * 128 is 32768, one more than the line above allows.
    EXPECT_THROW(UnpackCount(Hex("80 80")), SpinTalliesError);
    EXPECT_THROW(UnpackCount(Hex("00 81")), SpinTalliesError);
    // Only FE stands for a zero high byte; FD is a real 253 and makes the count far too large.
    EXPECT_THROW(UnpackCount(Hex("00 FD")), SpinTalliesError);
}

TEST(PackedCount, DecodingWithoutALimit) {
    EXPECT_EQ(DecodeCount(""), 0);
    EXPECT_EQ(DecodeCount(Hex("05")), 0);
    EXPECT_EQ(DecodeCount(Hex("05 FE 09 09")), 5);
    // The same bytes UnpackCount refuses: here 32768 comes back as a plain number.
    EXPECT_EQ(DecodeCount(Hex("80 80")), 128 + 255 * 128);
    EXPECT_EQ(DecodeCount(Hex("FD FD")), 253 + 255 * 253);  // the largest pair without a 255
}

TEST(History, PeriodCountReadsSlotBySlot) {
    const std::string history = Hex("02 FE 00 00 01 FE 00 01");
    EXPECT_EQ(PeriodCount(history, 1), 2);
    EXPECT_EQ(PeriodCount(history, 2), 0);
    EXPECT_EQ(PeriodCount(history, 3), 1);
    // The slot holds 00 01, which is 0 + 255 * 1.
    EXPECT_EQ(PeriodCount(history, 4), 255);
    EXPECT_EQ(PeriodCount(history, 5), 0);
    EXPECT_EQ(PeriodCount("", 1), 0);
    EXPECT_EQ(PeriodCount("", 16383), 0);
    EXPECT_EQ(PeriodCount(Hex("01 FE 07"), 2), 0);  // a half slot counts nothing
    EXPECT_THROW(PeriodCount(history, 0), SpinTalliesError);
}

TEST(History, AddPlayLengthensWithZeroSlots) {
    // Skipped slots are filled with 00 00, not the 00 FE that PackCount gives for zero. Both read
    // as 0, so code must not compare slots by their bytes.
    EXPECT_EQ(ToHex(AddPlayToPeriod("", 3)), "00 00 00 00 01 FE");
    EXPECT_EQ(ToHex(AddPlayToPeriod(Hex("02 FE"), 3)), "02 FE 00 00 01 FE");
    EXPECT_EQ(ToHex(AddPlayToPeriod(Hex("02 FE 00 00 01 FE"), 1)), "03 FE 00 00 01 FE");
    // 16383 is the last slot allowed, and at two bytes each the history is then 32766 bytes long.
    EXPECT_EQ(AddPlayToPeriod("", 16383).size(), 32766u);
    EXPECT_THROW(AddPlayToPeriod("", 0), SpinTalliesError);
    EXPECT_THROW(AddPlayToPeriod("", 16384), SpinTalliesError);
}

TEST(History, AddPlayCarriesAtTheEncodingEdges) {
    EXPECT_EQ(ToHex(AddPlayToPeriod(Hex("FD FE"), 1)), "FE FE");  // 254th play
    EXPECT_EQ(ToHex(AddPlayToPeriod(Hex("FE FE"), 1)), "00 01");  // 255th play
    EXPECT_EQ(ToHex(AddPlayToPeriod(Hex("FD 7F"), 1)), "FE 7F");  // 32,639th play
    try {
        AddPlayToPeriod(Hex("FE 7F"), 1);  // the 32,640th
        FAIL();
    } catch (const SpinTalliesError& e) {
        // A slot that can't take another play reports Full, where PackCount given the same 32640
        // reports Overflow.
        EXPECT_EQ(e.kind, ErrorKind::Full);
    }
}

// Taking a play back undoes adding it, across the carry of the encoding, and
// keeps the history's length; a slot without a play has none to give.
TEST(History, TakePlayUndoesAddPlay) {
    // The emptied slot is packed anew as 00 FE and stays in place, while the untouched filler
    // beside it remains 00 00.
    EXPECT_EQ(ToHex(TakePlayFromPeriod(Hex("02 FE 00 00 01 FE"), 3)), "02 FE 00 00 00 FE");
    EXPECT_EQ(ToHex(TakePlayFromPeriod(Hex("00 01"), 1)), "FE FE");  // 255 to 254
    EXPECT_EQ(ToHex(TakePlayFromPeriod(Hex("01 FE"), 1)), "00 FE");
    EXPECT_THROW(TakePlayFromPeriod(Hex("00 FE"), 1), SpinTalliesError);
    EXPECT_THROW(TakePlayFromPeriod(Hex("01 FE"), 2), SpinTalliesError);  // past the history's end
    EXPECT_THROW(TakePlayFromPeriod(Hex("01 FE"), 0), SpinTalliesError);
}

}  // namespace
}  // namespace spintallies
