/*
 * Makes one sending pass over the plays that wait, tells the server of the song now playing, and
 * puts a pass's outcome into words. RunSendPass hands the work to Pass and turns an exception that
 * escapes it into an outcome. PlayingNowOf picks the play that SendPlayingNow submits; that path
 * takes no outbox lock and writes no state. What a pass must remember for the next one is in the
 * outbox state, which Pass reads only after it holds the lock.
 */
#include "app/send_pass.h"

#include <chrono>

#include "core/errors.h"
#include "app/player_tick.h"
#include "app/play_text.h"
#include "app/send_status.h"
#include "core/file_lock.h"
#include "core/data_files.h"
#include "core/name_storage.h"
#include "core/text.h"
#include "send/listen_requests.h"
#include "send/outbox.h"
#include "send/outbox_state.h"
#include "send/send_settings.h"
#include "stats/rules_file.h"

namespace spintallies {

namespace {

// How long a pass waits for the reading lock of local.dat: a writer holds it
// for a save, a fraction of a second.
constexpr std::chrono::milliseconds kReadWait{5000};
// Another program sending from the folder: look again after this long.
constexpr int64_t kBusyPause = 60;

// The cheap checks come first: settings, lock, token, refusal and pause can each end the pass
// before the journal is read. Those early ends leave status empty, since SendStatusLines needs the
// journal's plays. Errors not caught here go up to RunSendPass.
SendPassOutcome Pass(const SendPassRun& run, FileSystem& files, HttpClient& client) {
    SendPassOutcome outcome;
    const SendSettings settings = ReadSendSettings(run.folder, files);
    if (!settings.enabled) return outcome;
    FileLock lock;
    try {
        // The lock is declared outside the try so that it is still held while the state is read,
        // the plays are sent and the state is written. A wait of zero means a second sender gives
        // up at once instead of queueing.
        lock = LockOutbox(run.folder, std::chrono::milliseconds(0));
    } catch (const SpinTalliesError& e) {
        if (e.kind != ErrorKind::Busy) throw;
        outcome.end = SendPassEnd::Busy;
        outcome.why = e.problem;
        // With now at 1000 the next try falls at 1060.
        outcome.nextTry = run.now() + kBusyPause;
        return outcome;
    }
    OutboxState state = ReadOutboxState(run.folder, files);
    std::string token;
    try {
        token = ReadToken(TokenFilePath(run.folder, settings), files);
    } catch (const SpinTalliesError& e) {
        // A token that cannot be read ends here whatever the error's kind, not as Failed, and
        // nextTry stays 0 because waiting alone brings no token.
        outcome.end = SendPassEnd::NoToken;
        outcome.why = std::string(e.what());
        return outcome;
    }
    // The state keeps what TokenCheck gave for the refused token, so a changed token with another
    // check gets past this line without the state being cleared first.
    if (!state.refusedToken.empty() && state.refusedToken == TokenCheck(token)) {
        outcome.end = SendPassEnd::RefusedToken;
        outcome.why = "the server refused the token; nothing is sent until it is changed";
        return outcome;
    }
    const int64_t now = run.now();
    // The moment itself is already due: with retryAt at 1000 a pass at 999 pauses and one at 1000
    // goes on.
    if (state.retryAt > now) {
        outcome.end = SendPassEnd::Pausing;
        outcome.why = state.lastAnswer;
        outcome.nextTry = state.retryAt;
        return outcome;
    }
    // Unlike the outbox lock, this read waits up to kReadWait, because a save is short and soon
    // over.
    const JournalContents contents = ReadCountedPlays(run.folder, files, kReadWait);
    const std::vector<JournalPlay> waiting = WaitingPlays(contents.plays, settings, state);
    if (waiting.empty()) {
        outcome.end = SendPassEnd::NothingWaits;
        outcome.status = SendStatusLines(settings, state, contents.plays);
        return outcome;
    }
    SendRun send;
    send.root = settings.server;
    send.token = token;
    send.clientVersion = run.clientVersion;
    send.timeoutSeconds = run.timeoutSeconds;
    send.now = run.now;
    send.sleep = run.sleep;
    send.stop = run.stop;
    // The callback holds run and files by reference, so it must not outlive this call.
    send.keep = [&](const OutboxState& kept) { WriteOutboxState(run.folder, kept, files); };
    const SendReport report = SendWaiting(waiting, state, send, client);
    outcome.accepted = report.accepted;
    outcome.setAside = report.setAside;
    // The counts are unsigned, so accepted and setAside together must not exceed the plays handed
    // over. With 12 waiting, 3 accepted and 1 set aside, 8 remain.
    outcome.waiting = waiting.size() - report.accepted - report.setAside;
    outcome.why = report.why;
    outcome.status = SendStatusLines(settings, state, contents.plays);
    switch (report.end) {
        case SendEnd::Done: outcome.end = SendPassEnd::Sent; break;
        case SendEnd::Fault:
            outcome.end = SendPassEnd::Fault;
            outcome.nextTry = state.retryAt;
            break;
        case SendEnd::RateLimited:
            outcome.end = SendPassEnd::RateLimited;
            outcome.nextTry = state.retryAt;
            break;
        case SendEnd::BadToken:
            outcome.end = SendPassEnd::RefusedToken;
            // Set only for a refusal in this very pass; the earlier check on refusedToken leaves
            // it false, which keeps the person from being told again at each pass.
            outcome.tokenJustRefused = true;
            break;
        case SendEnd::Stopped: outcome.end = SendPassEnd::Stopped; break;
    }
    return outcome;
}

}  // namespace

// The failed outcome is built anew, so its counts are 0 and its status is empty whatever Pass had
// reached, and another try is due after kBusyPause.
SendPassOutcome RunSendPass(const SendPassRun& run, FileSystem& files, HttpClient& client) {
    try {
        return Pass(run, files, client);
    } catch (const std::exception& e) {
        SendPassOutcome failed;
        failed.end = SendPassEnd::Failed;
        failed.why = e.what();
        failed.nextTry = run.now() + kBusyPause;
        return failed;
    }
}

bool SendPlayingNow(const SendPassRun& run, const JournalPlay& play, FileSystem& files, HttpClient& client) {
    try {
        const SendSettings settings = ReadSendSettings(run.folder, files);
        if (!settings.enabled || !settings.playingNow) return false;
        const std::string token = ReadToken(TokenFilePath(run.folder, settings), files);
        const OutboxState state = ReadOutboxState(run.folder, files);
        if (!state.refusedToken.empty() && state.refusedToken == TokenCheck(token)) return false;
        // Named as it will be counted: a song the rules of rules.txt never
        // count is not told of, and a renamed one goes under its new names.
        const RulesFile rules = LoadRules(DataFilesIn(run.folder).rules, files);
        // The rules work on names in stored form while a JournalPlay carries UTF-8, hence the
        // conversion here and back again below.
        const RuledNames ruled =
            ApplyRules(rules.rules, NowPlaying{NameFromUtf8(play.artist), NameFromUtf8(play.title), NameFromUtf8(play.album)});
        if (ruled.excluded) return false;
        // A copy keeps the play's other fields, such as the player, and only the three names are
        // replaced.
        JournalPlay named = play;
        named.artist = NameToUtf8(ruled.names.Artist);
        named.title = NameToUtf8(ruled.names.Title);
        named.album = NameToUtf8(ruled.names.Album);
        HttpRequest request =
            SubmitRequest(settings.server, token, PlayingNowBody(named, run.clientVersion), run.timeoutSeconds);
        request.stop = run.stop;
        return JudgeSubmitAnswer(client.Exchange(request)).kind == AnswerKind::Accepted;
    } catch (const std::exception&) {
        return false;  // only a courtesy to the server: the play itself is sent with the others
    }
}

// Only NoSong clears `last`. A song told of, paused and resumed gives the same key and is not told
// again; after a stop the same song is. A song without a title, such as one whose names are not
// known yet, leaves `last` as it was.
std::optional<JournalPlay> PlayingNowOf(const SongNow& song, const std::string& player, std::string& last) {
    if (song.Standing == SongStanding::NoSong) {
        last.clear();
        return std::nullopt;
    }
    if (song.Standing != SongStanding::Counting || song.Title.empty()) return std::nullopt;
    // The separator keeps different pairs apart: artist "ab" with title "c" would otherwise give
    // the same key as "a" with "bc".
    std::string key = song.Artist;
    key += '\xFF';  // never in a stored name
    key += song.Title;
    if (key == last) return std::nullopt;
    last = std::move(key);
    // SongNow carries no album, so the album stays unset and the rules later see it empty.
    JournalPlay play;
    play.artist = NameToUtf8(song.Artist);
    play.title = NameToUtf8(song.Title);
    play.player = player;
    return play;
}

// Made before the switch because three of the ends share it: 1 gives "1 play waits: " and 12 gives
// "12 plays wait: ".
std::string SendOutcomeText(const SendPassOutcome& outcome) {
    const std::string waits = PlaysText(outcome.waiting) + (outcome.waiting == 1 ? " waits: " : " wait: ");
    switch (outcome.end) {
        case SendPassEnd::Off: return "Sending plays is off.";
        case SendPassEnd::Busy: return "Another program is sending plays from this folder.";
        case SendPassEnd::NoToken: return "No token: " + outcome.why;
        case SendPassEnd::RefusedToken:
            return "The server refused the token: nothing is sent until it is changed.";
        case SendPassEnd::Pausing: return "Plays wait after a fault (" + outcome.why + "); SpinTallies tries again later.";
        case SendPassEnd::NothingWaits: return "Nothing waits to be sent.";
        // With 3 accepted and 1 set aside the text is "Sent 3 plays; 1 play set aside."
        case SendPassEnd::Sent: {
            std::string text = "Sent " + PlaysText(outcome.accepted);
            if (outcome.setAside > 0) text += "; " + PlaysText(outcome.setAside) + " set aside";
            return text + ".";
        }
        case SendPassEnd::Fault:
        case SendPassEnd::RateLimited: return waits + outcome.why + "; SpinTallies tries again later.";
        case SendPassEnd::Stopped: return waits + "the program closed while sending.";
        case SendPassEnd::Failed: return "Plays could not be sent: " + outcome.why;
    }
    // Reached only by a value outside the enumeration, as each named end returns above.
    return "";
}

}  // namespace spintallies
