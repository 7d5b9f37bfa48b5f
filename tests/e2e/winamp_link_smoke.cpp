// A smoke check of the Winamp link on Windows (or under Wine): it opens a
// window of Winamp's class that answers Winamp's messages, registers a play
// command when none is registered, and checks what WinampLink reads from them.
// Prints one line per check and ends with 0 when all of them hold.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "player/winamp/winamp_link.h"

namespace {

using spintallies::PlayState;
using spintallies::WinampLink;

// FakeWinampProc writes the playlist here and the registered command names this folder as the
// program's, so both need it set before they are used.
std::string g_folder;  // the fake Winamp's program folder, with a trailing backslash
int g_failures = 0;

// A failed check is counted and the run goes on, so the later checks and the removal of the key,
// window and files still take place.
void Check(bool ok, const char* what, const std::string& got) {
    std::printf("%s %s: '%s'\n", ok ? "ok  " : "FAIL", what, got.c_str());
    if (!ok) ++g_failures;
}

// lParam names the query and wParam its variant: the output time is 123456 (the position in
// milliseconds) for wParam 0 and 245 (the length in seconds) otherwise. main expects these same
// numbers back through WinampLink.
LRESULT CALLBACK FakeWinampProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == spintallies::kWinampMessage) {
        switch (lParam) {
            case spintallies::kIpcIsPlaying: return 3;  // paused
            case spintallies::kIpcGetOutputTime: return wParam == 0 ? 123456 : 245;
            case spintallies::kIpcGetListPos: return 1;
            case spintallies::kIpcWritePlaylist: {
                std::ofstream out(g_folder + "WINAMP.m3u", std::ios::binary);
                // Binary mode keeps each \r\n as written; text mode on Windows would make it
                // \r\r\n. The stream closes as the block is left, so the playlist is complete
                // before the sender gets its answer.
                out << "#EXTM3U\r\n#EXTINF:100,A - One\r\nC:\\music\\one.mp3\r\n"
                       "#EXTINF:245,Band - Song\r\nC:\\music\\two.mp3\r\n";
                return 1;
            }
            default: return 0;
        }
    }
    // Window creation depends on this: DefWindowProcA accepts WM_NCCREATE and stores the title,
    // while an answer of 0 would make CreateWindowA return null.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int main() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA ends its result with a backslash, so the folder name can follow directly. A
    // folder left from an earlier run does no harm, as the result of CreateDirectoryA is not
    // looked at.
    g_folder = std::string(temp) + "spintallies-smoke\\";
    CreateDirectoryA(g_folder.c_str(), nullptr);

    WinampLink link;
    // Has to come before the fake window is created, as it checks the answers given when there is
    // no player.
    Check(!link.IsPlayerRunning() && link.GetPlayState() == PlayState::Stopped && link.GetCleanTitle().empty(),
          "no Winamp: not running, stopped, empty title", link.GetCleanTitle());

    WNDCLASSA wc = {};
    wc.lpfnWndProc = FakeWinampProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = spintallies::kWinampWindowClass;
    RegisterClassA(&wc);
    // The window is never shown, and no message loop is needed, because messages sent from the
    // same thread go straight to the window procedure.
    HWND fake = CreateWindowA(spintallies::kWinampWindowClass, "2. Band - Song - Winamp [Paused]",
                              WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, wc.hInstance,
                              nullptr);
    if (fake == nullptr) {
        std::printf("skip cannot open a window here (no display?)\n");
        // 2 tells a run that could not start from one with failed checks, which ends with 1.
        return 2;
    }

    Check(link.IsPlayerRunning() && link.PlayerWindow() == fake, "finds the window", "");
    Check(link.GetPlayState() == PlayState::Paused, "play state", std::to_string(static_cast<int>(link.GetPlayState())));
    Check(link.GetPlayPositionMs() == 123456.0, "position",
          std::to_string(link.GetPlayPositionMs()));
    Check(link.GetTrackLengthSeconds() == 245, "length",
          std::to_string(link.GetTrackLengthSeconds()));
    Check(link.GetPlaylistPosition() == 1, "playlist position",
          std::to_string(link.GetPlaylistPosition()));
    // The title is cut before "- Winamp [Paused]"; the track number and the blank before the dash
    // stay.
    Check(link.GetCleanTitle() == "2. Band - Song ", "clean title", link.GetCleanTitle());

    // The registered play command; only made when this machine has none.
    HKEY key = nullptr;
    bool made = false;
    // Opened for reading only, so a command that is already registered is reported and left as it
    // is.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, spintallies::kWinampPlayCommandKey, 0, KEY_QUERY_VALUE,
                      &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
        std::printf("skip a play command is registered already: %s\n",
                    link.GetPlayerProgramPath().c_str());
    } else if (RegCreateKeyExA(HKEY_CLASSES_ROOT, spintallies::kWinampPlayCommandKey, 0, nullptr,
                               0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        made = true;
        const std::string command = "\"" + g_folder + "winamp.exe\" \"%1\"";
        // The size of a REG_SZ value counts the closing null, hence the + 1.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>(command.size() + 1));
        RegCloseKey(key);
        Check(link.GetPlayerProgramPath() == g_folder + "winamp.exe", "program path",
              link.GetPlayerProgramPath());
        // List position 1 counts from 0, so it means the second path of the playlist, two.mp3.
        Check(link.GetCurrentFilePath() == "C:\\music\\two.mp3", "current file",
              link.GetCurrentFilePath());

        // A value of another type, and one too long for 256 bytes, read as "".
        RegOpenKeyExA(HKEY_CLASSES_ROOT, spintallies::kWinampPlayCommandKey, 0, KEY_SET_VALUE,
                      &key);
        const std::string longText(300, 'x');
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(longText.c_str()),
                       static_cast<DWORD>(longText.size() + 1));
        Check(link.GetPlayerProgramPath().empty(), "too long a command", link.GetPlayerProgramPath());
        // The text has the same form as the command that was read above, so only its type can make
        // the path empty.
        const std::string expand = "\"C:\\x\\winamp.exe\" \"%1\"";
        RegSetValueExA(key, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand.c_str()),
                       static_cast<DWORD>(expand.size() + 1));
        Check(link.GetPlayerProgramPath().empty(), "not REG_SZ", link.GetPlayerProgramPath());
        RegCloseKey(key);
    } else {
        std::printf("skip cannot register a play command here\n");
    }
    if (made) {
        // RegDeleteKeyA refuses a key that still has subkeys, so the innermost goes first.
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "WinAmp.File\\shell\\play\\command");
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "WinAmp.File\\shell\\play");
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "WinAmp.File\\shell");
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "WinAmp.File");
    }

    DestroyWindow(fake);
    Check(link.GetPlayState() == PlayState::Stopped, "gone window answers stopped",
          std::to_string(static_cast<int>(link.GetPlayState())));
    Check(!link.IsPlayerRunning(), "Winamp closed", "");
    // RemoveDirectoryA removes only an empty folder, so the playlist has to go first.
    DeleteFileA((g_folder + "WINAMP.m3u").c_str());
    RemoveDirectoryA(g_folder.c_str());
    std::printf("%s\n", g_failures == 0 ? "all checks passed" : "some checks failed");
    return g_failures == 0 ? 0 : 1;
}
