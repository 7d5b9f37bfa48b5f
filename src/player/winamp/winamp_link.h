// The link to Winamp: finds Winamp's main window by its class name, asks it
// with WM_USER messages for its play state, position, length and playlist
// position, reads its window text, has it write its playlist file, and finds
// its program file through the registry. Never throws;
// a missing Winamp gives empty or zero answers. Windows only.
#pragma once

#include <cstdint>
#include <string>

#include "player/player_link.h"
#include "player/winamp/playlist.h"

namespace spintallies {

// The Winamp message codes, sent as lParam of WM_USER (1024).
inline constexpr unsigned kWinampMessage = 1024;
inline constexpr long kIpcIsPlaying = 104;
inline constexpr long kIpcGetOutputTime = 105;  // wParam 0: position in ms, 1: length in s
inline constexpr long kIpcWritePlaylist = 120;
inline constexpr long kIpcGetListPos = 125;
inline constexpr const char* kWinampWindowClass = "Winamp v1.x";
inline constexpr const char* kWinampPlayCommandKey = "WinAmp.File\\shell\\play\\command";

class WinampLink : public PlayerLink, public WinampPlaylistSource {
public:
    // FindWindowA("Winamp v1.x", no name); the handle found (or none) is the
    // one every later message goes to.
    bool IsPlayerRunning() override;
    PlayState GetPlayState() override;
    double GetPlayPositionMs() override;
    int32_t GetTrackLengthSeconds() override;
    // WM_GETTEXT with 2048 characters, then CleanWinampTitle.
    std::string GetCleanTitle() override;
    // Through Winamp's playlist file (trackid's GetCurrentFilePath).
    std::string GetCurrentFilePath() override;

    int32_t WritePlaylistFile() override;
    int32_t GetPlaylistPosition() override;
    // The default value of "WinAmp.File\shell\play\command" below
    // HKEY_CLASSES_ROOT, cut to the program path; "" when there is none.
    std::string GetPlayerProgramPath() override;

    // The window handle as last found (an HWND), null when none was found.
    void* PlayerWindow() const { return playerWindow_; }

private:
    int32_t SendUser(uintptr_t wParam, long code);
    void* playerWindow_ = nullptr;
};

// A registry text: the value `valueName` ("" for the key's default value) of
// `subkey` below the open key `rootKey` (an HKEY). Only a REG_SZ value that fits
// in 256 bytes with its terminating NUL is read; anything else gives "".
std::string ReadRegistryString(void* rootKey, const std::string& subkey,
                               const std::string& valueName);

}  // namespace spintallies
