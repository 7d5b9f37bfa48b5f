/*
 * Converts names between Unicode and their stored form: Windows-1252 bytes, with a decimal
 * reference such as "&#960;" for a character the set lacks. NameWriter does the encoding for the
 * Unicode inputs and for keys that need it; ForEachCharacter does the decoding for the outputs. A
 * literal "&" before "#" is stored as "&#38;", so text that looks like a reference is not read as
 * one. AppendNameKey folds case and writes the result in stored form again, and SameName compares
 * by that key or by an equivalent byte table.
 */
#include "core/name_storage.h"

#include <array>

#include "core/case_fold.h"
#include "core/text.h"

namespace spintallies {

namespace {

constexpr char32_t kAmpersand = U'&';
constexpr char32_t kHash = U'#';

// The Windows-1252 byte of a code point, or -1 when the set has none.
int Cp1252ByteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    const char b = CodePointToCp1252(cp);
    if (b == '?') return -1;  // '?' itself is below 0x80
    return static_cast<unsigned char>(b);
}

bool IsScalarValue(char32_t cp) { return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF); }

// Writes code points in stored form. A "&" is held back one step: before a
// "#" it is written as its reference.
struct NameWriter {
    std::string& out;
    // True while a "&" has been taken but not written, so a writer must be ended with Finish or a
    // last "&" is lost.
    bool ampersandHeld = false;

    void Put(char32_t cp) {
        if (ampersandHeld) {
            ampersandHeld = false;
            // "&#" comes out as "&#38;#", and "&&#" as "&&#38;#": only the "&" next to the "#" is
            // changed.
            out += cp == kHash ? "&#38;" : "&";
        }
        if (cp == kAmpersand) {
            ampersandHeld = true;
            return;
        }
        // Surrogates and values past 0x10FFFF are no characters, and ReadReference would refuse a
        // reference to them.
        if (!IsScalarValue(cp)) {
            out += '?';
            return;
        }
        const int b = Cp1252ByteOf(cp);
        if (b >= 0) {
            out += static_cast<char>(b);
            return;
        }
        out += "&#";
        out += std::to_string(static_cast<uint32_t>(cp));
        out += ';';
    }

    void Finish() {
        if (ampersandHeld) out += '&';
        ampersandHeld = false;
    }
};

// The code point of a canonical reference at stored[i] ("&#" already seen
// there), moving i past it; false (i unchanged) when it is none.
bool ReadReference(std::string_view stored, size_t& i, char32_t& cp) {
    size_t at = i + 2;
    // No leading zero is accepted, so a character has one spelling only.
    if (at >= stored.size() || stored[at] < '1' || stored[at] > '9') return false;
    uint32_t value = 0;
    size_t digits = 0;
    while (at < stored.size() && stored[at] >= '0' && stored[at] <= '9') {
        // Seven digits are enough for the highest code point, 1114111, and keep `value` far from
        // overflowing.
        if (++digits > 7) return false;
        value = value * 10 + static_cast<uint32_t>(stored[at] - '0');
        ++at;
    }
    if (at >= stored.size() || stored[at] != ';') return false;
    const char32_t v = value;
    // A character with a byte of its own must be stored as that byte, so "&#65;" stays five plain
    // characters. "&" is the one exception, as the writer needs "&#38;".
    if (v != kAmpersand && (!IsScalarValue(v) || Cp1252ByteOf(v) >= 0)) return false;
    cp = v;
    // For "&#960;" at 0, `at` stops on the ";" at 5 and `i` becomes 6.
    i = at + 1;
    return true;
}

// Calls emit(code point) for each character of a stored name.
template <typename Emit>
void ForEachCharacter(std::string_view stored, Emit&& emit) {
    size_t i = 0;
    while (i < stored.size()) {
        const unsigned char b = static_cast<unsigned char>(stored[i]);
        char32_t cp;
        if (b == '&' && i + 1 < stored.size() && stored[i + 1] == '#' && ReadReference(stored, i, cp)) {
            emit(cp);
            continue;
        }
        // A "&" that starts no valid reference is passed on as itself, and the "#" after it is
        // read in the next round.
        emit(Cp1252ToCodePoint(b));
        ++i;
    }
}

// Bytes whose key is the folded byte itself: every byte but "&" (which may
// start a reference) and "µ" (which folds to the Greek mu, outside the set).
struct ByteFold {
    std::array<char, 256> folded{};
    std::array<bool, 256> simple{};
};

const ByteFold& ByteFolds() {
    // Built once, on the first call, and shared from then on.
    static const ByteFold table = [] {
        ByteFold t;
        for (int b = 0; b < 256; ++b) {
            const char32_t folded = FoldCase(Cp1252ToCodePoint(static_cast<unsigned char>(b)));
            const int fb = Cp1252ByteOf(folded);
            t.simple[static_cast<size_t>(b)] = b != '&' && fb >= 0;
            // Where `fb` is negative the byte itself only fills the slot: `simple` is false there,
            // and users of the table test it first.
            t.folded[static_cast<size_t>(b)] = static_cast<char>(fb >= 0 ? fb : b);
        }
        return t;
    }();
    return table;
}

}  // namespace

std::u32string NameToCodePoints(std::string_view stored) {
    std::u32string out;
    out.reserve(stored.size());
    ForEachCharacter(stored, [&](char32_t cp) { out += cp; });
    return out;
}

std::string NameToUtf8(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    ForEachCharacter(stored, [&](char32_t cp) { AppendUtf8(out, cp); });
    return out;
}

std::u16string NameToUtf16(std::string_view stored) {
    std::u16string out;
    out.reserve(stored.size());
    ForEachCharacter(stored, [&](char32_t cp) {
        // Characters above 0xFFFF need two units: 0x1F600 less 0x10000 is 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    });
    return out;
}

std::string NameFromCodePoints(std::u32string_view name) {
    std::string out;
    out.reserve(name.size());
    NameWriter writer{out};
    for (char32_t cp : name) writer.Put(cp);
    writer.Finish();
    return out;
}

std::string NameFromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    NameWriter writer{out};
    size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = NextUtf8(utf8, i);
        // Malformed input is stored as "?", so it cannot be turned back into the original bytes.
        writer.Put(cp == kMalformedUtf8 ? U'?' : cp);
    }
    writer.Finish();
    return out;
}

std::string NameFromCp1252(std::string_view bytes) {
    // Takes plain Windows-1252 text, not a stored name: a stored "&#960;" would come out as
    // "&#38;#960;" and then read as six literal characters. Without "&#" both forms are the same.
    if (bytes.find("&#") == std::string_view::npos) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '&' && i + 1 < bytes.size() && bytes[i + 1] == '#') {
            out += "&#38;";
        } else {
            out += bytes[i];
        }
    }
    return out;
}

namespace {

template <typename UnitAt>
std::string FromUtf16Units(size_t count, UnitAt&& unitAt) {
    std::string out;
    out.reserve(count);
    NameWriter writer{out};
    for (size_t k = 0; k < count; ++k) {
        const char32_t u = unitAt(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < count) {
            const char32_t low = unitAt(k + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The pair 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                writer.Put(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        // A surrogate without its partner becomes one "?", and the unit after it is still read on
        // its own.
        writer.Put(u >= 0xD800 && u <= 0xDFFF ? U'?' : u);
    }
    writer.Finish();
    return out;
}

}  // namespace

std::string NameFromUtf16(std::u16string_view utf16) {
    return FromUtf16Units(utf16.size(), [&](size_t k) { return static_cast<char32_t>(utf16[k]); });
}

std::string NameFromUtf16Bytes(std::string_view bytes, bool bigEndian) {
    // The bytes 0x03 0xC0 are 0x03C0 in big-endian order and 0xC003 in the other. An odd last byte
    // is left out.
    return FromUtf16Units(bytes.size() / 2, [&](size_t k) {
        const unsigned char a = static_cast<unsigned char>(bytes[2 * k]);
        const unsigned char b = static_cast<unsigned char>(bytes[2 * k + 1]);
        return bigEndian ? static_cast<char32_t>((a << 8) | b) : static_cast<char32_t>((b << 8) | a);
    });
}

// Adds to what `out` already holds. `stored` must not be a view into `out`, whose buffer may move
// as it grows.
void AppendNameKey(std::string& out, std::string_view stored) {
    const ByteFold& folds = ByteFolds();
    bool simple = true;
    for (char c : stored) {
        if (!folds.simple[static_cast<unsigned char>(c)]) {
            simple = false;
            break;
        }
    }
    // The short way must give the same bytes as the writer below, or equal names would get
    // different keys; it does so because each simple byte folds to exactly one byte.
    if (simple) {
        const size_t at = out.size();
        out.resize(at + stored.size());
        char* to = out.data() + at;
        for (char c : stored) *to++ = folds.folded[static_cast<unsigned char>(c)];
        return;
    }
    NameWriter writer{out};
    // The folded characters are stored anew, so the byte "µ" gives the key "&#956;".
    ForEachCharacter(stored, [&](char32_t cp) { writer.Put(FoldCase(cp)); });
    writer.Finish();
}

std::string NameKey(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    AppendNameKey(out, stored);
    return out;
}

bool SameName(std::string_view a, std::string_view b) {
    const ByteFold& folds = ByteFolds();
    auto simple = [&](std::string_view text) {
        for (char c : text) {
            if (!folds.simple[static_cast<unsigned char>(c)]) return false;
        }
        return true;
    };
    // Names of simple bytes only compare byte by byte, without building keys.
    if (simple(a) && simple(b)) {
        // Each byte is one character here, so names of different lengths cannot match. That does
        // not hold for the keys below, where the byte "µ" equals a stored "&#956;".
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (folds.folded[static_cast<unsigned char>(a[i])] != folds.folded[static_cast<unsigned char>(b[i])]) {
                return false;
            }
        }
        return true;
    }
    return NameKey(a) == NameKey(b);
}

}  // namespace spintallies
