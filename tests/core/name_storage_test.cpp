/*
 * Checks how names are stored: as Windows-1252 bytes, with characters outside that set written as
 * decimal references such as &#1050;. Stored names must survive the way through UTF-8, UTF-16 and
 * code points, which is why a typed text that looks like a reference is escaped. Further tables
 * cover texts that only resemble references, malformed input, and the comparison of names without
 * case, where SameName and NameKey must give the same verdict.
 */
#include "core/name_storage.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::ToHex;

struct StoredCase {
    const char* name;
    std::string utf8;    // the name as typed
    std::string stored;  // its bytes in local.dat
};

class NameStorage : public ::testing::TestWithParam<StoredCase> {};

// Compared as hex, since stored bytes above 0x7F are often no valid UTF-8 and would be unreadable
// in a failure message.
TEST_P(NameStorage, Utf8IsStoredSo) {
    EXPECT_EQ(ToHex(NameFromUtf8(GetParam().utf8)), ToHex(GetParam().stored));
}

TEST_P(NameStorage, StoredReadsBackAsTyped) {
    EXPECT_EQ(NameToUtf8(GetParam().stored), GetParam().utf8);
}

TEST_P(NameStorage, Utf16RoundTrips) {
    const std::u16string wide = NameToUtf16(GetParam().stored);
    EXPECT_EQ(ToHex(NameFromUtf16(wide)), ToHex(GetParam().stored));
    // Spells out the low byte first, so U+041A becomes 1A 04; the false passed below stands for
    // this order.
    std::string littleEndian;
    for (char16_t u : wide) {
        littleEndian += static_cast<char>(u & 0xFF);
        littleEndian += static_cast<char>(u >> 8);
    }
    EXPECT_EQ(ToHex(NameFromUtf16Bytes(littleEndian, false)), ToHex(GetParam().stored));
}

TEST_P(NameStorage, CodePointsRoundTrip) {
    EXPECT_EQ(ToHex(NameFromCodePoints(NameToCodePoints(GetParam().stored))), ToHex(GetParam().stored));
}

// An ampersand is escaped only where a # follows it. In "&&#" the first is followed by another
// ampersand and stays, while the second becomes &#38;, giving "&&#38;#". The five byte values that
// Windows-1252 leaves undefined travel as the control characters of the same number, U+0081 for
// 0x81.
INSTANTIATE_TEST_SUITE_P(
    Names, NameStorage,
    ::testing::Values(
        StoredCase{"Ascii", "abc", "abc"}, StoredCase{"Empty", "", ""},
        StoredCase{"Windows1252KeepsItsBytes", "Caf\xC3\xA9 \xE2\x82\xAC \xC5\x93", "Caf\xE9 \x80 \x9C"},
        StoredCase{"UndefinedPositionsKeepTheirBytes", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
                   "\x81\x8D\x8F\x90\x9D"},
        StoredCase{"Cyrillic", "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE", "&#1050;&#1080;&#1085;&#1086;"},
        StoredCase{"CyrillicBetweenLatin", "Kino \xD0\x9A\xE2\x80\x93 x", "Kino &#1050;\x96 x"},
        StoredCase{"Greek", "\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82", "&#927;&#948;&#972;&#962;"},
        StoredCase{"Japanese", "\xE6\x9D\xB1\xE4\xBA\xAC", "&#26481;&#20140;"},
        StoredCase{"Emoji", "\xF0\x9F\x98\x80!", "&#128512;!"},
        StoredCase{"LiteralReferenceIsEscaped", "&#65;", "&#38;#65;"},
        StoredCase{"AmpersandAlone", "Simon & Garfunkel", "Simon & Garfunkel"},
        StoredCase{"AmpersandAtTheEnd", "A&", "A&"},
        StoredCase{"AmpersandBeforeAReference", "&\xD0\x9A", "&&#1050;"},
        StoredCase{"TwoAmpersandsBeforeAHash", "&&#", "&&#38;#"},
        StoredCase{"HashAlone", "#1 Hit", "#1 Hit"}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

struct PlainCase {
    const char* name;
    std::string stored;
};

class NotAReference : public ::testing::TestWithParam<PlainCase> {};

// Texts that are no canonical reference read as they stand, byte by byte.
TEST_P(NotAReference, ReadsAsPlainText) {
    // Cp1252ToUtf8 knows nothing of references, so equality means that none was recognized.
    EXPECT_EQ(NameToUtf8(GetParam().stored), Cp1252ToUtf8(GetParam().stored));
}

// A reference counts only in the form the writer would give it. 65 is a letter the byte set
// already holds, 1114112 is 0x110000, one past the last code point, and 55296 is 0xD800, a
// surrogate.
INSTANTIATE_TEST_SUITE_P(
    Texts, NotAReference,
    ::testing::Values(PlainCase{"CharacterTheSetHolds", "&#65;"}, PlainCase{"LeadingZero", "&#01050;"},
                      PlainCase{"NoSemicolon", "&#1050"}, PlainCase{"NoDigits", "&#;"},
                      PlainCase{"Hexadecimal", "&#x41A;"}, PlainCase{"TooManyDigits", "&#12345678;"},
                      PlainCase{"PastTheCodeSpace", "&#1114112;"}, PlainCase{"Surrogate", "&#55296;"},
                      PlainCase{"CutShort", "&#"}, PlainCase{"Named", "&amp;"}),
    [](const ::testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

TEST(NameStorage, EveryByteButTheAmpersandKeepsItself) {
    std::string every;
    // Includes byte 0, so the conversions must go by the length of the string and not stop at a
    // terminator.
    for (int b = 0; b < 256; ++b) {
        if (b != '&') every += static_cast<char>(b);
    }
    EXPECT_EQ(ToHex(NameFromCodePoints(NameToCodePoints(every))), ToHex(every));
    EXPECT_EQ(ToHex(NameFromUtf8(NameToUtf8(every))), ToHex(every));
    EXPECT_EQ(NameToUtf8(every), Cp1252ToUtf8(every));
}

TEST(NameStorage, MalformedInputBecomesQuestionMarks) {
    // Each byte that fits no character gives its own question mark, so a three-byte character cut
    // after two gives two. The literal is split because "\xFFb" would be read as one longer hex
    // escape.
    EXPECT_EQ(NameFromUtf8("a\xFF" "b\xE4\xB8"), "a?b??");
    EXPECT_EQ(NameFromUtf8("\xC0\xAF"), "??");  // an overlong "/"
    EXPECT_EQ(NameFromUtf16(u"a\xD800" "b"), "a?b");
    EXPECT_EQ(NameFromUtf16(std::u16string(1, static_cast<char16_t>(0xDC00))), "?");
    // U+10FFFF is the last code point and still gets a reference; the next number up is refused.
    EXPECT_EQ(NameFromCodePoints(U"a\U0010FFFF"), "a&#1114111;");
    EXPECT_EQ(NameFromCodePoints(std::u32string(1, static_cast<char32_t>(0x110000))), "?");
}

TEST(NameStorage, Utf16BytesInEitherOrder) {
    // The length is passed because the bytes hold a zero. D83D DE00 is a surrogate pair: 0x10000 +
    // 0x3D * 0x400 + 0x200 = 0x1F600, which is 128512.
    EXPECT_EQ(NameFromUtf16Bytes(std::string("\x04\x1A\xD8\x3D\xDE\x00", 6), true), "&#1050;&#128512;");
    EXPECT_EQ(NameFromUtf16Bytes(std::string("\x1A\x04\x3D\xD8\x00\xDE", 6), false), "&#1050;&#128512;");
    EXPECT_EQ(NameFromUtf16Bytes(std::string("A\0B", 3), false), "A");  // the odd byte is left out
}

struct SameCase {
    const char* name;
    std::string a;  // UTF-8
    std::string b;
    bool same;
};

class SongNames : public ::testing::TestWithParam<SameCase> {};

// Asked in both orders, and the keys must be equal exactly when the names are the same, so that
// looking up by key and comparing directly never disagree.
TEST_P(SongNames, CompareWithoutCase) {
    const std::string a = NameFromUtf8(GetParam().a);
    const std::string b = NameFromUtf8(GetParam().b);
    EXPECT_EQ(SameName(a, b), GetParam().same);
    EXPECT_EQ(SameName(b, a), GetParam().same);
    EXPECT_EQ(NameKey(a) == NameKey(b), GetParam().same);
}

// The micro sign and the capital mu meet in the small mu, U+03BC. ß does not match SS, because the
// folding maps one character to one. In CyrillicDiffersOutsideTheSet the names differ only in
// letters that Windows-1252 lacks; turning those into question marks would make them equal.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SongNames,
    ::testing::Values(
        SameCase{"AsciiCase", "ABC", "abc", true}, SameCase{"AsciiDiffers", "abc", "abd", false},
        SameCase{"Windows1252Case", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", true},
        SameCase{"CyrillicCase", "\xD0\x9A\xD0\x98\xD0\x9D\xD0\x9E", "\xD0\xBA\xD0\xB8\xD0\xBD\xD0\xBE", true},
        SameCase{"CyrillicDiffersOutsideTheSet",
                 "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE \xE2\x80\x93 \xD0\x9C\xD0\xB0\xD0\xBC\xD0\xB0",
                 "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE \xE2\x80\x93 \xD0\x9B\xD1\x83\xD0\xBD\xD0\xB0", false},
        SameCase{"GreekFinalSigma", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", true},
        SameCase{"MicroSignAndMu", "\xC2\xB5", "\xCE\x9C", true},
        SameCase{"KelvinSignAndK", "\xE2\x84\xAA", "k", true},
        SameCase{"JapaneseDiffers", "\xE6\x9D\xB1", "\xE4\xBA\xAC", false},
        SameCase{"SharpSIsNotSs", "Stra\xC3\x9F" "e", "STRASSE", false},
        SameCase{"EscapedReferenceIsNotTheLetter", "&#65;", "A", false},
        SameCase{"EscapedReferenceCase", "&#65;x", "&#65;X", true},
        SameCase{"LongerName", "abc", "abcd", false}),
    [](const ::testing::TestParamInfo<SameCase>& info) { return std::string(info.param.name); });

// Names of bytes only take a quicker way to their key; it must agree with the
// character-by-character folding.
TEST(NameKey, ByteNamesAgreeWithTheFolding) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::u32string folded = NameToCodePoints(NameKey(one));
        ASSERT_EQ(folded.size(), 1u) << b;
        // The emoji reference makes the name more than plain bytes and so forces the slower way.
        // The emoji folds to itself, hence the key must be that of the single byte with the same
        // reference behind it.
        const std::string viaCharacters = NameKey(NameFromCodePoints(NameToCodePoints(one + "&#128512;")));
        EXPECT_EQ(NameKey(one) + "&#128512;", viaCharacters) << b;
    }
    EXPECT_EQ(NameKey("ABC\xC9"), LowerCase8("ABC\xC9"));
    // The micro sign is one byte, but it folds to U+03BC, which Windows-1252 lacks, so the key of
    // a one-byte name can be longer than the name.
    EXPECT_EQ(NameKey("\xB5"), "&#956;");
}

}  // namespace
}  // namespace spintallies
