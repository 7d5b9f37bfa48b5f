// Texts are bytes in the 8-bit character set (Windows-1252), exactly as they
// stand in the files. Conversions happen only at the edges.
#pragma once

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

// UTF-16 (little-endian unless bigEndian) to Windows-1252, '?' for what the set
// cannot hold. Unpaired surrogates become '?'.
std::string Utf16ToCp1252(std::string_view bytes, bool bigEndian);

// Removes spaces (only the space character) at both ends.
std::string TrimSpaces(std::string_view text);

std::string ToDecimal(long long n);

}  // namespace spintallies
