/*
 * Checks three helpers that do not depend on each other: thousands separators, month names, and
 * the test for well-formed UTF-8. Each is run over ordinary values and over the edges where a
 * simple version would go wrong.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace spintallies {
namespace {

TEST(WithThousands, GroupsOfThreeDigits) {
    const struct {
        long long n;
        const char* shown;
    } cases[] = {{0, "0"},           {999, "999"},         {1000, "1,000"},
                 {32639, "32,639"},  {1234567, "1,234,567"}, {-1000, "-1,000"},
                 {-999, "-999"},     {-100000, "-100,000"}};
    // The sign must not count as a digit: -100000 has six digits and becomes "-100,000", with no
    // comma right after the minus.
    for (const auto& c : cases) EXPECT_EQ(WithThousands(c.n), c.shown) << c.n;
}

TEST(MonthName, FullAndShortNames) {
    EXPECT_STREQ(MonthName(1), "January");
    EXPECT_STREQ(MonthName(9), "September");
    EXPECT_STREQ(MonthName(12), "December");
    EXPECT_EQ(ShortMonthName(5), "May");
    EXPECT_EQ(ShortMonthName(9), "Sep");
    // Months outside 1 to 12 give an empty string and not a null pointer, which this comparison
    // would reject.
    EXPECT_STREQ(MonthName(0), "");
    EXPECT_STREQ(MonthName(13), "");
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Check : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Check, AcceptsOnlyWellFormedText) { EXPECT_EQ(IsUtf8(GetParam().bytes), GetParam().valid); }

// F4 8F BF BF is U+10FFFF and F4 90 80 80 the number after it. C0 AF would spell "/" in two bytes,
// ED A0 80 the surrogate U+D800. The lone E9 announces three bytes, but the text ends there.
INSTANTIATE_TEST_SUITE_P(
    Text, Utf8Check,
    ::testing::Values(Utf8Case{"empty", "", true}, Utf8Case{"ascii", "Abba - Waterloo", true},
                      Utf8Case{"two_three_and_four_bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", true},
                      Utf8Case{"last_code_point", "\xF4\x8F\xBF\xBF", true},
                      Utf8Case{"a_windows_1252_letter", "Beyonc\xE9", false},
                      Utf8Case{"cut_short_at_the_end", "\xE2\x82", false},
                      Utf8Case{"stray_continuation_byte", "a\x80z", false},
                      Utf8Case{"overlong_slash", "\xC0\xAF", false},
                      Utf8Case{"overlong_three_bytes", "\xE0\x80\xAF", false},
                      Utf8Case{"surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"past_u10ffff", "\xF4\x90\x80\x80", false}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
