// Sending from a tray program: one pass over a real data folder against a
// scripted server, and the worker thread that makes the passes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/send_pass.h"
#include "app/send_worker.h"
#include "core/file_lock.h"
#include "core/name_storage.h"
#include "core/time_zone.h"
#include "send/outbox.h"
#include "send/outbox_state.h"
#include "send/send_settings.h"
#include "stats/periods.h"
#include "stats/record_play.h"
#include "stats/song_table.h"
#include "support/send_folder.h"

namespace spintallies {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

using testing::AnsweredWith;
using testing::kSendNow;
// The clock of every test starts here and moves only by hand, so pause ends can be compared
// exactly, without tolerance.
constexpr int64_t kNow = kSendNow;

const HttpAnswer kOk = testing::Accepted();
HttpAnswer Answer(int status, std::string body) { return AnsweredWith(status, std::move(body)); }

// Takes the first header whose name matches exactly, case included. A missing header gives an
// empty string, so a server below that compares the result with "Token token-2" answers 401 to a
// request without a token.
std::string HeaderOf(const HttpRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.headers) {
        if (key == name) return value;
    }
    return "";
}

// Joins the test framework with the support folder, so each test gets its own data folder,
// scripted server and clock. One run serves all passes of a test: what a later pass knows of an
// earlier one comes from the files in the folder.
struct SendFolder : ::testing::Test, testing::SendFolder {
    testing::ScriptedSendServer server;
    int64_t clock = kNow;
    SendPassRun run;

    SendFolder() {
        run.folder = folder.path;
        run.clientVersion = "1.0.0";
        // Reads the member at each call, so a test that changes clock moves the time of the next
        // pass without building the run anew.
        run.now = [this] { return clock; };
        // Waiting returns at once and leaves clock where it was.
        run.sleep = [](int64_t) {};
    }
    SendPassOutcome Pass() { return RunSendPass(run, files, server); }
};

TEST_F(SendFolder, OffSendsNothing) {
    Count("One");
    EXPECT_EQ(Pass().end, SendPassEnd::Off);
    EXPECT_EQ(server.Requests(), 0u);
}

TEST_F(SendFolder, WithoutATokenSaysHowToKeepOne) {
    SwitchOn();
    // Removed after SwitchOn, so that sending is on and the token is the one thing lacking;
    // otherwise the pass would end as Off.
    std::remove(folder.File("send.token").c_str());
    Count("One");
    const SendPassOutcome outcome = Pass();
    EXPECT_EQ(outcome.end, SendPassEnd::NoToken);
    EXPECT_NE(outcome.why.find("send.token"), std::string::npos) << outcome.why;
    EXPECT_EQ(server.Requests(), 0u);
}

TEST_F(SendFolder, SendsEachPlayOnceAcrossPasses) {
    SwitchOn();
    Count("One");
    Count("Two");
    SendPassOutcome outcome = Pass();
    EXPECT_EQ(outcome.end, SendPassEnd::Sent);
    EXPECT_EQ(outcome.accepted, 2u);
    EXPECT_EQ(SendOutcomeText(outcome), "Sent 2 plays.");
    EXPECT_EQ(Pass().end, SendPassEnd::NothingWaits);
    Count("Three");
    outcome = Pass();
    EXPECT_EQ(outcome.accepted, 1u);
    // Plays that wait together go out as one "import", a lone play as "single". The two lists
    // therefore also show that the third pass did not send One and Two again.
    EXPECT_EQ(server.TitlesOf("import"), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(server.TitlesOf("single"), (std::vector<std::string>{"Three"}));
    EXPECT_EQ(ReadOutboxState(folder.path, files).sent.size(), 3u);
}

// The status lines are filled only by a pass that got as far as reading the journal. A pass that
// is off or pausing ends before that and leaves them empty.
TEST_F(SendFolder, APassThatReadTheJournalTellsHowSendingStands) {
    EXPECT_TRUE(Pass().status.empty()) << "off: nothing read";
    SwitchOn();
    Count("One");
    server.answer = [](const HttpRequest&) { return Answer(503, "busy"); };
    SendPassOutcome outcome = Pass();
    ASSERT_FALSE(outcome.status.empty());
    EXPECT_EQ(outcome.status[0], "Waiting: 1 play");
    EXPECT_TRUE(Pass().status.empty()) << "pausing: the journal is not read";
    server.answer = [](const HttpRequest&) { return kOk; };
    // Steps over the pause that follows a first failure. Without this the pass would still be
    // pausing, and its status empty.
    clock += RetryPauseSeconds(1);
    outcome = Pass();
    ASSERT_GE(outcome.status.size(), 2u);
    EXPECT_EQ(outcome.status[0], "Waiting: 0 plays");
    EXPECT_EQ(outcome.status[1], "Sent: 1 play");
    EXPECT_EQ(Pass().status[1], "Sent: 1 play") << "nothing waits";
}

TEST_F(SendFolder, AFaultPausesThenTheNextPassSendsWhatWaits) {
    SwitchOn();
    Count("One");
    server.answer = [](const HttpRequest&) { return Answer(503, "busy"); };
    SendPassOutcome outcome = Pass();
    EXPECT_EQ(outcome.end, SendPassEnd::Fault);
    EXPECT_EQ(outcome.waiting, 1u);
    // The pause is counted from the time of the failed pass, and the argument 1 stands for one
    // failure so far.
    EXPECT_EQ(outcome.nextTry, kNow + RetryPauseSeconds(1));
    EXPECT_EQ(SendOutcomeText(outcome), "1 play waits: the server answered HTTP 503; SpinTallies tries again later.");

    server.answer = [](const HttpRequest&) { return kOk; };
    Count("Two");  // a new play does not cut the pause short
    outcome = Pass();
    EXPECT_EQ(outcome.end, SendPassEnd::Pausing);
    EXPECT_EQ(outcome.nextTry, kNow + RetryPauseSeconds(1));
    // Still the one request that got the 503: the pausing pass ended without asking the server,
    // though it would now have accepted.
    EXPECT_EQ(server.Requests(), 1u);

    // Exactly the promised second, not one later: a pass at nextTry itself must already send. It
    // takes both plays, the one that failed and the one counted during the pause.
    clock = outcome.nextTry;
    outcome = Pass();
    EXPECT_EQ(outcome.end, SendPassEnd::Sent);
    EXPECT_EQ(outcome.accepted, 2u);
    EXPECT_EQ(outcome.nextTry, 0);
}

// A refused token is remembered between passes. The second pass still ends as RefusedToken but
// makes no request, and tokenJustRefused is true only the first time, so the user can be told
// once.
TEST_F(SendFolder, ARefusedTokenIsToldOnceAndANewTokenSendsAgain) {
    SwitchOn();
    Count("One");
    server.answer = [](const HttpRequest&) { return Answer(401, R"({"code":401,"error":"Invalid authorization token."})"); };
    SendPassOutcome outcome = Pass();
    EXPECT_EQ(outcome.end, SendPassEnd::RefusedToken);
    EXPECT_TRUE(outcome.tokenJustRefused);
    outcome = Pass();
    EXPECT_EQ(outcome.end, SendPassEnd::RefusedToken);
    EXPECT_FALSE(outcome.tokenJustRefused);
    EXPECT_EQ(server.Requests(), 1u);

    server.answer = [](const HttpRequest& request) {
        return HeaderOf(request, "Authorization") == "Token token-2" ? kOk : Answer(401, "{}");
    };
    // The changed token alone lifts the refusal; the clock has not moved since the first pass.
    WriteTokenFile(folder.File("send.token"), "token-2", files);
    outcome = Pass();
    EXPECT_EQ(outcome.end, SendPassEnd::Sent);
    EXPECT_EQ(outcome.accepted, 1u);
}

TEST_F(SendFolder, AnotherSenderHoldingTheOutboxIsNoFault) {
    SwitchOn();
    Count("One");
    // Must stay in scope until the pass is over, since the lock is held for as long as this object
    // lives.
    const FileLock other = LockOutbox(folder.path, 0ms);
    const SendPassOutcome outcome = Pass();
    EXPECT_EQ(outcome.end, SendPassEnd::Busy);
    EXPECT_GT(outcome.nextTry, kNow);
    EXPECT_EQ(server.Requests(), 0u);
}

// The state file records which plays were sent. Taking an unreadable one for an empty one would
// send every play in the journal again, so the pass has to stop before its first request.
TEST_F(SendFolder, ADamagedStateFileIsAFailureNotAResend) {
    SwitchOn();
    Count("One");
    folder.Write("send.state", "not a state file\n");
    const SendPassOutcome outcome = Pass();
    EXPECT_EQ(outcome.end, SendPassEnd::Failed);
    EXPECT_NE(outcome.why.find("send.state"), std::string::npos) << outcome.why;
    EXPECT_EQ(server.Requests(), 0u);
}

TEST_F(SendFolder, PlayingNowOnlyWhenAskedFor) {
    JournalPlay play;
    play.artist = "Band";
    play.title = "Now";
    play.durationMs = 200000;
    SwitchOn(false);
    EXPECT_FALSE(SendPlayingNow(run, play, files, server));
    EXPECT_EQ(server.Requests(), 0u);
    SwitchOn(true);
    EXPECT_TRUE(SendPlayingNow(run, play, files, server));
    ASSERT_EQ(server.Requests(), 1u);
    const json& body = server.bodies[0];
    EXPECT_EQ(body["listen_type"], "playing_now");
    EXPECT_FALSE(body["payload"][0].contains("listened_at"));
    EXPECT_EQ(body["payload"][0]["track_metadata"]["track_name"], "Now");
    // The notice goes out under its own type, never as a finished play.
    EXPECT_EQ(server.TitlesOf("import").size() + server.TitlesOf("single").size(), 0u);
}

TEST_F(SendFolder, PlayingNowIsNamedByTheRulesAndNeverToldOfAnExcludedSong) {
    SwitchOn(true);
    folder.Write("rules.txt", "artist \"Band\" = \"The Band\"\nexclude title \"*lullaby*\"\n");
    JournalPlay play;
    // Lower case on purpose: the rule is written for "Band" and must match all the same. The
    // exclusion below likewise matches "Lullaby" by a pattern in small letters.
    play.artist = "band";
    play.title = "Now";
    EXPECT_TRUE(SendPlayingNow(run, play, files, server));
    play.title = "Evening Lullaby";
    EXPECT_FALSE(SendPlayingNow(run, play, files, server));
    ASSERT_EQ(server.Requests(), 1u);
    EXPECT_EQ(server.bodies[0]["payload"][0]["track_metadata"]["artist_name"], "The Band");
    EXPECT_EQ(server.TitlesOf("playing_now"), std::vector<std::string>{"Now"});
}

// The string last carries the memory between calls. A song is told when it counts and differs from
// last; a pause leaves last alone, so resuming is silent, while NoSong forgets it, so the same
// song after a stop is told again.
TEST(PlayingNow, EachNewSongOnceWhenItBeginsCounting) {
    std::string last;
    SongNow song;
    song.Standing = SongStanding::Counting;
    // Song names are kept in the program's own storage form; the play made from them must come out
    // as the same UTF-8 bytes.
    song.Artist = NameFromUtf8("Bj\xC3\xB6rk");
    song.Title = NameFromUtf8("\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE");
    const auto first = PlayingNowOf(song, "mpv", last);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->artist, "Bj\xC3\xB6rk");
    EXPECT_EQ(first->title, "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE");
    EXPECT_EQ(first->player, "mpv");
    EXPECT_FALSE(PlayingNowOf(song, "mpv", last)) << "the same song again";
    song.Standing = SongStanding::Paused;
    EXPECT_FALSE(PlayingNowOf(song, "mpv", last));
    song.Standing = SongStanding::Counting;
    EXPECT_FALSE(PlayingNowOf(song, "mpv", last)) << "resumed after a pause";
    song.Standing = SongStanding::NoSong;
    EXPECT_FALSE(PlayingNowOf(song, "mpv", last));
    song.Standing = SongStanding::Counting;
    EXPECT_TRUE(PlayingNowOf(song, "mpv", last)) << "played again after a stop";
    song.Title = "Hunter";
    EXPECT_TRUE(PlayingNowOf(song, "mpv", last));
}

// --- The worker ------------------------------------------------------------

SendWorkerSetup SetupFor(SendFolder& f, std::function<std::unique_ptr<HttpClient>()> makeClient) {
    SendWorkerSetup setup;
    setup.folder = f.folder.path;
    setup.clientVersion = "1.0.0";
    setup.makeClient = std::move(makeClient);
    // This time stands still, so a pause after a fault would never run out in the worker tests.
    setup.now = [] { return kNow; };
    // How often the worker looks for changes without being woken; kept short because two tests
    // below wait for just that.
    setup.look = 100ms;
    return setup;
}

using testing::ForwardToServer;

TEST_F(SendFolder, WorkerSendsAtStartAndWhenWoken) {
    SwitchOn();
    Count("One");
    // The client holds a pointer to the fixture's server. As a local, the worker ends before the
    // fixture does, so the pointer stays good.
    SendWorker worker(SetupFor(*this, [this] { return std::make_unique<ForwardToServer>(&server); }));
    std::optional<SendPassOutcome> outcome = worker.TakeOutcome(10s);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->end, SendPassEnd::Sent);
    Count("Two");
    worker.Wake();
    // Waits up to 100 times 100 ms, ten seconds in all. The outcome itself is dropped, as the
    // titles the server has seen decide when to stop.
    for (int i = 0; i < 100 && server.TitlesOf("single").size() < 2; ++i) worker.TakeOutcome(100ms);
    EXPECT_EQ(server.TitlesOf("single"), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(SendFolder, WorkerFindsPlaysAnotherProgramCounted) {
    SwitchOn();
    SendWorker worker(SetupFor(*this, [this] { return std::make_unique<ForwardToServer>(&server); }));
    // The first pass has to be over before the play is counted, or the pass at start could send it
    // and prove nothing about the later look.
    ASSERT_TRUE(worker.TakeOutcome(10s));
    Count("By the command line");  // no Wake: the journal grew
    for (int i = 0; i < 100 && server.TitlesOf("single").empty(); ++i) worker.TakeOutcome(100ms);
    EXPECT_EQ(server.TitlesOf("single"), (std::vector<std::string>{"By the command line"}));
}

TEST_F(SendFolder, WorkerTriesANewTokenAnotherProgramKept) {
    SwitchOn();
    Count("One");
    server.answer = [](const HttpRequest& request) {
        return HeaderOf(request, "Authorization") == "Token token-2" ? kOk : Answer(401, "{}");
    };
    SendWorker worker(SetupFor(*this, [this] { return std::make_unique<ForwardToServer>(&server); }));
    std::optional<SendPassOutcome> outcome = worker.TakeOutcome(10s);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->end, SendPassEnd::RefusedToken);
    // send --set-token: no play counted, no Wake, the journal as it was.
    WriteTokenFile(folder.File("send.token"), "token-2", files);
    for (int i = 0; i < 100 && server.Requests() < 2; ++i) worker.TakeOutcome(100ms);
    // The server notes the titles of refused requests too, hence One twice.
    EXPECT_EQ(server.TitlesOf("single"), (std::vector<std::string>{"One", "One"})) << "refused, then sent again";
    // The server sees the request before the worker has saved its result, so the state file needs
    // a wait of its own.
    for (int i = 0; i < 100 && ReadOutboxState(folder.path, files).sent.empty(); ++i) worker.TakeOutcome(100ms);
    EXPECT_EQ(ReadOutboxState(folder.path, files).sent.size(), 1u);
    EXPECT_TRUE(ReadOutboxState(folder.path, files).refusedToken.empty());
}

// A server that never answers until the exchange is told to stop.
struct Hanging : HttpClient {
    std::atomic<bool>* entered;
    explicit Hanging(std::atomic<bool>* e) : entered(e) {}
    // Sets the flag first, so the test knows a request is under way, then looks at stop every 10
    // ms. Without a stop flag in the request it would never return.
    HttpAnswer Exchange(const HttpRequest& request) override {
        *entered = true;
        while (request.stop == nullptr || !request.stop->load()) std::this_thread::sleep_for(10ms);
        HttpAnswer none;
        none.failure = "stopped";
        return none;
    }
};

TEST_F(SendFolder, AHangingServerHoldsUpNeitherTheOwnerNorItsEnd) {
    SwitchOn();
    Count("One");
    // Declared outside the inner block because the client writes to it from the worker's thread
    // until the worker has ended.
    std::atomic<bool> entered{false};
    {
        // The block makes the worker end before the state is read. If its end did not stop the
        // request, the test would hang here.
        SendWorker worker(SetupFor(*this, [&entered] { return std::make_unique<Hanging>(&entered); }));
        while (!entered) std::this_thread::sleep_for(10ms);
        worker.Wake();
        worker.PlayingNow(JournalPlay{});
        EXPECT_FALSE(worker.TakeOutcome());  // the request is in flight
    }  // the end stops the request in flight
    // The play stays unsent and so still waits, and with no failure counted the next start need
    // not sit out a pause.
    const OutboxState state = ReadOutboxState(folder.path, files);
    EXPECT_TRUE(state.sent.empty());
    EXPECT_EQ(state.failures, 0) << "a closing program is no fault of the server";
}

}  // namespace
}  // namespace spintallies
