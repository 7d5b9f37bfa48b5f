/*
 * Turns the settings of sending plays into lines of key=value text and back, and handles the token
 * file and the lock kept beside them. Reading starts from the defaults of SendSettings and lets
 * each good line override one field, so a damaged line costs only its own setting. Writing goes
 * through the FileSystem's whole-file replacement. The functions that write do not take the lock
 * themselves: a caller that changes settings or token holds LockSendSettings around its reading
 * and writing.
 */
#include "send/send_settings.h"

#include "core/data_files.h"
#include "core/errors.h"
#include "core/file_stamp.h"
#include "core/text.h"

namespace spintallies {

namespace {

// Only the exact lower-case words count; for other text `out` stays untouched, so the setting
// keeps the value it had.
bool ParseYesNo(std::string_view text, bool& out) {
    if (text == "yes") return out = true, true;
    if (text == "no") return out = false, true;
    return false;
}

}  // namespace

std::string FormatSendSettings(const SendSettings& s) {
    std::string out = "# SpinTallies: sending plays on to a ListenBrainz-compatible server\n";
    out += std::string("enabled=") + (s.enabled ? "yes" : "no") + "\n";
    out += "server=" + s.server + "\n";
    // Unset fields get no line at all, so that reading the text back leaves them unset too.
    if (!s.tokenFile.empty()) out += "token-file=" + s.tokenFile + "\n";
    if (s.fromSave) out += "from-save=" + ToDecimal(*s.fromSave) + "\n";
    if (s.since) out += "since=" + FormatIsoDate(*s.since) + "\n";
    out += std::string("playing-now=") + (s.playingNow ? "yes" : "no") + "\n";
    return out;
}

SendSettings ParseSendSettings(std::string_view text, std::string& problem) {
    problem.clear();
    SendSettings s;
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // A last line without a line break still counts; `start` then passes the text's size and
        // ends the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank lines and # lines are counted too, so the number in `problem` matches what an
        // editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        // The first = splits the line, so a value may hold more of them: "token-file=a=b" gives
        // "a=b".
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? "" : line.substr(equals + 1);
        bool ok = equals != std::string_view::npos;
        // A line without = stops here with `ok` false; otherwise a bare "token-file" would empty
        // that setting.
        if (!ok) {
        } else if (key == "enabled") {
            ok = ParseYesNo(value, s.enabled);
        } else if (key == "server") {
            ok = !value.empty();
            if (ok) s.server = TrimServerRoot(std::string(value));
        } else if (key == "token-file") {
            s.tokenFile = std::string(value);
        } else if (key == "from-save") {
            // Parsed into a local first, so a bad number leaves `fromSave` as it was.
            int64_t n = 0;
            ok = ParseDecimal(value, n);
            if (ok) s.fromSave = n;
        } else if (key == "since") {
            SerialDay day = 0;
            ok = ParseIsoDate(value, day);
            if (ok) s.since = day;
        } else if (key == "playing-now") {
            ok = ParseYesNo(value, s.playingNow);
        } else {
            ok = false;
        }
        if (!ok && problem.empty()) problem = "line " + ToDecimal(static_cast<long long>(number)) + " is no setting";
    }
    return s;
}

SendSettings ReadSendSettings(const std::string& folder, FileSystem& files) {
    const std::string path = PathInFolder(folder, kSendSettingsFileName);
    if (!files.Exists(path)) return {};
    std::string problem;
    return ParseSendSettings(files.ReadAll(path), problem);
}

void WriteSendSettings(const std::string& folder, const SendSettings& settings, FileSystem& files) {
    files.ReplaceWhole(PathInFolder(folder, kSendSettingsFileName), FormatSendSettings(settings));
}

std::string TokenFilePath(const std::string& folder, const SendSettings& settings) {
    return settings.tokenFile.empty() ? PathInFolder(folder, kSendTokenFileName) : settings.tokenFile;
}

FileLock LockSendSettings(const std::string& folder, std::chrono::milliseconds wait) {
    try {
        return LockDataFile(PathInFolder(folder, kSendSettingsFileName), wait);
    } catch (const SpinTalliesError& e) {
        // Only Busy gets the new wording; other faults go on unchanged.
        if (e.kind != ErrorKind::Busy) throw;
        throw SpinTalliesError(ErrorKind::Busy, kSendSettingsFileName,
                               "another program is changing the settings of sending plays");
    }
}

std::string ReadToken(const std::string& path, FileSystem& files) {
    const std::string bytes = files.ReadAll(path);
    // With no line break the search gives npos, and the whole text is taken.
    const std::string token = TrimSpaces(std::string_view(bytes).substr(0, bytes.find_first_of("\r\n")));
    if (token.empty()) throw SpinTalliesError(ErrorKind::Format, FileNameOf(path), "holds no token");
    return token;
}

void WriteTokenFile(const std::string& path, const std::string& token, FileSystem& files) {
    files.ReplaceWholePrivate(path, token + "\n");
}

std::string TokenCheck(const std::string& token) {
    static const char* hex = "0123456789abcdef";
    const uint64_t check = ContentCheck(token);
    std::string out(16, '0');
    // Highest four bits first: i = 0 shifts by 60, i = 15 by 0, so leading zeros are kept.
    for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)] = hex[(check >> (60 - 4 * i)) & 15];
    return out;
}

std::string TrimServerRoot(std::string root) {
    root = TrimSpaces(root);
    while (!root.empty() && root.back() == '/') root.pop_back();
    return root;
}

}  // namespace spintallies
