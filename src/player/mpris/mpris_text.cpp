/*
 * Plain conversions from the values a player sends to those play detection reads: status words,
 * times in microseconds, file addresses and title text. Nothing here keeps state, and bad input
 * gives stopped, 0 or an empty string instead of an error. The title text falls back on the
 * address functions when there is no title.
 */
#include "player/mpris/mpris_text.h"

#include <cmath>
#include <limits>

namespace spintallies {

PlayState PlayStateFromStatus(const std::string& status) {
    if (status == "Playing") return PlayState::Playing;
    if (status == "Paused") return PlayState::Paused;
    return PlayState::Stopped;
}

int32_t LengthSecondsFromMicros(double micros) {
    if (!(micros > 0)) return 0;  // also NaN
    // 2500000 gives 2 and 3500000 gives 4.
    const double seconds = std::nearbyint(micros / 1e6);  // default rounding: half to even
    // Checked before the cast, since converting a double beyond the int32_t range is undefined
    // behaviour.
    if (seconds >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(seconds);
}

double PositionMsFromMicros(double micros) {
    if (!(micros > 0)) return 0;
    return micros / 1000.0;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string LocalPathFromUrl(const std::string& url) {
    static const std::string kScheme = "file://";
    if (url.size() < kScheme.size()) return "";
    for (size_t i = 0; i < kScheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kScheme[i]) return "";
    }
    std::string rest = url.substr(kScheme.size());
    // Cut before decoding, so that an escaped "%3F" or "%23" stays in the file name as a real '?'
    // or '#'.
    const size_t cut = rest.find_first_of("?#");
    if (cut != std::string::npos) rest.resize(cut);
    const size_t slash = rest.find('/');
    if (slash == std::string::npos) return "";
    const std::string host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return "";
    std::string path;
    for (size_t i = slash; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // An escape needs two more characters: "%4" at the end makes the whole address unusable,
        // not just its last part.
        if (i + 2 >= rest.size()) return "";
        const int high = HexDigit(rest[i + 1]);
        const int low = HexDigit(rest[i + 2]);
        if (high < 0 || low < 0) return "";
        // One escape is one byte, so a UTF-8 letter arrives as several: "%C3%A9" adds the bytes
        // 195 and 169.
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '\0') return "";  // no file name holds a NUL
        path += byte;
        i += 2;
    }
    return path;
}

std::string FileNameOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ComposeWindowText(const std::vector<std::string>& artists, const std::string& title,
                              const std::string& url) {
    std::string artist;
    for (const std::string& name : artists) {
        // Empty names are passed over so that they leave no stray ", " behind.
        if (name.empty()) continue;
        if (!artist.empty()) artist += ", ";
        artist += name;
    }
    if (!title.empty()) return artist.empty() ? title : artist + " - " + title;
    return FileNameOfPath(LocalPathFromUrl(url));
}

}  // namespace spintallies
