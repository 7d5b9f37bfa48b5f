/*
 * Converts text between Windows-1252, UTF-8 and UTF-16, compares and trims the 8-bit form, and
 * writes numbers and month names. Conversions pass through one code point at a time: kHigh is
 * indexed on the way out of the 8-bit set and searched on the way in, where a character without a
 * place becomes '?'. LowerByte is the one case rule behind both LowerCase8 and EqualNoCase8, so
 * the two agree. Nothing here keeps mutable state between calls.
 */
#include "core/text.h"

#include <cstdint>

namespace spintallies {

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; 0 where the set is
// undefined (those map to the control character of the same number).
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

unsigned char LowerByte(unsigned char b) {
    if (b >= 'A' && b <= 'Z') return static_cast<unsigned char>(b + 32);
    // 0xD7 is the multiplication sign; adding 32 would turn it into 0xF7, the division sign.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<unsigned char>(b + 32);
    switch (b) {
        case 0x8A: return 0x9A;  // Š
        case 0x8C: return 0x9C;  // Œ
        case 0x8E: return 0x9E;  // Ž
        case 0x9F: return 0xFF;  // Ÿ
        default: return b;
    }
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0) return kHigh[b - 0x80];
    return b;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string LowerCase8(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
    return out;
}

bool EqualNoCase8(std::string_view a, std::string_view b) {
    // Lower-casing maps one byte to one byte, so texts of different length cannot match; this also
    // keeps b[i] in range below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerByte(static_cast<unsigned char>(a[i])) !=
            LowerByte(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

char CodePointToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    if (cp >= 0x80 && cp <= 0x9F) {
        // Only the undefined positions pass through as control characters.
        return kHigh[cp - 0x80] == 0 ? static_cast<char>(cp) : '?';
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Needs i < text.size(). Every path moves i forward by at least one, which is what ends the loops
// in Utf8ToCp1252 and IsUtf8.
char32_t NextUtf8(std::string_view text, size_t& i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    const int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // i + extra is the index of the sequence's last byte, so a character cut off by the end of the
    // text is refused before it is read.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return kMalformedUtf8;
    }
    // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3
    // continuation bytes.
    char32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cont = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((cont & 0xC0) != 0x80) {
            // Moves past the lead byte only, since the byte that broke the sequence may itself
            // begin a character.
            ++i;
            return kMalformedUtf8;
        }
        cp = (cp << 6) | (cont & 0x3F);
    }
    // The smallest code point each length may carry, indexed by extra. The bytes C0 AF decode to
    // 0x2F, below 0x80, and so are refused as overlong.
    static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kMalformedUtf8;
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = NextUtf8(text, i);
        out += cp == kMalformedUtf8 ? '?' : CodePointToCp1252(cp);
    }
    return out;
}

std::string Utf16ToCp1252(std::string_view bytes, bool bigEndian) {
    std::string out;
    // An odd last byte is left unread, so unit stays within the text.
    size_t n = bytes.size() / 2;
    auto unit = [&](size_t k) -> char32_t {
        unsigned char a = static_cast<unsigned char>(bytes[2 * k]);
        unsigned char b = static_cast<unsigned char>(bytes[2 * k + 1]);
        return bigEndian ? static_cast<char32_t>((a << 8) | b) : static_cast<char32_t>((b << 8) | a);
    };
    for (size_t k = 0; k < n; ++k) {
        char32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < n) {
            char32_t lo = unit(k + 1);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                out += '?';  // outside the 8-bit set in any case
                // Steps over the low surrogate too, so a pair gives one '?' and not two.
                ++k;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            out += '?';
            continue;
        }
        out += CodePointToCp1252(u);
    }
    return out;
}

std::string TrimSpaces(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return std::string(text.substr(b, e - b));
}

std::string ToDecimal(long long n) { return std::to_string(n); }

bool ParseDecimal(std::string_view text, int64_t& out) {
    // Eighteen digits reach at most 10^18 - 1, which fits int64_t, so the loop needs no overflow
    // check. Leading zeros count towards the limit.
    if (text.empty() || text.size() > 18) return false;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    out = n;
    return true;
}

std::string WithThousands(long long n) {
    const std::string digits = ToDecimal(n);
    const size_t sign = digits[0] == '-' ? 1 : 0;
    std::string out = digits.substr(0, sign);
    for (size_t i = sign; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: "-12345" gets one with
        // "345" left. The i > sign test prevents "-,123".
        if (i > sign && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

const char* MonthName(int month) {
    static const char* const kNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

// For a month outside 1 to 12 MonthName gives "", and substr from 0 on that is empty as well.
std::string ShortMonthName(int month) { return std::string(MonthName(month)).substr(0, 3); }

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (NextUtf8(text, i) == kMalformedUtf8) return false;
    }
    return true;
}

}  // namespace spintallies
