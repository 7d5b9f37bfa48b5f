// The settings of sending plays on to a ListenBrainz-compatible server, kept
// in send.conf in the data folder (prefs.dat keeps the original program's
// bytes and has no room for them), and the user's token, kept in a file of
// its own that only the user may read (send.token beside them, unless the
// settings name another file). The token is never printed or logged.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/file_io.h"
#include "core/file_lock.h"

namespace spintallies {

inline constexpr const char* kSendSettingsFileName = "send.conf";
inline constexpr const char* kSendTokenFileName = "send.token";
inline constexpr const char* kListenBrainzRoot = "https://api.listenbrainz.org";

struct SendSettings {
    bool enabled = false;
    std::string server = kListenBrainzRoot;  // the API root, without "/1/..."
    std::string tokenFile;                   // empty: send.token in the data folder
    // The journal's last save when sending was first switched on: the plays
    // of later saves wait to be sent. None: never switched on.
    std::optional<int64_t> fromSave;
    // Older plays too, imported history included, from this day on.
    std::optional<SerialDay> since;
    bool playingNow = false;  // tell the server what plays now
    friend bool operator==(const SendSettings&, const SendSettings&) = default;
};

// The file's text and back. Reading never throws: unknown or damaged lines are
// left out (`problem` names the first of them, empty when none).
std::string FormatSendSettings(const SendSettings& settings);
SendSettings ParseSendSettings(std::string_view text, std::string& problem);

// The settings of the data folder; the defaults when it has no send.conf.
// Throws SpinTalliesError (Io) when the file is there but cannot be read.
SendSettings ReadSendSettings(const std::string& folder, FileSystem& files);
void WriteSendSettings(const std::string& folder, const SendSettings& settings, FileSystem& files);

// Takes the lock of send.conf (send.conf.lock), held by whoever changes the
// settings or the token, trying for `wait`. It is not the sender's lock of
// send.state, so the settings can be changed while a request hangs. Throws
// SpinTalliesError (Busy) when another program keeps it past the wait.
FileLock LockSendSettings(const std::string& folder, std::chrono::milliseconds wait);

// The token file the settings name, or send.token in the data folder.
std::string TokenFilePath(const std::string& folder, const SendSettings& settings);

// The token in the file: its first line, spaces trimmed. Throws
// SpinTalliesError (Io) naming the file when it cannot be read, and (Format)
// when it holds no token.
std::string ReadToken(const std::string& path, FileSystem& files);

// Writes the token to the file at `path` as its only line, replacing it in one
// step, readable and writable by the user alone (mode 0600 on Linux;
// FileSystem::ReplaceWholePrivate). Throws SpinTalliesError (Io) naming the
// file when it cannot.
void WriteTokenFile(const std::string& path, const std::string& token, FileSystem& files);

// A check of the token (FNV-1a, 16 hex digits), to remember that the server
// refused this token without keeping it.
std::string TokenCheck(const std::string& token);

// The server root as given, without the slashes at its end.
std::string TrimServerRoot(std::string root);

}  // namespace spintallies
