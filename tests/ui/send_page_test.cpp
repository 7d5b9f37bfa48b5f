// The options' "Send plays" page: what it shows, what Apply writes, the
// "Check" request and its answer in words, and the tray's one message.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/file_io.h"
#include "send/outbox.h"
#include "send/outbox_state.h"
#include "send/send_settings.h"
#include "stats/periods.h"
#include "stats/record_play.h"
#include "stats/song_table.h"
#include "support/temp_folder.h"
#include "ui/model/send_page.h"

namespace spintallies {
namespace {

// Drives the Send plays page model over a temporary data folder: a page is read, its fields are
// edited, and applying it writes the settings and the token or returns a message saying why not.
// The table and periods live for a whole test, so successive Count calls add to one history, and
// the waiting counts depend on which save came before the switch was turned on. Locks held by a
// test play the part of another program at work. The tests without the folder check server
// addresses and the wording of answers and of the tray's message.
struct SendPageFolder : ::testing::Test {
    testing::TempFolder folder;
    DiskFileSystem files;
    SongTable table;
    Periods periods;

    // Each call saves one play to local.dat, with the same artist, day and time, so plays in a
    // test differ just by title.
    void Count(const std::string& title) {
        PlayFacts facts;
        facts.listenedAt = 1797300000;
        RecordPlay(table, periods, NowPlaying{"Band", title, ""}, SerialFromCivil(2026, 12, 14),
                   folder.File("local.dat"), files, facts, "spintallies");
    }
};

// The page must be readable before send.conf or send.token exists; a page just read counts as
// unchanged, so there is nothing to apply.
TEST_F(SendPageFolder, AFreshFolderShowsSendingOffToListenBrainz) {
    const SendPage page = ReadSendPage(folder.path, files);
    EXPECT_FALSE(page.enabled);
    EXPECT_FALSE(page.tokenKept);
    EXPECT_EQ(page.server, kListenBrainzRoot);
    ASSERT_FALSE(page.status.empty());
    EXPECT_EQ(page.status[0], "Waiting: 0 plays");
    EXPECT_FALSE(SendPageChanged(page));
}

// The mark set by the first switching on is the number of the last save then made. With "Before"
// as save 1 the mark is 1, and plays saved after it wait to be sent.
TEST_F(SendPageFolder, SwitchingOnKeepsTheTokenAndSendsOnlyLaterPlays) {
    Count("Before");
    SendPage page = ReadSendPage(folder.path, files);
    page.enabled = true;
    // Spaces around the address and the slash at its end are dropped on saving, so that request
    // paths can be appended to the stored root.
    page.server = " http://127.0.0.1:9/ ";
    page.typedToken = " secret-token\n";
    page.playingNow = true;
    ASSERT_TRUE(SendPageChanged(page));
    EXPECT_EQ(ApplySendPage(page, folder.path, files), std::nullopt);

    const SendSettings saved = ReadSendSettings(folder.path, files);
    EXPECT_TRUE(saved.enabled);
    EXPECT_EQ(saved.server, "http://127.0.0.1:9");
    EXPECT_TRUE(saved.playingNow);
    EXPECT_EQ(saved.fromSave, 1);  // the save of "Before": only later plays wait
    EXPECT_EQ(ReadToken(folder.File("send.token"), files), "secret-token");
    // Applying also updates the page in place: the typed text is cleared and the token counts as
    // kept, which is why the page then reads as unchanged.
    EXPECT_TRUE(page.tokenKept);
    EXPECT_TRUE(page.typedToken.empty());
    EXPECT_FALSE(SendPageChanged(page));
    // The status lines are shown to the user, so the token must not appear in them.
    for (const std::string& line : page.status) EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;

    Count("After");
    page = ReadSendPage(folder.path, files);
    EXPECT_EQ(page.status[0], "Waiting: 1 play");
    // Switched off and on again, the mark stays: nothing counted meanwhile is lost.
    page.enabled = false;
    ASSERT_EQ(ApplySendPage(page, folder.path, files), std::nullopt);
    Count("While off");
    page.enabled = true;
    ASSERT_EQ(ApplySendPage(page, folder.path, files), std::nullopt);
    EXPECT_EQ(ReadSendSettings(folder.path, files).fromSave, 1);
    // "After" and "While off" both come after mark 1 and make 2; a mark moved by the second
    // switching on would have dropped them.
    EXPECT_EQ(page.status[0], "Waiting: 2 plays");
}

// The address lacks its scheme. It is refused before either file is written, so a bad server
// cannot leave a new token beside old settings.
TEST_F(SendPageFolder, AServerThatWillNotDoIsSaidAndNothingIsWritten) {
    SendPage page = ReadSendPage(folder.path, files);
    page.enabled = true;
    page.server = "api.listenbrainz.org";
    page.typedToken = "t";
    const auto message = ApplySendPage(page, folder.path, files);
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("https://"), std::string::npos);
    EXPECT_FALSE(folder.Has("send.conf"));
    EXPECT_FALSE(folder.Has("send.token"));
    EXPECT_EQ(page.typedToken, "t");  // kept, to be applied again
}

// The tray's message asks for the token to be typed again: typed, even the
// same one is tried again; Apply without a token typed leaves the refusal.
TEST_F(SendPageFolder, ATokenTypedAgainIsTriedAgain) {
    SendPage page = ReadSendPage(folder.path, files);
    page.enabled = true;
    page.server = "http://127.0.0.1:9";
    page.typedToken = "refused-token";
    ASSERT_EQ(ApplySendPage(page, folder.path, files), std::nullopt);
    OutboxState state;
    // Sets up by hand what a pass leaves behind when the server refuses a token: the state holds
    // TokenCheck of the token, which is compared with the token in use.
    state.refusedToken = TokenCheck("refused-token");
    WriteOutboxState(folder.path, state, files);

    page = ReadSendPage(folder.path, files);
    // Changes a setting other than the token, so that there is something to apply while the typed
    // token stays empty.
    page.playingNow = true;
    ASSERT_EQ(ApplySendPage(page, folder.path, files), std::nullopt);
    EXPECT_EQ(ReadOutboxState(folder.path, files).refusedToken, TokenCheck("refused-token"));
    EXPECT_NE(std::find(page.status.begin(), page.status.end(),
                        "The server refused the token: nothing is sent until it is changed."),
              page.status.end());

    // The same text as before: typing it is what clears the refusal, not a difference from the
    // kept token.
    page.typedToken = "refused-token";
    ASSERT_EQ(ApplySendPage(page, folder.path, files), std::nullopt);
    EXPECT_EQ(ReadOutboxState(folder.path, files).refusedToken, "");
    for (const std::string& line : page.status) EXPECT_EQ(line.find("refused"), std::string::npos) << line;
}

// The outbox lock stays held until the test ends. Both applies must succeed all the same, since
// the user has to be able to switch sending off while a pass hangs.
TEST_F(SendPageFolder, ApplyDoesNotWaitForASenderStuckOnTheServer) {
    const FileLock sending = LockOutbox(folder.path, std::chrono::milliseconds(0));  // a pass in flight
    SendPage page = ReadSendPage(folder.path, files);
    page.enabled = true;
    page.typedToken = "token";
    EXPECT_EQ(ApplySendPage(page, folder.path, files), std::nullopt);
    EXPECT_TRUE(ReadSendSettings(folder.path, files).enabled);
    page.enabled = false;  // switched off again while it still hangs
    EXPECT_EQ(ApplySendPage(page, folder.path, files), std::nullopt);
    EXPECT_FALSE(ReadSendSettings(folder.path, files).enabled);
}

// Unlike the outbox lock, the settings lock does stop Apply: it gives a message and writes no
// send.conf, rather than overwrite what the other program is saving.
TEST_F(SendPageFolder, AnotherProgramChangingTheSettingsIsSaid) {
    const FileLock other = LockSendSettings(folder.path, std::chrono::milliseconds(0));
    SendPage page = ReadSendPage(folder.path, files);
    page.enabled = true;
    const auto message = ApplySendPage(page, folder.path, files);
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("another program is changing the settings"), std::string::npos) << *message;
    EXPECT_FALSE(folder.Has("send.conf"));
}

struct RootCase {
    const char* root;
    bool good;
};

TEST(ServerRoot, WebAddressesOnly) {
    const RootCase cases[] = {
        {"https://api.listenbrainz.org", true}, {"http://127.0.0.1:8080/apis/listenbrainz/", true},
        {"https://maloja.example/apis/listenbrainz", true}, {"", false}, {"ftp://host", false},
        {"https://", false}, {"https:///path", false}, {"api.listenbrainz.org", false}, {"http://a b", false},
    };
    // ServerRootProblem returns the trouble found, so an empty result means a good address.
    for (const RootCase& c : cases) EXPECT_EQ(!ServerRootProblem(c.root).has_value(), c.good) << c.root;
}

// The request is only built here, not sent, so no server needs to listen at the address.
TEST_F(SendPageFolder, CheckUsesTheTypedTokenElseTheKeptOne) {
    SendPage page = ReadSendPage(folder.path, files);
    page.server = "http://127.0.0.1:9";
    std::string problem;
    // With no token typed and none kept there is nothing to check: no request comes back, and the
    // reason is put in problem.
    EXPECT_FALSE(CheckTokenRequest(page, folder.path, files, problem));
    EXPECT_NE(problem.find("token"), std::string::npos);

    WriteTokenFile(folder.File("send.token"), "kept-token", files);
    auto request = CheckTokenRequest(page, folder.path, files, problem);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->url, "http://127.0.0.1:9/1/validate-token");
    // The test reads the first header, so the token's header has to stay at the front of the list.
    EXPECT_EQ(request->headers[0].second, "Token kept-token");

    // The typed token wins over the kept one without being applied first, so a token can be tried
    // before it is saved.
    page.typedToken = "typed-token";
    request = CheckTokenRequest(page, folder.path, files, problem);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->headers[0].second, "Token typed-token");
}

// Builds an answer that did arrive, whatever its status; one that never came is a default
// HttpAnswer with its failure text set.
HttpAnswer Answered(int status, std::string body) {
    HttpAnswer answer;
    answer.answered = true;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

// A 200 whose body says valid is false and a plain 401 mean the same to the user and get the same
// words. A 200 alone proves nothing: a body that is not JSON, such as a web page, is told as such.
TEST(CheckToken, AnswersInWords) {
    EXPECT_EQ(CheckTokenText(Answered(200, R"({"code":200,"valid":true,"user_name":"rob"})")), "Valid: the token of rob.");
    EXPECT_EQ(CheckTokenText(Answered(200, R"({"code":200,"valid":false})")),
              "Not valid: the server does not know this token.");
    EXPECT_EQ(CheckTokenText(Answered(401, "{}")), "Not valid: the server does not know this token.");
    EXPECT_EQ(CheckTokenText(Answered(200, "<html>ok</html>")), "The server's answer is not JSON.");
    HttpAnswer none;
    none.failure = "Connection refused";
    EXPECT_EQ(CheckTokenText(none), "No answer from the server: Connection refused.");
}

// Ending on a refused token is not enough for a message, as later passes end that way too while
// the refusal stands; tokenJustRefused marks the pass that met it.
TEST(SendNotice, OnlyWhenThePassFoundTheTokenRefused) {
    SendPassOutcome outcome;
    outcome.end = SendPassEnd::RefusedToken;
    EXPECT_FALSE(SendNoticeOf(outcome));
    outcome.tokenJustRefused = true;
    ASSERT_TRUE(SendNoticeOf(outcome));
    EXPECT_NE(SendNoticeOf(outcome)->find("Send plays"), std::string::npos);
}

}  // namespace
}  // namespace spintallies
