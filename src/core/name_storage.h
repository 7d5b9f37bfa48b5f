// Names (artist, title, album) as the program holds and stores them: one byte
// per character for every character of Windows-1252, exactly as older builds
// wrote them, and any other character as a decimal character reference
// "&#NNNN;" in the same text. A "&" that stands before a "#" in a name is
// itself written "&#38;", so reading back is exact: "&#65;" typed as a name is
// stored as "&#38;#65;".
//
// Only canonical references are read back: "&#38;", or the number of a code
// point that Windows-1252 cannot hold, in decimal without leading zeros. Any
// other "&#" (in a file written by hand or by an older build) is plain text.
// Reading never fails: every byte string decodes to some name.
//
// Names stay in this stored form inside the program; the edges convert: UTF-8
// for the command line and Qt, UTF-16 for the wide-character Windows calls.
#pragma once

#include <string>
#include <string_view>

namespace spintallies {

// The characters of a stored name.
std::u32string NameToCodePoints(std::string_view stored);
std::string NameToUtf8(std::string_view stored);
std::u16string NameToUtf16(std::string_view stored);

// The stored form of a name. Code points past U+10FFFF and surrogates become
// "?".
std::string NameFromCodePoints(std::u32string_view name);
// UTF-8: each byte of a malformed sequence becomes "?".
std::string NameFromUtf8(std::string_view utf8);
// UTF-16: an unpaired surrogate becomes "?".
std::string NameFromUtf16(std::u16string_view utf16);
// UTF-16 as bytes, little-endian unless bigEndian; an odd last byte is ignored.
std::string NameFromUtf16Bytes(std::string_view bytes, bool bigEndian);

// Windows-1252 bytes (a Latin-1 tag, an ID3v1 field, a window text): every
// byte kept, only a "&" before a "#" written as its reference.
std::string NameFromCp1252(std::string_view bytes);

// The case-free key of a stored name: every character case-folded (Unicode
// simple case folding), in stored form. Two names are the same song name when
// their keys are equal.
std::string NameKey(std::string_view stored);
void AppendNameKey(std::string& out, std::string_view stored);

// Case-free equality of two stored names.
bool SameName(std::string_view a, std::string_view b);

}  // namespace spintallies
