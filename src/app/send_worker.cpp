#include "app/send_worker.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/data_files.h"
#include "send/send_settings.h"

namespace spintallies {

struct SendWorkerShared {
    SendWorkerSetup setup;
    std::mutex mutex;
    std::condition_variable changed;  // to the thread: woken, a play now, stop; to the owner: an outcome, ended
    std::atomic<bool> stop{false};
    bool woken = true;  // the first pass is made at once
    std::optional<JournalPlay> playingNow;
    std::optional<SendPassOutcome> outcome;
    bool ended = false;
};

namespace {

// The size of the journal, or 0 when there is none: it grows with every save
// of any program, so a new size means plays may wait.
uint64_t JournalSize(FileSystem& files, const std::string& path) {
    try {
        return files.Exists(path) ? files.FileSize(path) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// What send.conf and the token file hold, as one number: another program
// changing them (send --set-token, send --enable --server) may let what waits
// go, a token refused before included. Both are a few bytes.
size_t SettingsPrint(FileSystem& files, const std::string& folder) {
    try {
        const std::string conf = PathInFolder(folder, kSendSettingsFileName);
        std::string bytes = files.Exists(conf) ? files.ReadAll(conf) : std::string();
        const std::string token = TokenFilePath(folder, ReadSendSettings(folder, files));
        bytes += '\0';
        if (files.Exists(token)) bytes += files.ReadAll(token);
        return std::hash<std::string>{}(bytes);
    } catch (const std::exception&) {
        return 0;
    }
}

void Work(const std::shared_ptr<SendWorkerShared>& shared) {
    const SendWorkerSetup& setup = shared->setup;
    DiskFileSystem files;
    std::unique_ptr<HttpClient> client = setup.makeClient();
    const std::string journal = DataFilesIn(setup.folder).journal;

    SendPassRun run;
    run.folder = setup.folder;
    run.clientVersion = setup.clientVersion;
    run.timeoutSeconds = setup.timeoutSeconds;
    run.now = setup.now;
    run.stop = &shared->stop;
    run.sleep = [&shared](int64_t seconds) {
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return shared->stop.load(); });
    };

    uint64_t sizeAtPass = 0;
    size_t settingsAtPass = 0;
    int64_t nextTry = 0;  // Unix seconds; 0: only when woken, the journal grows or the settings change
    for (;;) {
        std::optional<JournalPlay> now;
        bool woken = false;
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            auto until = std::chrono::steady_clock::now() + setup.look;
            if (nextTry > 0) {
                const int64_t left = std::max<int64_t>(0, nextTry - setup.now());
                until = std::min(until, std::chrono::steady_clock::now() + std::chrono::seconds(left));
            }
            shared->changed.wait_until(lock, until, [&] {
                return shared->stop.load() || shared->woken || shared->playingNow.has_value();
            });
            if (shared->stop.load()) break;
            now = std::move(shared->playingNow);
            shared->playingNow.reset();
            woken = shared->woken;
            shared->woken = false;
        }
        if (now) SendPlayingNow(run, *now, files, *client);
        const uint64_t size = JournalSize(files, journal);
        const size_t settings = SettingsPrint(files, setup.folder);
        const bool due = nextTry > 0 && setup.now() >= nextTry;
        if (!woken && !due && size == sizeAtPass && settings == settingsAtPass) continue;
        sizeAtPass = size;
        settingsAtPass = settings;
        SendPassOutcome outcome = RunSendPass(run, files, *client);
        nextTry = outcome.nextTry;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            // A refusal of the token told in a pass the owner has not picked
            // up yet is still told.
            if (shared->outcome && shared->outcome->tokenJustRefused) outcome.tokenJustRefused = true;
            shared->outcome = std::move(outcome);
        }
        shared->changed.notify_all();
    }
}

}  // namespace

SendWorker::SendWorker(SendWorkerSetup setup) : shared_(std::make_shared<SendWorkerShared>()) {
    shared_->setup = std::move(setup);
    std::thread([shared = shared_] {
        Work(shared);
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->ended = true;
        }
        shared->changed.notify_all();
    }).detach();
}

SendWorker::~SendWorker() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->changed.notify_all();
    // The thread owns a share of what it uses, so one still in a system call
    // (a name lookup, a write) after this wait ends safely with the process.
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->changed.wait_for(lock, std::chrono::seconds(3), [&] { return shared_->ended; });
}

void SendWorker::Wake() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->woken = true;
    }
    shared_->changed.notify_all();
}

void SendWorker::PlayingNow(JournalPlay play) {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->playingNow = std::move(play);
    }
    shared_->changed.notify_all();
}

std::optional<SendPassOutcome> SendWorker::TakeOutcome(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    if (wait.count() > 0) shared_->changed.wait_for(lock, wait, [&] { return shared_->outcome.has_value(); });
    std::optional<SendPassOutcome> outcome = std::move(shared_->outcome);
    shared_->outcome.reset();
    return outcome;
}

}  // namespace spintallies
