// Finding the file Winamp plays now through its playlist file "WINAMP.m3u".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace spintallies {

// What the playlist route needs of Winamp. The Winamp link implements it; tests
// use a scripted one.
struct WinampPlaylistSource {
    virtual ~WinampPlaylistSource() = default;
    // Looks for Winamp's window again; true when it runs.
    virtual bool IsPlayerRunning() = 0;
    // Asks Winamp to write "WINAMP.m3u" in its program folder; -1 when it did not.
    virtual int32_t WritePlaylistFile() = 0;
    // 0-based index of the current playlist entry; -1 when there is none.
    virtual int32_t GetPlaylistPosition() = 0;
    // Full path of Winamp's program file, "" when unknown.
    virtual std::string GetPlayerProgramPath() = 0;
};

// The folder part of a program path, up to and including its last separator
// ("\" or "/"). A path with no separator after its first character gives that
// first character alone; an empty path gives "".
std::string PlaylistFolderOf(std::string_view programPath);

// The file path of entry `position` (0-based) in a playlist file's bytes: the
// first line is skipped; each entry is one line, with an "#EXTM3U" line met in
// its place skipped and then an "#EXTINF:" line before it skipped. Lines end at
// CR, LF or CR LF. "" when the playlist ends before that entry or the position
// is negative.
std::string PlaylistEntryPath(std::string_view playlist, int32_t position);

// The full path of the file Winamp plays now, "" when it cannot be told. Asks
// Winamp to write its playlist, takes the position and the program path, checks
// that Winamp still runs and has it write the playlist again, then reads entry
// p of "WINAMP.m3u" in Winamp's folder. A position beyond 16 bits is held at
// 32,767.
std::string GetCurrentFilePath(WinampPlaylistSource& winamp);

}  // namespace spintallies
