// Sending the plays that wait: the journal is the outbox, send.state tells
// what the server has done with them (send/outbox_state.h).
//
// A listen is sent again only when its request was in flight at a crash or a
// kill: the state is replaced whole after every answer, and only after it, so
// a play the server accepted is remembered as soon as the answer came; the
// one request whose answer came while the program died is sent again. One
// sender at a time holds the lock of send.state (send.state.lock) for its
// whole run, so two programs never send the same plays at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "send/http_client.h"
#include "send/listen_requests.h"
#include "send/outbox_state.h"
#include "stats/journal_file.h"

namespace spintallies {

// The journal of the data folder read as it stands, under the reading lock
// of local.dat (`wait` for it): what ReadJournal finds, judged against
// local.dat as it is. An empty journal when there is none.
JournalContents ReadCountedPlays(const std::string& folder, FileSystem& files, std::chrono::milliseconds wait);

// Takes the lock of send.state in the data folder, trying for `wait`; throws
// SpinTalliesError (Busy) when another program is sending.
FileLock LockOutbox(const std::string& folder, std::chrono::milliseconds wait);

struct SendRun {
    std::string root;   // the server's API root
    std::string token;
    std::string clientVersion;
    int timeoutSeconds = 30;
    size_t mostPerRequest = kMaxListensPerRequest;
    // A 429 that asks to wait at most this long is waited out in the run;
    // a longer one ends it.
    int64_t longestWait = 60;
    std::function<int64_t()> now;                        // Unix seconds
    std::function<void(int64_t seconds)> sleep;
    std::function<void(size_t sent, size_t total)> progress;  // after each accepted request; may be empty
    std::function<void(const OutboxState&)> keep;        // makes the state durable (WriteOutboxState)
    // When given and true, the run ends before its next request, and the one
    // in flight gives up (HttpRequest::stop): the rest waits, as after a fault
    // but without a pause.
    const std::atomic<bool>* stop = nullptr;
};

enum class SendEnd : uint8_t {
    Done,         // nothing waits any more
    Fault,        // no answer, a 5xx, an answer that is no JSON: the rest waits
    BadToken,     // the server refused the token: nothing goes until it changes
    RateLimited,  // the server asked to wait longer than the run waits
    Stopped,      // SendRun::stop turned true: the rest waits
};

struct SendReport {
    SendEnd end = SendEnd::Done;
    std::string why;       // one line, for a run that did not end Done
    size_t accepted = 0;   // listens the server accepted in this run
    size_t setAside = 0;   // plays set aside in this run
    size_t requests = 0;   // requests made
};

// Sends `waiting` (WaitingPlays) in requests (MakeBatches), oldest first,
// updating `state` and handing it to `run.keep` after every answer that
// changes it. A refused request of several listens is split in halves until
// the refused listen stands alone; it is set aside with the server's words
// and the others go on. A play without a time is set aside at once.
SendReport SendWaiting(const std::vector<JournalPlay>& waiting, OutboxState& state, const SendRun& run,
                       HttpClient& client);

}  // namespace spintallies
