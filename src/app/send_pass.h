// Sending plays on from a tray program: one pass over what waits (the
// outbox of send/outbox.h with the settings of the data folder), and what the
// pass ended with, for the worker that runs it (app/send_worker.h), the tray
// tip and the options' "Send plays" page.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/player_tick.h"
#include "core/file_io.h"
#include "send/http_client.h"
#include "stats/journal_line.h"

namespace spintallies {

enum class SendPassEnd : uint8_t {
    Off,           // sending is off
    Busy,          // another program is sending from the folder
    NoToken,       // no token is kept (or its file cannot be read)
    RefusedToken,  // the server refused this token: nothing goes until it changes
    Pausing,       // after faults or a 429, the next try is not due yet
    NothingWaits,  // every play that is to go has gone
    Sent,          // what waited was sent (or set aside): nothing waits
    Fault,         // no answer, a 5xx, an answer that is no JSON: the rest waits
    RateLimited,   // the server asked to wait: the rest waits
    Stopped,       // the program is closing: the rest waits
    Failed,        // a file of the folder could not be read or written
};

struct SendPassOutcome {
    SendPassEnd end = SendPassEnd::Off;
    std::string why;          // one line for a pass that left plays waiting
    size_t accepted = 0;      // listens the server accepted in this pass
    size_t setAside = 0;      // plays set aside in this pass
    size_t waiting = 0;       // plays still waiting after it
    // The server refused the token in this pass (not before): the person is
    // told once.
    bool tokenJustRefused = false;
    // When another pass is worth making without a new play or a change of
    // the settings (Unix seconds); 0: not before then.
    int64_t nextTry = 0;
    // How sending stands after the pass (SendStatusLines), when the pass read
    // the journal; empty otherwise. A window shows it without reading the
    // journal itself.
    std::vector<std::string> status;
};

struct SendPassRun {
    std::string folder;         // the data folder
    std::string clientVersion;  // submission_client_version
    int timeoutSeconds = 30;
    std::function<int64_t()> now;                    // Unix seconds
    std::function<void(int64_t seconds)> sleep;      // a wait the server asked for; may end early on stop
    const std::atomic<bool>* stop = nullptr;         // the program is closing
};

// One pass: with sending switched on and the lock of send.state free at once,
// sends what waits (WaitingPlays) unless a pause after faults is still
// running, keeping send.state after every answer. Never throws: a failure of
// the files is SendPassEnd::Failed with its words.
SendPassOutcome RunSendPass(const SendPassRun& run, FileSystem& files, HttpClient& client);

// Tells the server what plays now, when sending and "playing now" are switched
// on and the token is not known to be refused, named by the rules of
// rules.txt as it will be counted (a song they never count is not told of);
// nothing is kept, and nothing is retried. True when the server took it.
bool SendPlayingNow(const SendPassRun& run, const JournalPlay& play, FileSystem& files, HttpClient& client);

// What plays now, for SendPlayingNow: the song of a tick's SongNow (names in
// stored form) when a new song has begun counting since the last call; none
// otherwise. `last` remembers the song told of.
std::optional<JournalPlay> PlayingNowOf(const SongNow& song, const std::string& player, std::string& last);

// The outcome in words, one line, for the options page: "Sent 3 plays.",
// "12 plays wait: HTTP 503; SpinTallies tries again later."
std::string SendOutcomeText(const SendPassOutcome& outcome);

}  // namespace spintallies
