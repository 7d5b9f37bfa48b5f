#include "player/winamp/winamp_link.h"

#include <windows.h>

#include <cstring>

#include "core/name_storage.h"
#include "player/winamp/winamp_title.h"

namespace spintallies {

namespace {

constexpr int kTitleBufferChars = 2048;
constexpr DWORD kRegistryBufferBytes = 256;

HWND Window(void* handle) { return static_cast<HWND>(handle); }

}  // namespace

bool WinampLink::IsPlayerRunning() {
    playerWindow_ = FindWindowA(kWinampWindowClass, nullptr);
    return playerWindow_ != nullptr;
}

int32_t WinampLink::SendUser(uintptr_t wParam, long code) {
    // Messages to no window, or to one that has gone, give 0.
    const LRESULT r = SendMessageA(Window(playerWindow_), kWinampMessage, static_cast<WPARAM>(wParam),
                                   static_cast<LPARAM>(code));
    return static_cast<int32_t>(r);  // Winamp answers with a 32-bit integer
}

PlayState WinampLink::GetPlayState() { return PlayStateOfWinampAnswer(SendUser(0, kIpcIsPlaying)); }

double WinampLink::GetPlayPositionMs() { return static_cast<double>(SendUser(0, kIpcGetOutputTime)); }

int32_t WinampLink::GetTrackLengthSeconds() { return SendUser(1, kIpcGetOutputTime); }

int32_t WinampLink::WritePlaylistFile() { return SendUser(0, kIpcWritePlaylist); }

int32_t WinampLink::GetPlaylistPosition() { return SendUser(0, kIpcGetListPos); }

std::string WinampLink::GetCleanTitle() {
    char buffer[kTitleBufferChars] = {};
    LRESULT copied = SendMessageA(Window(playerWindow_), WM_GETTEXT, kTitleBufferChars,
                                  reinterpret_cast<LPARAM>(buffer));
    // Never trust the count beyond the buffer (the last place holds the NUL).
    if (copied < 0) copied = 0;
    if (copied > kTitleBufferChars - 1) copied = kTitleBufferChars - 1;
    // The text is in the system's code page: through UTF-16 into stored form,
    // which keeps a Windows-1252 text byte for byte.
    std::u16string wide(static_cast<size_t>(copied), u'\0');
    const int units = copied == 0 ? 0
                                  : MultiByteToWideChar(CP_ACP, 0, buffer, static_cast<int>(copied),
                                                        reinterpret_cast<wchar_t*>(wide.data()),
                                                        static_cast<int>(wide.size()));
    wide.resize(units > 0 ? static_cast<size_t>(units) : 0);
    return CleanWinampTitle(NameFromUtf16(wide));
}

std::string WinampLink::GetCurrentFilePath() { return spintallies::GetCurrentFilePath(*this); }

std::string WinampLink::GetPlayerProgramPath() {
    return ProgramPathFromCommand(ReadRegistryString(HKEY_CLASSES_ROOT, kWinampPlayCommandKey, ""));
}

std::string ReadRegistryString(void* rootKey, const std::string& subkey,
                               const std::string& valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(static_cast<HKEY>(rootKey), subkey.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return {};
    }
    BYTE buffer[kRegistryBufferBytes];
    std::memset(buffer, 0, sizeof buffer);
    DWORD size = kRegistryBufferBytes;
    DWORD type = 0;
    std::string result;
    const LONG status =
        RegQueryValueExA(key, valueName.c_str(), nullptr, &type, buffer, &size);
    if (status == ERROR_SUCCESS && type == REG_SZ && size >= 1 && size <= kRegistryBufferBytes) {
        // The count includes the terminating NUL, which is dropped.
        result.assign(reinterpret_cast<const char*>(buffer), size - 1);
    }
    RegCloseKey(key);
    return result;
}

}  // namespace spintallies
