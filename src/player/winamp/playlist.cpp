/*
 * Finds the playing file's path by having the player write its playlist to disk and picking the
 * entry at the reported position. GetCurrentFilePath drives the steps and gives up with an empty
 * string on an unusable answer; PlaylistEntryPath then walks the text with LineReader, whose lines
 * are views into the caller's bytes.
 */
#include "player/winamp/playlist.h"

#include <optional>

#include "core/file_io.h"

namespace spintallies {

namespace {

// Reads a text line by line. A line ends at CR (a LF right after it is dropped)
// or at a lone LF; the last line needs no end.
struct LineReader {
    std::string_view text;
    size_t at = 0;

    std::optional<std::string_view> Next() {
        if (at >= text.size()) return std::nullopt;
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end;
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
        return line;
    }
};

constexpr int32_t kPositionLimit = 32767;

}  // namespace

std::string PlaylistFolderOf(std::string_view programPath) {
    if (programPath.empty()) return {};
    size_t cut = programPath.find_last_of("\\/");
    if (cut == std::string_view::npos || cut == 0) return std::string(programPath.substr(0, 1));
    // Keeps the separator so a file name can be appended directly: "C:\Winamp\winamp.exe" gives
    // "C:\Winamp\".
    return std::string(programPath.substr(0, cut + 1));
}

std::string PlaylistEntryPath(std::string_view playlist, int32_t position) {
    if (position < 0) return {};
    LineReader reader{playlist};
    if (!reader.Next()) return {};  // the first line is skipped, whatever it holds
    std::optional<std::string_view> line;
    // The 64-bit counter can step past a position of INT32_MAX without overflowing.
    for (int64_t i = 0; i <= position; ++i) {
        line = reader.Next();
        if (line && *line == "#EXTM3U") line = reader.Next();
        // substr stops at the line's end, so a line under eight characters simply fails the match.
        if (line && line->substr(0, 8) == "#EXTINF:") line = reader.Next();
        if (!line) return {};
    }
    return std::string(*line);
}

std::string GetCurrentFilePath(WinampPlaylistSource& winamp) {
    winamp.WritePlaylistFile();
    int32_t position = winamp.GetPlaylistPosition();
    if (position > kPositionLimit) position = kPositionLimit;
    if (position < 0) return {};
    std::string programPath = winamp.GetPlayerProgramPath();
    if (programPath.empty()) return {};
    std::string folder = PlaylistFolderOf(programPath);
    // The first write's answer is ignored; this one decides whether the file is read.
    if (!winamp.IsPlayerRunning() || winamp.WritePlaylistFile() == -1) return {};
    std::optional<std::string> playlist = TryReadFile(folder + "WINAMP.m3u");
    if (!playlist) return {};
    return PlaylistEntryPath(*playlist, position);
}

}  // namespace spintallies
