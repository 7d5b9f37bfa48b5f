/*
 * Sends the waiting plays and records what became of each. SendWaiting works through a queue of
 * batches, one request at a time, and lets the verdict on each answer decide whether to go on,
 * split, wait or end. Its OutboxState is the lasting record, handed to run.keep as answers change
 * it, while SendReport describes this run alone. SendWaiting takes no lock itself: the caller
 * holds the one from LockOutbox from before reading the state until the run ends. Clock, sleep and
 * storage come in through SendRun.
 */
#include "send/outbox.h"

#include <deque>

#include "core/data_files.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/text.h"
#include "stats/journal_write.h"

namespace spintallies {

namespace {

// A 429 asked again and again in one run ends it: the server means it.
constexpr int kRateLimitsInARow = 5;

std::string ListensText(size_t n) { return n == 1 ? "1 listen" : WithThousands(static_cast<long long>(n)) + " listens"; }

}  // namespace

JournalContents ReadCountedPlays(const std::string& folder, FileSystem& files, std::chrono::milliseconds wait) {
    const DataFiles data = DataFilesIn(folder);
    if (!files.Exists(data.journal)) return {};
    FileLock lock = files.LockToRead(data.statistics, wait);
    // Stamp and journal are read under one lock, so they describe the same moment; a save between
    // the two reads could make ReadJournal judge the journal against the wrong statistics.
    const StatisticsStamp now = StampStatisticsOnDisk(data.statistics, files);
    const std::string journal = files.ReadAll(data.journal);
    lock.Release();  // the bytes are read: a writer need not wait while they are judged
    return ReadJournal(journal, now);
}

FileLock LockOutbox(const std::string& folder, std::chrono::milliseconds wait) {
    try {
        return LockDataFile(PathInFolder(folder, kSendStateFileName), wait);
    } catch (const SpinTalliesError& e) {
        // Only Busy is reworded, to say what the other program is doing; other errors pass through
        // unchanged.
        if (e.kind != ErrorKind::Busy) throw;
        throw SpinTalliesError(ErrorKind::Busy, kSendStateFileName, "another program is sending plays from this folder");
    }
}

SendReport SendWaiting(const std::vector<JournalPlay>& waiting, OutboxState& state, const SendRun& run,
                       HttpClient& client) {
    SendReport report;
    const std::string tokenCheck = TokenCheck(run.token);
    if (!state.refusedToken.empty()) {
        // The state holds the TokenCheck of the refused token, so that is what gets compared.
        // While it matches, the run ends before a request is made.
        if (state.refusedToken == tokenCheck) {
            report.end = SendEnd::BadToken;
            report.why = "the server refused this token before (nothing is sent until the token is changed)";
            return report;
        }
        state.refusedToken.clear();  // a new token: try again
    }
    bool changed = false;
    for (const JournalPlay& play : waiting) {
        if (!play.listenedAt) {
            // MakeBatches leaves out plays without a time, so unless they were set aside here they
            // would come back as waiting in every run.
            state.aside[play.id] = "only the day of the play is known; a listen needs the time it began";
            ++report.setAside;
            changed = true;
        }
    }
    if (changed) run.keep(state);

    const std::vector<ListenBatch> batches = MakeBatches(waiting, run.clientVersion, run.mostPerRequest);
    std::deque<ListenBatch> queue(batches.begin(), batches.end());
    size_t total = 0;
    for (const ListenBatch& batch : queue) total += batch.plays.size();
    size_t done = 0;
    int rateLimits = 0;
    while (!queue.empty()) {
        // A copy, not a reference: the queue's front is popped below while the batch's plays are
        // still needed.
        const ListenBatch batch = queue.front();
        const auto stopped = [&] {
            report.end = SendEnd::Stopped;
            report.why = "the program is closing";
            return report;
        };
        if (run.stop != nullptr && run.stop->load()) return stopped();
        HttpRequest request = SubmitRequest(run.root, run.token, SubmitBody(batch, run.clientVersion), run.timeoutSeconds);
        request.stop = run.stop;
        const HttpAnswer answer = client.Exchange(request);
        // An exchange cut short by the program closing is no fault of the server.
        if (!answer.answered && run.stop != nullptr && run.stop->load()) return stopped();
        ++report.requests;
        const AnswerVerdict verdict = JudgeSubmitAnswer(answer);
        state.lastAt = run.now();
        // Counts only 429s in a row; any other verdict starts the count afresh.
        if (verdict.kind != AnswerKind::RateLimited) rateLimits = 0;
        switch (verdict.kind) {
            case AnswerKind::Accepted:
                queue.pop_front();
                for (const JournalPlay& play : batch.plays) state.sent.insert(play.id);
                state.lastAnswer = "accepted " + ListensText(batch.plays.size());
                state.failures = 0;
                state.retryAt = 0;
                // Kept before the progress call and the sleep, so a program killed while it waits
                // does not send these listens again.
                run.keep(state);
                report.accepted += batch.plays.size();
                done += batch.plays.size();
                if (run.progress) run.progress(done, total);
                // The server has said its allowance is used up. The wait is cut to longestWait:
                // with 300 s asked and 60 allowed, the next request goes after 60, and a 429 to it
                // is handled below.
                if (verdict.waitSeconds > 0 && !queue.empty()) run.sleep(std::min(verdict.waitSeconds, run.longestWait));
                break;
            case AnswerKind::Refused:
                queue.pop_front();
                if (batch.plays.size() == 1) {
                    state.aside[batch.plays[0].id] = verdict.message;
                    state.lastAnswer = "set aside 1 listen: " + verdict.message;
                    ++report.setAside;
                    done += 1;
                    run.keep(state);
                } else {
                    // The server does not say which listen it refuses: each half
                    // goes on its own until the refused one stands alone.
                    std::vector<ListenBatch> halves = SplitBatch(batch);
                    // The second half is pushed first, so the first ends up in front and the order
                    // stays oldest first. If the third of 4 plays is refused, the requests are
                    // 1-4, 1-2, 3-4, 3 and 4: five in all, with one play set aside.
                    queue.push_front(std::move(halves[1]));
                    queue.push_front(std::move(halves[0]));
                }
                if (verdict.waitSeconds > 0 && !queue.empty()) run.sleep(std::min(verdict.waitSeconds, run.longestWait));
                break;
            case AnswerKind::BadToken:
                state.refusedToken = tokenCheck;
                state.lastAnswer = verdict.message;
                run.keep(state);
                report.end = SendEnd::BadToken;
                report.why = verdict.message + " (nothing is sent until the token is changed)";
                return report;
            case AnswerKind::RateLimited:
                state.lastAnswer = verdict.message;
                // The batch was not popped, so after the sleep the same one goes again. Four short
                // waits in a row are sat out; the fifth 429 ends the run, as does a single wait
                // above longestWait.
                if (verdict.waitSeconds <= run.longestWait && ++rateLimits < kRateLimitsInARow) {
                    run.keep(state);
                    run.sleep(verdict.waitSeconds);
                    break;
                }
                // This function only writes retryAt and never looks at it, so a caller that wants
                // the pause respected has to check it before starting a run.
                state.retryAt = state.lastAt + verdict.waitSeconds;
                run.keep(state);
                report.end = SendEnd::RateLimited;
                report.why = verdict.message;
                return report;
            case AnswerKind::Fault:
                state.lastAnswer = verdict.message;
                state.failures += 1;
                // The count comes from the state and so goes on across runs: a third fault at time
                // 1000 gives a pause of 120 s and retryAt 1120. The batch is in neither sent nor
                // aside, so its plays wait for the next run.
                state.retryAt = state.lastAt + RetryPauseSeconds(state.failures);
                run.keep(state);
                report.end = SendEnd::Fault;
                report.why = verdict.message;
                return report;
        }
    }
    return report;
}

}  // namespace spintallies
