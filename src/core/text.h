// Texts are bytes in the 8-bit character set (Windows-1252), exactly as they
// stand in the files. Conversions happen only at the edges.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace spintallies {

// Lower-cases a text in Windows-1252 (A-Z, the accented capitals, Š Œ Ž Ÿ).
std::string LowerCase8(std::string_view text);

// Case-free equality of two 8-bit texts.
bool EqualNoCase8(std::string_view a, std::string_view b);

// Windows-1252 to UTF-8. Bytes the set leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the control characters of the same number.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252. A character the set cannot hold becomes '?'; so does
// every byte of a malformed sequence.
std::string Utf8ToCp1252(std::string_view text);

// One Unicode code point to Windows-1252, '?' when the set cannot hold it.
char CodePointToCp1252(char32_t cp);

// The code point of a Windows-1252 byte (the undefined positions 0x81, 0x8D,
// 0x8F, 0x90 and 0x9D give the control character of the same number).
char32_t Cp1252ToCodePoint(unsigned char b);

// Reads the UTF-8 character at text[i] and moves i past it. A malformed
// sequence (a stray byte, an overlong form, a surrogate, a code point past
// U+10FFFF) gives kMalformedUtf8 and moves i past its first byte only.
inline constexpr char32_t kMalformedUtf8 = 0xFFFFFFFF;
char32_t NextUtf8(std::string_view text, size_t& i);

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// UTF-16 (little-endian unless bigEndian) to Windows-1252, '?' for what the set
// cannot hold. Unpaired surrogates become '?'.
std::string Utf16ToCp1252(std::string_view bytes, bool bigEndian);

// Removes spaces (only the space character) at both ends.
std::string TrimSpaces(std::string_view text);

std::string ToDecimal(long long n);
// The number that 1 to 18 decimal digits spell (no sign, nothing else);
// false, with `out` as it was, for any other text.
bool ParseDecimal(std::string_view text, int64_t& out);

// A number with a comma between each group of three digits: "12,345".
std::string WithThousands(long long n);

// The English name of month 1 to 12 ("January"); ShortMonthName gives its
// first three letters ("Jan").
const char* MonthName(int month);
std::string ShortMonthName(int month);

// Whether a text is well-formed UTF-8: no stray or missing continuation byte,
// no overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view text);

}  // namespace spintallies
