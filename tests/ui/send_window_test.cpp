// What a window does with its sender after each tick, against a worker over a
// real data folder and a scripted server; and the Send plays page's box of
// how sending stands.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/file_io.h"
#include "send/send_settings.h"
#include "stats/periods.h"
#include "stats/record_play.h"
#include "stats/song_table.h"
#include "support/send_folder.h"
#include "ui/model/send_page.h"
#include "ui/model/send_window.h"

namespace spintallies {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Plays the part of a window's timer: each made-up tick goes to PickUpSending, which may wake a
// background SendWorker and hands back the outcome of a pass that has ended, with a notice if
// there is one to show. SendWindowState carries the last outcome from tick to tick. Since the
// worker runs on its own, the tests poll for its results and read the scripted server's record
// under a lock. The last two tests need no worker and check how a pass's outcome is merged into
// the page's status lines.
constexpr int64_t kNow = testing::kSendNow;

// The worker's client points at the server member. Tests keep the worker in a local variable, so
// it is gone before the fixture and the server are destroyed.
struct SendWindowFolder : ::testing::Test, testing::SendFolder {
    testing::ScriptedSendServer server;
    SendWindowState state;
    // Looked up at each request, not when the answer is set up; the test that needs it sets it
    // before starting the worker.
    bool refuseToken = false;

    SendWindowFolder() {
        server.answer = [this](const HttpRequest&) {
            return refuseToken ? testing::AnsweredWith(401, R"({"code":401,"error":"Invalid authorization token."})")
                               : testing::Accepted();
        };
    }
    // The listen type and title of each listen the server was sent.
    std::vector<std::pair<std::string, std::string>> Listens() {
        // The worker may be adding a request while the test reads, hence the lock for the whole
        // walk.
        std::lock_guard<std::mutex> lock(server.mutex);
        std::vector<std::pair<std::string, std::string>> listens;
        for (const json& body : server.bodies) {
            // One request can carry several listens under a single listen type, so each gets its
            // own pair, in the order sent.
            for (const json& listen : body["payload"]) {
                listens.emplace_back(body["listen_type"], listen["track_metadata"]["track_name"]);
            }
        }
        return listens;
    }
    // A worker that makes a pass only at its start and when woken: it looks
    // at the journal's size seldom.
    std::unique_ptr<SendWorker> Worker() {
        SendWorkerSetup setup;
        setup.folder = folder.path;
        setup.clientVersion = "1.0.0";
        setup.makeClient = [this] { return std::make_unique<testing::ForwardToServer>(&server); };
        setup.now = [] { return kNow; };
        // An hour is far beyond the 10 s a test waits for a pass, so a look at the journal cannot
        // add a pass the test did not ask for.
        setup.look = 1h;
        return std::make_unique<SendWorker>(std::move(setup));
    }
    // Ticks every 10 ms, as a window's timer does, from `first` on (the ticks
    // after it save nothing), until a pass has ended; that tick's pick-up.
    SendPickUp TickUntilAPassEnds(SendWorker& worker, TickResult first) {
        // 1000 ticks of 10 ms make the limit of about 10 s.
        for (int i = 0; i < 1000; ++i) {
            SendPickUp pickUp = PickUpSending(worker, first, state);
            if (pickUp.ended) return pickUp;
            // The save is reported on one tick only; repeating it would wake further passes, whose
            // outcomes could be taken for the one awaited.
            first.Saved = false;
            std::this_thread::sleep_for(10ms);
        }
        // This marks the test as failed but does not stop it; the caller goes on with an empty
        // pick-up.
        ADD_FAILURE() << "no pass ended within 10 s";
        return {};
    }
};

TickResult Saved() {
    TickResult tick;
    tick.Saved = true;
    return tick;
}

TEST_F(SendWindowFolder, ATickThatSavedWakesAPassWhoseOutcomeIsKept) {
    SwitchOn(false);
    const std::unique_ptr<SendWorker> worker = Worker();
    // The starting pass has to be picked up before "One" is counted, or its outcome could be
    // mistaken for that of the pass the save wakes.
    EXPECT_EQ(TickUntilAPassEnds(*worker, TickResult{}).notice, std::nullopt);  // the first pass, at start
    ASSERT_TRUE(state.last);
    EXPECT_EQ(state.last->end, SendPassEnd::NothingWaits);

    Count("One");
    TickUntilAPassEnds(*worker, Saved());
    EXPECT_EQ(state.last->end, SendPassEnd::Sent);
    EXPECT_EQ(Listens(), (std::vector<std::pair<std::string, std::string>>{{"single", "One"}}));
    EXPECT_FALSE(PickUpSending(*worker, TickResult{}, state).ended) << "an outcome is picked up once";
    EXPECT_EQ(state.last->end, SendPassEnd::Sent) << "and kept for the page";
}

// The play is counted before the worker starts, so the starting pass already has something to send
// and meets the 401.
TEST_F(SendWindowFolder, ARefusedTokenIsToldOnce) {
    refuseToken = true;
    SwitchOn(false);
    Count("One");
    const std::unique_ptr<SendWorker> worker = Worker();
    const SendPickUp first = TickUntilAPassEnds(*worker, TickResult{});
    ASSERT_TRUE(first.notice);
    EXPECT_EQ(*first.notice, *SendNoticeOf(*state.last));
    EXPECT_EQ(state.last->end, SendPassEnd::RefusedToken);

    Count("Two");
    // The second pass ends on the refused token as well, but without a notice, and the request
    // count stays at 1: it stops before asking the server.
    const SendPickUp second = TickUntilAPassEnds(*worker, Saved());
    EXPECT_EQ(second.notice, std::nullopt);
    EXPECT_EQ(state.last->end, SendPassEnd::RefusedToken);
    EXPECT_EQ(server.Requests(), 1u) << "nothing more goes with the refused token";
}

TEST_F(SendWindowFolder, ASongThatBeginsCountingIsToldAsPlayingNowOnce) {
    SwitchOn(true);
    const std::unique_ptr<SendWorker> worker = Worker();
    // No play was counted, so this pass sends no listen, and whatever the server records later
    // comes from the playing song.
    TickUntilAPassEnds(*worker, TickResult{});
    TickResult playing;
    playing.Song.Standing = SongStanding::Counting;
    playing.Song.Artist = "Band";
    playing.Song.Title = "Now";
    playing.PlayerIdentity = "Winamp";
    for (int i = 0; i < 20; ++i) {  // the same song, tick after tick
        PickUpSending(*worker, playing, state);
        std::this_thread::sleep_for(10ms);
    }
    // Waits up to 5 s for the first request, as sending happens in the worker's own time.
    for (int i = 0; i < 500 && server.Requests() == 0; ++i) std::this_thread::sleep_for(10ms);
    // Gives a wrongly repeated request time to arrive; without this pause the comparison below
    // could pass before a second one was seen.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Listens(), (std::vector<std::pair<std::string, std::string>>{{"playing_now", "Now"}}));
}

// A pass with no status lines leaves the page's lines alone, so a pausing pass does not blank the
// box; one that has them replaces the whole list.
TEST(SendStatusBox, APassThatToldHowSendingStandsReplacesThePagesLines) {
    std::vector<std::string> status = {"Waiting: 1 play", "Sent: 0 plays"};
    SendPassOutcome pausing;
    pausing.end = SendPassEnd::Pausing;
    TakeStatusOfPass(status, pausing);
    EXPECT_EQ(status, (std::vector<std::string>{"Waiting: 1 play", "Sent: 0 plays"})) << "a pass that read nothing";
    SendPassOutcome sent;
    sent.end = SendPassEnd::Sent;
    sent.status = {"Waiting: 0 plays", "Sent: 1 play"};
    TakeStatusOfPass(status, sent);
    EXPECT_EQ(status, sent.status);
}

// The outcome of the last pass goes on top, and a status line with the very same text is left out
// below it. "Sent 2 plays." and "Sent: 2 plays" differ, so both stay.
TEST(SendStatusBox, TheLastPassFirstAndNoLineTwice) {
    SendPassOutcome sent;
    sent.end = SendPassEnd::Sent;
    sent.accepted = 2;
    SendPassOutcome refused;
    refused.end = SendPassEnd::RefusedToken;
    // Taken from SendOutcomeText rather than written out, so that it matches the pass's line
    // exactly; in the third case it moves from the end of the list to the front.
    const std::string refusedLine = SendOutcomeText(refused);
    const std::vector<std::string> status = {"Waiting: 0 plays", "Sent: 2 plays", refusedLine};
    struct Case {
        const char* what;
        std::optional<SendPassOutcome> last;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no pass yet", std::nullopt, status},
        {"a pass that sent", sent, {"Sent 2 plays.", "Waiting: 0 plays", "Sent: 2 plays", refusedLine}},
        {"a pass that met the refusal the status tells of", refused, {refusedLine, "Waiting: 0 plays", "Sent: 2 plays"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SendStatusBoxLines(status, c.last), c.lines) << c.what;
    // With no status lines the box still shows what the last pass did.
    EXPECT_EQ(SendStatusBoxLines({}, sent), std::vector<std::string>{"Sent 2 plays."}) << "the status unread";
}

}  // namespace
}  // namespace spintallies
