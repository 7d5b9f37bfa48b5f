/*
 * Converts settings to and from the bytes of the preferences file. FormatPrefs checks both counts
 * and then builds the four lines; ParsePrefs starts from the defaults and searches the raw bytes
 * for keys, without looking at quotes or line ends. LoadPrefs and SavePrefs put file access around
 * these two, each finishing the conversion before it replaces anything.
 */
#include "prefs/prefs_file.h"

#include <algorithm>

#include "core/errors.h"
#include "stats/packed_count.h"

namespace spintallies {

namespace {

void CheckRange(int32_t value, int32_t highest, const char* name) {
    if (value < 0 || value > highest) {
        throw SpinTalliesError(ErrorKind::Overflow, kPrefsFileName,
                               std::string(name) + " " + std::to_string(value) +
                                   " cannot be stored (the file holds 0 to " +
                                   (highest == 255 ? "255" : "32,639") + ")");
    }
}

void AppendLine(std::string& out, const char* key, const std::string& value) {
    out += '"';
    out += key;
    out += value;
    out += "\"\r\n";
}

bool KeyAt(std::string_view bytes, size_t i, std::string_view key) {
    // The subtraction cannot wrap because ParsePrefs passes an i below bytes.size(); a key cut off
    // by the end of the bytes does not match.
    return bytes.size() - i >= key.size() && bytes.compare(i, key.size(), key) == 0;
}

int32_t CountAfter(std::string_view bytes, size_t at, const std::string& fileName,
                   const char* key) {
    try {
        // The cap keeps the start within what substr accepts. Near the end of the bytes the view
        // passed on is shorter than two, down to empty when the key comes last.
        return UnpackCount(bytes.substr(std::min(at, bytes.size()), 2));
    } catch (const SpinTalliesError&) {
        throw SpinTalliesError(ErrorKind::Overflow, fileName,
                               std::string("the value after \"") + key + "\" is too large");
    }
}

int32_t DigitAfter(std::string_view bytes, size_t at, const std::string& fileName,
                   const char* key) {
    if (at >= bytes.size() || bytes[at] < '0' || bytes[at] > '9') {
        throw SpinTalliesError(ErrorKind::Conversion, fileName,
                               std::string("\"") + key + "\" is not followed by a digit");
    }
    return bytes[at] - '0';
}

}  // namespace

bool PrefsCanBeSaved(const Settings& s) {
    return s.Target >= 0 && s.Target <= kMaxPackedCount && s.Entries >= 0 && s.Entries <= kMaxPackedCount;
}

std::string FormatPrefs(const Settings& s) {
    CheckRange(s.Target, kMaxPackedCount, "Target");
    CheckRange(s.Entries, kMaxPackedCount, "Entries");
    std::string out;
    AppendLine(out, "Target=", PackCount(s.Target));
    AppendLine(out, "TargetType=", std::to_string(static_cast<unsigned>(s.Unit)));
    AppendLine(out, "IDchklog=", std::to_string(static_cast<unsigned>(s.Counting)));
    AppendLine(out, "Entries=", PackCount(s.Entries));
    return out;
}

Settings ParsePrefs(std::string_view bytes, const std::string& fileName) {
    Settings s;  // the defaults
    if (bytes.size() > 32767) {
        throw SpinTalliesError(ErrorKind::Overflow, fileName,
                               "the file is too long (" + std::to_string(bytes.size()) +
                                   " bytes; at most 32,767)");
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Each key is tried at each position, so their order in the file is free. The offsets 8,
        // 7, 9 and 11 are the key lengths. "Target=" does not match inside "TargetType=", where a
        // "T" stands in place of the "=".
        if (KeyAt(bytes, i, "Entries=")) s.Entries = CountAfter(bytes, i + 8, fileName, "Entries=");
        if (KeyAt(bytes, i, "Target=")) s.Target = CountAfter(bytes, i + 7, fileName, "Target=");
        if (KeyAt(bytes, i, "IDchklog=")) {
            // Both enums have uint8_t underneath, so a digit without a named value, such as 7,
            // survives the cast and is written back by FormatPrefs.
            s.Counting = static_cast<TagRule>(DigitAfter(bytes, i + 9, fileName, "IDchklog="));
        }
        if (KeyAt(bytes, i, "TargetType=")) {
            s.Unit = static_cast<TargetUnit>(DigitAfter(bytes, i + 11, fileName, "TargetType="));
        }
    }
    return s;
}

void LoadPrefs(Settings& settings, const std::string& path, FileSystem& files) {
    const std::string bytes = files.ReadAll(path);
    settings = ParsePrefs(bytes, FileNameOf(path));
}

void SavePrefs(const Settings& settings, const std::string& path, FileSystem& files) {
    files.ReplaceWhole(path, FormatPrefs(settings));
}

}  // namespace spintallies
