/*
 * Reads the folder's send settings, token and outbox into a page, and writes the page's edits
 * back. A page holds the settings as last read beside what its controls hold; a difference between
 * the two, or a typed token, is what counts as a change. The server's text goes through the same
 * trimming when it is tested, compared, checked and saved, so the four agree. Applying ends by
 * reading the page afresh, while a failure to save leaves the page as it was.
 */
#include "ui/model/send_page.h"

#include <chrono>

#include "app/send_status.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/text.h"
#include "send/outbox.h"
#include "send/outbox_state.h"

namespace spintallies {

namespace {

constexpr int kCheckTimeoutSeconds = 15;

// A token file that cannot be read counts as no token, so opening the page does not fail over it.
bool HasToken(const std::string& folder, const SendSettings& settings, FileSystem& files) {
    try {
        return !ReadToken(TokenFilePath(folder, settings), files).empty();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

SendPage ReadSendPage(const std::string& folder, FileSystem& files) {
    SendPage page;
    try {
        page.settings = ReadSendSettings(folder, files);
    } catch (const std::exception& e) {
        // The settings then stay at their defaults, and the token is looked up with those. This
        // line also makes the status non-empty, which skips the outbox and journal below and
        // leaves the reason as the only line shown.
        page.status.push_back(e.what());
    }
    page.tokenKept = HasToken(folder, page.settings, files);
    page.enabled = page.settings.enabled;
    page.server = page.settings.server;
    page.playingNow = page.settings.playingNow;
    if (!page.status.empty()) return page;
    try {
        const OutboxState state = ReadOutboxState(folder, files);
        const JournalContents contents = ReadCountedPlays(folder, files, kProgramLockWait);
        page.status = SendStatusLines(page.settings, state, contents.plays);
    } catch (const std::exception& e) {
        page.status = {std::string("How sending stands cannot be told: ") + e.what()};
    }
    return page;
}

std::optional<std::string> ServerRootProblem(const std::string& root) {
    const std::string trimmed = TrimServerRoot(TrimSpaces(root));
    for (const char* scheme : {"https://", "http://"}) {
        const std::string s = scheme;
        if (trimmed.rfind(s, 0) == 0) {
            const std::string rest = trimmed.substr(s.size());
            if (!rest.empty() && rest[0] != '/' && rest.find_first_of(" \t\r\n") == std::string::npos) {
                return std::nullopt;
            }
        }
    }
    return "The server must be a web address that begins with https:// or http://, such as " +
           std::string(kListenBrainzRoot) + ".";
}

// The typed server is trimmed before the comparison, so added outer spaces alone are no change. A
// token of blanks only is none either, but any other typed token is, even the one already kept.
bool SendPageChanged(const SendPage& page) {
    return page.enabled != page.settings.enabled || TrimServerRoot(TrimSpaces(page.server)) != page.settings.server ||
           page.playingNow != page.settings.playingNow || !TrimSpaces(page.typedToken).empty();
}

std::optional<std::string> ApplySendPage(SendPage& page, const std::string& folder, FileSystem& files) {
    if (!SendPageChanged(page)) return std::nullopt;
    if (const auto problem = ServerRootProblem(page.server)) return problem;
    const std::string token = TrimSpaces(page.typedToken);
    try {
        // Held from the reading to the writing, so that no other holder of this lock can change
        // the settings in between; let go at the end of the try block, before the outbox is
        // locked.
        const FileLock lock = LockSendSettings(folder, kProgramLockWait);
        SendSettings settings = ReadSendSettings(folder, files);  // another program's change is kept
        if (!token.empty()) WriteTokenFile(TokenFilePath(folder, settings), token, files);
        // Marked only while no mark is there: switching off and on again keeps the first one, so
        // plays counted in between are not passed over.
        if (page.enabled && !settings.fromSave) {
            settings.fromSave = ReadCountedPlays(folder, files, kProgramLockWait).lastSave;
        }
        settings.enabled = page.enabled;
        settings.server = TrimServerRoot(TrimSpaces(page.server));
        settings.playingNow = page.playingNow;
        WriteSendSettings(folder, settings, files);
    } catch (const SpinTalliesError& e) {
        return std::string("The settings of sending plays were not saved: ") + e.what();
    }
    // The settings are already saved here, so trouble with the outbox is not reported as a failure
    // to apply.
    if (!token.empty()) {
        // Typed again, as the tray's message asks, even the same token is
        // tried again: the refusal may have been the server's passing trouble.
        // A sender holding send.state is sending, so no refusal stands then.
        try {
            const FileLock lock = LockOutbox(folder, std::chrono::milliseconds(0));
            OutboxState state = ReadOutboxState(folder, files);
            if (!state.refusedToken.empty()) {
                state.refusedToken.clear();
                WriteOutboxState(folder, state, files);
            }
        } catch (const SpinTalliesError&) {
            // Busy, or send.state unreadable: the token's check tells a new token anyway.
        }
    }
    // The fresh page has an empty typed token, so the same token is not applied twice.
    page = ReadSendPage(folder, files);
    return std::nullopt;
}

// Works from the page as typed, before Apply, and writes nothing.
std::optional<HttpRequest> CheckTokenRequest(const SendPage& page, const std::string& folder, FileSystem& files,
                                             std::string& problem) {
    if (const auto wrong = ServerRootProblem(page.server)) {
        problem = *wrong;
        return std::nullopt;
    }
    std::string token = TrimSpaces(page.typedToken);
    if (token.empty()) {
        try {
            token = ReadToken(TokenFilePath(folder, page.settings), files);
        } catch (const std::exception&) {
            problem = "Type the user token first: ListenBrainz shows it on its settings page.";
            return std::nullopt;
        }
    }
    return ValidateTokenRequest(TrimServerRoot(TrimSpaces(page.server)), token, kCheckTimeoutSeconds);
}

std::string CheckTokenText(const HttpAnswer& answer) {
    const TokenVerdict verdict = JudgeValidateAnswer(answer);
    if (!verdict.answered) {
        std::string text = verdict.message;
        // The verdict's message is worded to follow "Not valid: ", so standing alone it gets a
        // capital: "no answer" becomes "No answer."
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
        return text + ".";
    }
    if (!verdict.valid) return "Not valid: " + verdict.message + ".";
    return verdict.user.empty() ? std::string("Valid.") : "Valid: the token of " + verdict.user + ".";
}

std::optional<std::string> SendNoticeOf(const SendPassOutcome& outcome) {
    if (!outcome.tokenJustRefused) return std::nullopt;
    return std::string("The server refused your token, so SpinTallies has stopped sending plays. Type the token "
                       "again on the \"Send plays\" page of the options; the plays wait until then.");
}

}  // namespace spintallies
