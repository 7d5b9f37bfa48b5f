// The tray programs send plays on in a thread of their own, so that a server
// that hangs or a slow network never holds up the tick or the window. The
// window wakes the worker after a save and after a change of the settings,
// hands it what plays now, and picks up the outcome of its last pass at a
// tick (TakeOutcome). Between passes the worker waits for the pause the
// outbox asks for, and looks once a minute at the journal for plays another
// program counted and at send.conf and the token file for another program's
// change of them (send --set-token after a refused token).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/send_pass.h"
#include "send/http_client.h"
#include "stats/journal_line.h"

namespace spintallies {

struct SendWorkerSetup {
    std::string folder;
    std::string clientVersion;
    int timeoutSeconds = 30;
    // The HTTP client of the platform (libcurl, WinHTTP), made in the
    // worker's thread; a test gives a scripted one. Neither function may
    // refer to the owner: the thread may outlive it (see ~SendWorker).
    std::function<std::unique_ptr<HttpClient>()> makeClient;
    std::function<int64_t()> now;  // Unix seconds
    // How often the worker looks at the journal's size, the settings and the
    // token between passes.
    std::chrono::milliseconds look{60'000};
};

struct SendWorkerShared;  // what the thread and the owner share

class SendWorker {
public:
    // Starts the thread; it makes a first pass at once.
    explicit SendWorker(SendWorkerSetup setup);
    // Stops the thread: the pass running ends before its next request and the
    // request in flight gives up. Waits a moment for it; a thread still in a
    // system call after that is left to end with the process.
    ~SendWorker();
    SendWorker(const SendWorker&) = delete;
    SendWorker& operator=(const SendWorker&) = delete;

    // A pass soon: a play was saved, or the settings changed.
    void Wake();
    // Tells the server what plays now (SendPlayingNow), before the next pass.
    void PlayingNow(JournalPlay play);
    // The outcome of the last pass since the last call, if one ended. With a
    // `wait`, waits at most that long for one.
    std::optional<SendPassOutcome> TakeOutcome(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

private:
    std::shared_ptr<SendWorkerShared> shared_;
};

}  // namespace spintallies
