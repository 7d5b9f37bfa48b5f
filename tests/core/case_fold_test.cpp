/*
 * Checks FoldCase against utf8proc's folding and against a short list of hand-picked pairs.
 * OracleFold reduces utf8proc's answer to a single code point, and two sweeps compare FoldCase
 * with it: one over blocks of related scripts, which names the first mismatches, and one over the
 * whole code space, which only counts them. The second runs only where utf8proc has the Unicode
 * version of the table. The hand-picked pairs do not ask utf8proc at all, so they would still
 * catch an error that both sides shared.
 */
#include "core/case_fold.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstring>
#include <string>

namespace spintallies {
namespace {

// The simple case folding of a code point as utf8proc has it: its full
// folding where that is one code point; otherwise (ß, ẞ, ᾈ, İ ...) the simple
// lower case, except for the dotted capital I, which folds to itself outside
// Turkic.
char32_t OracleFold(char32_t cp) {
    utf8proc_int32_t out[8];
    int boundary = 0;
    // The result is the number of code points the folding needs: 1 for the Kelvin sign (k), 2 for
    // ß (ss). Anything but 1, an error code included, falls through to the lower case.
    const utf8proc_ssize_t n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(cp), out, 8,
                                                       UTF8PROC_CASEFOLD, &boundary);
    if (n == 1) return static_cast<char32_t>(out[0]);
    // Its full folding is i with a combining dot, two code points, and its simple lower case would
    // be a plain i; without this line the oracle would contradict the DottedCapitalIStays example.
    if (cp == 0x130) return cp;
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)));
}

struct Block {
    const char* name;
    char32_t first;
    char32_t last;
};

class FoldAgreesWithUtf8proc : public ::testing::TestWithParam<Block> {};

TEST_P(FoldAgreesWithUtf8proc, OnEveryCodePointOfTheBlock) {
    const Block& block = GetParam();
    int mismatches = 0;
    for (char32_t cp = block.first; cp <= block.last; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        // The count rises on every mismatch but only the first ten are spelled out: with 25 of
        // them the log holds ten messages, and the check after the loop gives the total.
        if (FoldCase(cp) != OracleFold(cp) && ++mismatches <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(cp) << " folds to U+"
                          << static_cast<uint32_t>(FoldCase(cp)) << ", utf8proc says U+"
                          << static_cast<uint32_t>(OracleFold(cp));
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The names become part of the test names, where googletest takes only letters, digits and
// underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Scripts, FoldAgreesWithUtf8proc,
    ::testing::Values(Block{"Latin", 0x0000, 0x024F}, Block{"LatinExtendedAdditional", 0x1E00, 0x1EFF},
                      Block{"LatinExtendedCDE", 0x2C60, 0x2C7F}, Block{"LatinExtendedD", 0xA720, 0xA7FF},
                      Block{"Greek", 0x0370, 0x03FF}, Block{"GreekExtended", 0x1F00, 0x1FFF},
                      Block{"Cyrillic", 0x0400, 0x052F}, Block{"CyrillicExtendedC", 0x1C80, 0x1C8F},
                      Block{"CyrillicExtendedB", 0xA640, 0xA69F}, Block{"Letterlike", 0x2100, 0x218F},
                      Block{"Fullwidth", 0xFF00, 0xFFEF}),
    [](const ::testing::TestParamInfo<Block>& info) { return std::string(info.param.name); });

// The table covers the whole code space of the Unicode version it was made
// from; a newer utf8proc knows letters it does not.
TEST(FoldCase, AgreesWithUtf8procOnTheWholeCodeSpace) {
    if (std::strcmp(utf8proc_unicode_version(), "15.0.0") != 0) {
        // Returns from the test and reports it as skipped, so the missing comparison stays visible
        // in the results.
        GTEST_SKIP() << "utf8proc has Unicode " << utf8proc_unicode_version() << ", the table 15.0.0";
    }
    int mismatches = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (FoldCase(cp) != OracleFold(cp)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

struct FoldExample {
    const char* name;
    char32_t from;
    char32_t to;
};

class FoldExamples : public ::testing::TestWithParam<FoldExample> {};

TEST_P(FoldExamples, Fold) { EXPECT_EQ(FoldCase(GetParam().from), GetParam().to); }

// Some pairs leave their own block: the micro sign U+00B5 folds to the Greek mu U+03BC and the
// Kelvin sign to an ASCII k. Both sigmas, capital and final, meet in U+03C3.
INSTANTIATE_TEST_SUITE_P(
    Letters, FoldExamples,
    ::testing::Values(FoldExample{"AsciiCapital", U'Q', U'q'}, FoldExample{"AsciiSmall", U'q', U'q'},
                      FoldExample{"Digit", U'7', U'7'}, FoldExample{"EAcute", U'\u00C9', U'\u00E9'},
                      FoldExample{"SharpSStays", U'\u00DF', U'\u00DF'},
                      FoldExample{"CapitalSharpS", U'\u1E9E', U'\u00DF'},
                      FoldExample{"YDiaeresis", U'\u0178', U'\u00FF'}, FoldExample{"MicroSign", U'\u00B5', U'\u03BC'},
                      FoldExample{"GreekSigma", U'\u03A3', U'\u03C3'}, FoldExample{"FinalSigma", U'\u03C2', U'\u03C3'},
                      FoldExample{"CyrillicDe", U'\u0414', U'\u0434'}, FoldExample{"CyrillicIo", U'\u0401', U'\u0451'},
                      FoldExample{"KelvinSign", U'\u212A', U'k'}, FoldExample{"DottedCapitalIStays", U'\u0130', U'\u0130'},
                      FoldExample{"Hiragana", U'\u3042', U'\u3042'}, FoldExample{"DeseretCapital", U'\U00010400', U'\U00010428'},
                      FoldExample{"Emoji", U'\U0001F600', U'\U0001F600'}),
    [](const ::testing::TestParamInfo<FoldExample>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
