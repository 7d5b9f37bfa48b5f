// Sending plays on: what an answer means, the state and settings files, which
// plays wait and in what requests, and whole runs against a scripted server.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/errors.h"
#include "send/listen_requests.h"
#include "send/outbox.h"
#include "send/outbox_state.h"
#include "send/send_settings.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using nlohmann::json;

// Builds an answer that did arrive. The headers are passed on as given, with their order, spelling
// and letter case untouched, so a case can test how names such as "x-ratelimit-remaining" are
// matched.
HttpAnswer Answer(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
    HttpAnswer answer;
    answer.answered = true;
    answer.status = status;
    answer.body = std::move(body);
    answer.headers = std::move(headers);
    return answer;
}

// Stands for an exchange that failed before an HTTP answer came: `failure` is set, while
// `answered` and `status` keep their defaults.
HttpAnswer NoAnswer(std::string why) {
    HttpAnswer answer;
    answer.failure = std::move(why);
    return answer;
}

// Makes a play that depends on its arguments alone, so a test can call Play(1) again to get the
// values it expects. Id, time, artist and title follow `n`; the day is 2026-12-14 for all of them,
// even where a large `n` moves `listenedAt` past that day.
JournalPlay Play(int n, int64_t save = 2, PlaySource source = PlaySource::Player) {
    JournalPlay play;
    play.save = save;
    // Sixteen hex digits and the terminating zero. For n = 1 the id is "000000000000a001", the
    // 16-digit form that the state file tests use too.
    char id[17];
    std::snprintf(id, sizeof id, "%016x", 0xa000 + n);
    play.id = id;
    play.listenedAt = 1797259012 + n * 200;
    play.day = SerialFromCivil(2026, 12, 14);
    play.artist = "Artist " + std::to_string(n);
    play.title = "Title " + std::to_string(n);
    play.source = source;
    return play;
}

// Numbers the plays from 0, so plays[5] is the one titled "Title 5". Ids and titles are distinct,
// which lets the server tests below count listens by title.
std::vector<JournalPlay> Plays(int count, int64_t save = 2) {
    std::vector<JournalPlay> plays;
    for (int n = 0; n < count; ++n) plays.push_back(Play(n, save));
    return plays;
}

// --- What an answer means ---------------------------------------------------

struct AnswerCase {
    // Becomes part of the gtest name, so it must be unique in the list and hold letters, digits or
    // underscores.
    const char* name;
    HttpAnswer answer;
    AnswerKind kind;
    // Seconds to hold off before the next request; 0 for none.
    int64_t wait;
    const char* words;  // in the message
};

class JudgeAnswer : public ::testing::TestWithParam<AnswerCase> {};

// The check for a line break applies to all cases, whatever the server wrote. The JSON text
// "track_name is\nmissing" decodes to a real line break and has to come out as a space.
TEST_P(JudgeAnswer, Kind) {
    const AnswerCase& c = GetParam();
    const AnswerVerdict verdict = JudgeSubmitAnswer(c.answer);
    EXPECT_EQ(verdict.kind, c.kind);
    EXPECT_EQ(verdict.waitSeconds, c.wait);
    EXPECT_NE(verdict.message.find(c.words), std::string::npos) << verdict.message;
    EXPECT_EQ(verdict.message.find('\n'), std::string::npos);
}

// The kind decides what happens to the plays: a refusal (400, 413) blames the listens, while a
// fault (503, 404, 302, no connection, or 200 without a JSON object) leaves them waiting. A 200
// asks for a pause when no requests remain: remaining 0 with reset 7 gives 7, remaining 3 gives 0.
// For a 429 the wait is 10 s when the header is missing or unreadable, and is otherwise held
// between 1 and 3600: "0" gives 1 and "999999" gives 3600.
INSTANTIATE_TEST_SUITE_P(
    Answers, JudgeAnswer,
    ::testing::Values(
        AnswerCase{"Accepted", Answer(200, R"({"status":"ok"})"), AnswerKind::Accepted, 0, "accepted"},
        AnswerCase{"AcceptedNoneLeft",
                   Answer(200, R"({"status":"ok"})", {{"x-ratelimit-remaining", "0"}, {"X-RateLimit-Reset-In", "7"}}),
                   AnswerKind::Accepted, 7, "accepted"},
        AnswerCase{"AcceptedSomeLeft",
                   Answer(200, R"({"status":"ok"})", {{"X-RateLimit-Remaining", "3"}, {"X-RateLimit-Reset-In", "7"}}),
                   AnswerKind::Accepted, 0, "accepted"},
        AnswerCase{"OkWithHtml", Answer(200, "<html>fine</html>"), AnswerKind::Fault, 0, "without a JSON body"},
        AnswerCase{"OkEmpty", Answer(200, ""), AnswerKind::Fault, 0, "without a JSON body"},
        AnswerCase{"OkJsonArray", Answer(200, "[1]"), AnswerKind::Fault, 0, "without a JSON body"},
        AnswerCase{"RefusedWithWords", Answer(400, R"({"code":400,"error":"track_name is\nmissing"})"),
                   AnswerKind::Refused, 0, "track_name is missing"},
        AnswerCase{"RefusedNoJson", Answer(400, "bad"), AnswerKind::Refused, 0, "HTTP 400"},
        AnswerCase{"TooLarge", Answer(413, ""), AnswerKind::Refused, 0, "HTTP 413"},
        AnswerCase{"BadToken", Answer(401, R"({"code":401,"error":"Invalid authorization token."})"),
                   AnswerKind::BadToken, 0, "Invalid authorization token."},
        AnswerCase{"RateLimited", Answer(429, "{}", {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset-In", "12"}}),
                   AnswerKind::RateLimited, 12, "wait 12 s"},
        AnswerCase{"RateLimitedNoHeader", Answer(429, ""), AnswerKind::RateLimited, 10, "HTTP 429"},
        AnswerCase{"RateLimitedGarbledHeader", Answer(429, "", {{"X-RateLimit-Reset-In", "soon"}}),
                   AnswerKind::RateLimited, 10, "HTTP 429"},
        AnswerCase{"RateLimitedZero", Answer(429, "", {{"X-RateLimit-Reset-In", "0"}}), AnswerKind::RateLimited, 1,
                   "HTTP 429"},
        AnswerCase{"RateLimitedForAges", Answer(429, "", {{"X-RateLimit-Reset-In", "999999"}}),
                   AnswerKind::RateLimited, 3600, "HTTP 429"},
        AnswerCase{"ServerTrouble", Answer(503, R"({"error":"down for maintenance"})"), AnswerKind::Fault, 0,
                   "HTTP 503: down for maintenance"},
        AnswerCase{"Redirect", Answer(302, ""), AnswerKind::Fault, 0, "HTTP 302"},
        AnswerCase{"NotFound", Answer(404, "<html/>"), AnswerKind::Fault, 0, "HTTP 404"},
        AnswerCase{"Refused", NoAnswer("Connection refused"), AnswerKind::Fault, 0, "Connection refused"},
        AnswerCase{"NotHttp", NoAnswer("Received HTTP/0.9 when not allowed"), AnswerKind::Fault, 0, "HTTP/0.9"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// `answered` means that the token was judged, not merely that a reply came. A bare 401 counts as a
// judgement against the token, but a 200 that is not JSON or lacks "valid" says nothing about it,
// so it must not be reported as an invalid token.
TEST(ValidateAnswer, ValidInvalidAndUnusable) {
    TokenVerdict v = JudgeValidateAnswer(Answer(200, R"({"code":200,"valid":true,"user_name":"rob"})"));
    EXPECT_TRUE(v.answered && v.valid);
    EXPECT_EQ(v.user, "rob");
    v = JudgeValidateAnswer(Answer(200, R"({"code":200,"valid":false,"message":"Token invalid."})"));
    EXPECT_TRUE(v.answered);
    EXPECT_FALSE(v.valid);
    v = JudgeValidateAnswer(Answer(401, ""));
    EXPECT_TRUE(v.answered);
    EXPECT_FALSE(v.valid);
    v = JudgeValidateAnswer(Answer(200, "<html/>"));
    EXPECT_FALSE(v.answered);
    v = JudgeValidateAnswer(Answer(200, R"({"code":200})"));
    EXPECT_FALSE(v.answered);
    v = JudgeValidateAnswer(NoAnswer("Connection refused"));
    EXPECT_FALSE(v.answered);
    EXPECT_NE(v.message.find("Connection refused"), std::string::npos);
}

// The pause doubles from 30 s with each failure in a row: the fifth gives 30 * 16 = 480. The
// seventh would give 1920 and is cut to 1800. A count of 1000 checks that the doubling cannot
// overflow on the way to that limit.
TEST(RetryPause, GrowsAndStopsGrowing) {
    EXPECT_EQ(RetryPauseSeconds(1), 30);
    EXPECT_EQ(RetryPauseSeconds(2), 60);
    EXPECT_EQ(RetryPauseSeconds(5), 480);
    EXPECT_EQ(RetryPauseSeconds(7), 1800);
    EXPECT_EQ(RetryPauseSeconds(1000), 1800);
}

// --- The files ------------------------------------------------------------

TEST(OutboxStateFile, RoundTripsOnOneLineEach) {
    OutboxState state;
    state.sent = {"0123456789abcdef", "fedcba9876543210"};
    // The line break is deliberate: written out as it is, it would split this entry across two
    // lines of a file that is read line by line.
    state.aside["00000000000000aa"] = "the server\nsaid no";
    state.lastAt = 1797259012;
    state.lastAnswer = "accepted 2 listens";
    state.retryAt = 1797259999;
    state.failures = 3;
    state.refusedToken = TokenCheck("secret");
    const std::string text = FormatOutboxState(state);
    // The file carries a value derived from the token, enough to recognise the same token later
    // without storing its text.
    EXPECT_EQ(text.find("secret"), std::string::npos);
    OutboxState back = ParseOutboxState(text, "send.state");
    EXPECT_EQ(back.aside.at("00000000000000aa"), "the server said no");
    // The reason comes back with a space for its line break, so the original is put back here. The
    // comparison of the whole states then covers the other fields.
    back.aside["00000000000000aa"] = state.aside["00000000000000aa"];
    EXPECT_EQ(back, state);
}

// The heading line is required: the second text holds a well-formed entry but no heading, and is
// refused as well. Past the heading, reading is lenient.
TEST(OutboxStateFile, RefusesAFileOfAnotherKind) {
    EXPECT_THROW(ParseOutboxState("", "send.state"), SpinTalliesError);
    EXPECT_THROW(ParseOutboxState("sent 0123456789abcdef\n", "send.state"), SpinTalliesError);
    // Lines of unknown kinds and damaged ids are left out.
    const OutboxState state =
        ParseOutboxState("spintallies send state 1\nlater 5\nsent nothex\nsent 0123456789abcdef\n", "send.state");
    EXPECT_EQ(state.sent, std::set<std::string>{"0123456789abcdef"});
}

// Before the first run there is no state file, so reading must give an empty state and not throw.
TEST(OutboxStateFile, MissingFileIsAnEmptyState) {
    testing::TempFolder folder;
    DiskFileSystem files;
    EXPECT_EQ(ReadOutboxState(folder.path, files), OutboxState{});
    OutboxState state;
    state.sent.insert("0123456789abcdef");
    WriteOutboxState(folder.path, state, files);
    EXPECT_EQ(ReadOutboxState(folder.path, files), state);
}

TEST(SendSettingsFile, RoundTripsAndKeepsDefaults) {
    std::string problem;
    EXPECT_EQ(ParseSendSettings("", problem), SendSettings{});
    EXPECT_EQ(SendSettings{}.server, "https://api.listenbrainz.org");
    SendSettings s;
    s.enabled = true;
    s.server = "http://127.0.0.1:8080/apis/listenbrainz";
    s.tokenFile = "/home/rob/lb token";
    s.fromSave = 17;
    s.since = SerialFromCivil(2020, 1, 31);
    s.playingNow = true;
    EXPECT_EQ(ParseSendSettings(FormatSendSettings(s), problem), s);
    EXPECT_TRUE(problem.empty());
    const SendSettings damaged = ParseSendSettings("enabled=maybe\nserver=http://x/\nsince=2020-13-01\n", problem);
    EXPECT_FALSE(damaged.enabled);
    EXPECT_EQ(damaged.server, "http://x");
    EXPECT_FALSE(damaged.since);
    EXPECT_EQ(problem, "line 1 is no setting");
}

TEST(TokenFile, OnlyItsUserReadsIt) {
    testing::TempFolder folder;
    DiskFileSystem files;
    const std::string path = folder.File("send.token");
    WriteTokenFile(path, "abc-123", files);
    EXPECT_EQ(ReadToken(path, files), "abc-123");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A file of blanks counts as having no token, and reading it throws rather than returning an
    // empty one.
    folder.Write("empty.token", "  \n");
    EXPECT_THROW(ReadToken(folder.File("empty.token"), files), SpinTalliesError);
}

// --- Which plays wait, in what requests -------------------------------------

TEST(WaitingPlays, AfterSwitchOnOrSinceTheDay) {
    const SerialDay day = SerialFromCivil(2026, 12, 14);
    // One play for each rule: 0 was saved before switch-on (save 3 against 4), 1 is an ordinary
    // new play, 2 is imported, 3 is already sent and 4 is set aside.
    std::vector<JournalPlay> counted = {Play(0, 3), Play(1, 5), Play(2, 6, PlaySource::Import), Play(3, 7), Play(4, 8)};
    counted[0].day = day - 10;
    counted[2].day = day - 400;  // imported history
    counted[3].artist = "Renamed since";  // sent under its old name
    SendSettings settings;
    settings.fromSave = 4;
    OutboxState state;
    state.sent.insert(counted[3].id);
    state.aside[counted[4].id] = "refused";
    // Captures by reference, so each call sees the settings as the test has changed them by then.
    auto ids = [&] {
        std::vector<std::string> out;
        for (const JournalPlay& p : WaitingPlays(counted, settings, state)) out.push_back(p.id);
        return out;
    };
    // The import stays out although its save, 6, is past 4: being saved after switch-on does not
    // make imported history wait. Play 3 stays out despite its new artist name, because sent plays
    // are matched by id.
    EXPECT_EQ(ids(), std::vector<std::string>{counted[1].id});
    // The day itself counts: play 0 was heard exactly on day - 10 and now waits although it was
    // saved before switch-on.
    settings.since = day - 10;
    EXPECT_EQ(ids(), (std::vector<std::string>{counted[0].id, counted[1].id}));
    settings.since = day - 500;
    EXPECT_EQ(ids(), (std::vector<std::string>{counted[0].id, counted[1].id, counted[2].id}));
    // With neither a starting save nor a day, no play qualifies.
    settings.fromSave.reset();
    settings.since.reset();
    EXPECT_TRUE(ids().empty());
}

// 2500 plays split into 1000, 1000 and 500. The single type is for one play heard in the player;
// one imported play still goes as an import. A play that has a day but no time gives no request at
// all, so the caller has to deal with it.
TEST(MakeBatches, AtMostAThousandSingleForOneNewPlay) {
    const std::vector<ListenBatch> batches = MakeBatches(Plays(2500), "1.0.0");
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].plays.size(), 1000u);
    EXPECT_EQ(batches[2].plays.size(), 500u);
    EXPECT_EQ(batches[2].type, ListenType::Import);
    EXPECT_EQ(MakeBatches(Plays(1), "1.0.0")[0].type, ListenType::Single);
    EXPECT_EQ(MakeBatches({Play(0, 2, PlaySource::Import)}, "1.0.0")[0].type, ListenType::Import);
    JournalPlay dayOnly = Play(1);
    dayOnly.listenedAt.reset();
    EXPECT_TRUE(MakeBatches({dayOnly}, "1.0.0").empty());
}

// The count limit alone would put 300 plays in one request. With 4000 letters of album name each
// they come to over 1.2 million bytes, so here the size limit does the splitting.
TEST(MakeBatches, LongListensMakeSmallerRequests) {
    std::vector<JournalPlay> plays = Plays(300);
    for (JournalPlay& play : plays) play.album = std::string(4000, 'x');
    const std::vector<ListenBatch> batches = MakeBatches(plays, "1.0.0");
    ASSERT_GT(batches.size(), 2u);
    for (const ListenBatch& batch : batches) EXPECT_LE(SubmitBody(batch, "1.0.0").size(), kMaxRequestBytes);
}

TEST(SubmitBody, ListenBrainzListens) {
    const json body = json::parse(SubmitBody(MakeBatches(Plays(2), "1.0.0")[0], "1.0.0"));
    EXPECT_EQ(body["listen_type"], "import");
    ASSERT_EQ(body["payload"].size(), 2u);
    EXPECT_EQ(body["payload"][1]["listened_at"], Play(1).listenedAt.value());
    EXPECT_EQ(body["payload"][1]["track_metadata"]["artist_name"], "Artist 1");
    EXPECT_FALSE(body["payload"][1].contains("spintallies"));
    const json now = json::parse(PlayingNowBody(Play(3), "1.0.0"));
    EXPECT_EQ(now["listen_type"], "playing_now");
    // ListenBrainz takes a playing_now listen without a time, so the key must be absent although
    // the play itself has one.
    EXPECT_FALSE(now["payload"][0].contains("listened_at"));
    const HttpRequest request = SubmitRequest("http://127.0.0.1:9/root/", "tok", "{}", 5);
    // The root ends in a slash and keeps its own path; joining must not double the slash.
    EXPECT_EQ(request.url, "http://127.0.0.1:9/root/1/submit-listens");
    EXPECT_EQ(request.headers[0], (std::pair<std::string, std::string>{"Authorization", "Token tok"}));
}

// --- Whole runs against a scripted server ------------------------------------

// A server that answers each request as `answer` decides, and remembers the
// listens of every request it accepted.
struct ScriptedServer : HttpClient {
    // Receives the track names of the request, which serve as ids here, and its number counted
    // from 0.
    std::function<HttpAnswer(const std::vector<std::string>& ids, int request)> answer;
    std::vector<std::vector<std::string>> accepted;  // the ids of each accepted request
    int requests = 0;
    // Notes an accepted request before the caller sees the answer. If the sender dies straight
    // afterwards, the listens still count as received, and the kill test below relies on that.
    HttpAnswer Exchange(const HttpRequest& request) override {
        const json body = json::parse(request.body);
        std::vector<std::string> ids;
        for (const json& listen : body["payload"]) ids.push_back(listen["track_metadata"]["track_name"]);
        HttpAnswer a = answer(ids, requests++);
        if (a.answered && a.status == 200) accepted.push_back(ids);
        return a;
    }
};

const HttpAnswer kOk = Answer(200, R"({"status":"ok"})");

// A run with a clock that stands still and sleeps that are recorded instead of slept, so times can
// be compared exactly. The hooks capture `this`, so use the object where it was made: in a copy
// they would still act on the first one.
struct TestRun {
    SendRun run;
    std::vector<int64_t> sleeps;
    int keeps = 0;
    int64_t clock = 1797300000;
    TestRun() {
        run.root = "http://127.0.0.1:1";
        run.token = "token-1";
        run.clientVersion = "1.0.0";
        run.now = [this] { return clock; };
        run.sleep = [this](int64_t s) { sleeps.push_back(s); };
        run.keep = [this](const OutboxState&) { ++keeps; };
    }
};

TEST(SendWaiting, AllAcceptedInOneRequest) {
    ScriptedServer server;
    server.answer = [](auto&, int) { return kOk; };
    TestRun r;
    OutboxState state;
    const SendReport report = SendWaiting(Plays(3), state, r.run, server);
    EXPECT_EQ(report.end, SendEnd::Done);
    EXPECT_EQ(report.accepted, 3u);
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(state.sent.size(), 3u);
    EXPECT_EQ(state.lastAnswer, "accepted 3 listens");
    // The state is kept once for the one accepted request.
    EXPECT_EQ(r.keeps, 1);
}

TEST(SendWaiting, AFaultKeepsThePlaysAndPausesLonger) {
    ScriptedServer server;
    server.answer = [](auto&, int) { return Answer(503, ""); };
    TestRun r;
    OutboxState state;
    SendReport report = SendWaiting(Plays(3), state, r.run, server);
    EXPECT_EQ(report.end, SendEnd::Fault);
    EXPECT_TRUE(state.sent.empty());
    EXPECT_EQ(state.failures, 1);
    EXPECT_EQ(state.retryAt, r.clock + 30);
    // The clock has not moved, so this call comes before `retryAt` and still asks the server:
    // holding back until then is up to the caller. The second failure in a row pauses 60 s instead
    // of 30.
    report = SendWaiting(Plays(3), state, r.run, server);
    EXPECT_EQ(state.failures, 2);
    EXPECT_EQ(state.retryAt, r.clock + 60);
    server.answer = [](auto&, int) { return kOk; };
    report = SendWaiting(Plays(3), state, r.run, server);
    EXPECT_EQ(report.end, SendEnd::Done);
    // One success clears both the count and the pause, so a later fault starts again at 30 s.
    EXPECT_EQ(state.failures, 0);
    EXPECT_EQ(state.retryAt, 0);
}

TEST(SendWaiting, ARefusedListenIsFoundAndSetAside) {
    ScriptedServer server;
    // Refuses any request that contains Title 5, as a server does that rejects a whole request for
    // one bad listen. The sender must narrow it down by sending smaller groups.
    server.answer = [](const std::vector<std::string>& titles, int) {
        for (const std::string& t : titles) {
            if (t == "Title 5") return Answer(400, R"({"code":400,"error":"no such thing as Title 5"})");
        }
        return kOk;
    };
    TestRun r;
    OutboxState state;
    const std::vector<JournalPlay> plays = Plays(12);
    const SendReport report = SendWaiting(plays, state, r.run, server);
    EXPECT_EQ(report.end, SendEnd::Done);
    EXPECT_EQ(report.accepted, 11u);
    EXPECT_EQ(report.setAside, 1u);
    EXPECT_EQ(state.sent.size(), 11u);
    ASSERT_EQ(state.aside.count(plays[5].id), 1u);
    EXPECT_NE(state.aside[plays[5].id].find("no such thing as Title 5"), std::string::npos);
    // Adding up the request sizes shows repeats that `state.sent`, a set of ids, would hide.
    size_t sent = 0;
    for (const auto& request : server.accepted) sent += request.size();
    EXPECT_EQ(sent, 11u);  // each once
}

TEST(SendWaiting, ARefusedTokenStopsUntilItChanges) {
    ScriptedServer server;
    server.answer = [](auto&, int) { return Answer(401, R"({"code":401,"error":"Invalid authorization token."})"); };
    TestRun r;
    OutboxState state;
    SendReport report = SendWaiting(Plays(2), state, r.run, server);
    EXPECT_EQ(report.end, SendEnd::BadToken);
    EXPECT_EQ(state.refusedToken, TokenCheck("token-1"));
    EXPECT_EQ(server.requests, 1);
    // The stored check still matches the token, so this run ends without a request. A different
    // token is tried again, and its success clears the check.
    report = SendWaiting(Plays(2), state, r.run, server);
    EXPECT_EQ(report.end, SendEnd::BadToken);
    EXPECT_EQ(server.requests, 1);  // not asked again
    server.answer = [](auto&, int) { return kOk; };
    r.run.token = "token-2";
    report = SendWaiting(Plays(2), state, r.run, server);
    EXPECT_EQ(report.end, SendEnd::Done);
    EXPECT_TRUE(state.refusedToken.empty());
}

TEST(SendWaiting, WaitsAsTheServerAsks) {
    ScriptedServer server;
    server.answer = [](auto&, int request) {
        return request == 0 ? Answer(429, "", {{"X-RateLimit-Reset-In", "2"}}) : kOk;
    };
    TestRun r;
    OutboxState state;
    EXPECT_EQ(SendWaiting(Plays(2), state, r.run, server).end, SendEnd::Done);
    EXPECT_EQ(r.sleeps, std::vector<int64_t>{2});
    EXPECT_EQ(state.sent.size(), 2u);

    // A wait of 2 s was slept through within the run; one of 600 s ends the run and is left to
    // `retryAt`.
    server.answer = [](auto&, int) { return Answer(429, "", {{"X-RateLimit-Reset-In", "600"}}); };
    OutboxState other;
    const SendReport report = SendWaiting(Plays(2), other, r.run, server);
    EXPECT_EQ(report.end, SendEnd::RateLimited);
    EXPECT_EQ(other.retryAt, r.clock + 600);
}

// Such a play cannot be put in a request, as MakeBatches leaves it out. Setting it aside keeps it
// from waiting for ever, and the other play still goes.
TEST(SendWaiting, APlayWithoutATimeIsSetAsideUnsent) {
    ScriptedServer server;
    server.answer = [](auto&, int) { return kOk; };
    TestRun r;
    OutboxState state;
    std::vector<JournalPlay> plays = Plays(2);
    plays[0].listenedAt.reset();
    const SendReport report = SendWaiting(plays, state, r.run, server);
    EXPECT_EQ(report.end, SendEnd::Done);
    EXPECT_EQ(report.setAside, 1u);
    EXPECT_EQ(state.aside.count(plays[0].id), 1u);
    EXPECT_EQ(server.accepted, std::vector<std::vector<std::string>>{{"Title 1"}});
}

// A kill at any instant: the state as last kept is what the next run starts
// from. Every play reaches the server, and no listen twice but those of the
// one request whose answer came while the program died.
TEST(SendWaiting, AKillSendsAgainAtMostTheRequestInFlight) {
    // 3500 plays make requests of 1000, 1000, 1000 and 500. They have save 2 and sending starts at
    // save 1, so all of them wait.
    const std::vector<JournalPlay> plays = Plays(3500);
    SendSettings on;
    on.enabled = true;
    on.fromSave = 1;
    for (int killAt = 0; killAt < 4; ++killAt) {  // one kill after each of the four requests
        ScriptedServer server;
        server.answer = [](auto&, int) { return kOk; };
        TestRun r;
        // Stands for the state file on disk: what survives the kill.
        OutboxState durable;
        int keeps = 0;
        struct Killed {};
        r.run.keep = [&](const OutboxState& s) {
            // Throws before `durable` is assigned: the server has accepted the request, but the
            // record of it is lost.
            if (keeps++ == killAt) throw Killed{};
            durable = s;
        };
        OutboxState state = durable;
        EXPECT_THROW(SendWaiting(WaitingPlays(plays, on, state), state, r.run,
                                 server),
                     Killed);
        // The restart drops the state in memory, which may already list the lost request, and goes
        // on from what was kept. The server stays the same, so its list covers both runs.
        state = durable;
        r.run.keep = [&](const OutboxState& s) { durable = s; };
        const SendReport report =
            SendWaiting(WaitingPlays(plays, on, state), state, r.run, server);
        EXPECT_EQ(report.end, SendEnd::Done);
        std::map<std::string, int> times;
        for (const auto& request : server.accepted) {
            for (const std::string& title : request) ++times[title];
        }
        EXPECT_EQ(times.size(), plays.size()) << "kill at keep " << killAt;
        size_t twice = 0;
        for (const auto& [title, n] : times) twice += n == 2 ? 1 : 0;
        // The repeats are exactly the request whose record was lost: 1000 for a kill at keep 0, 1
        // or 2, and 3500 - 3000 = 500 at keep 3.
        EXPECT_EQ(twice, std::min<size_t>(1000, plays.size() - 1000 * static_cast<size_t>(killAt)))
            << "kill at keep " << killAt;
        EXPECT_EQ(durable.sent.size(), plays.size());
    }
}

}  // namespace
}  // namespace spintallies
