/*
 * Turns waiting plays into requests and the server's answers into verdicts. WaitingPlays picks the
 * plays, MakeBatches groups them, SubmitBody and SubmitRequest make each group a POST, and
 * JudgeSubmitAnswer reduces the answer to a kind, a message and a wait. SplitBatch serves the
 * refused case, where the sender retries with smaller groups. Checking a token is a separate pair,
 * ValidateTokenRequest and JudgeValidateAnswer. Nothing is kept between calls.
 */
#include "send/listen_requests.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/text.h"

namespace spintallies {

namespace {

using json = nlohmann::json;

// The switch has no default, so a compiler can warn when a new ListenType lacks its word; the
// return after it only serves a value outside the enum.
const char* TypeWord(ListenType type) {
    switch (type) {
        case ListenType::Single: return "single";
        case ListenType::Import: return "import";
        case ListenType::PlayingNow: return "playing_now";
    }
    return "import";
}

// A header's whole-number value; false when it is none.
bool HeaderSeconds(const HttpAnswer& answer, const char* name, int64_t& out) {
    const std::string value = TrimSpaces(HeaderValue(answer, name));
    // At most nine characters are taken, so a parsed value stays far inside int64_t and later sums
    // with Unix times cannot overflow.
    return value.size() <= 9 && ParseDecimal(value, out);
}

// The server's own words in a JSON answer ("error", else "message"), or the
// start of a body that is not JSON.
std::string ServerWords(const std::string& body, bool& isJson) {
    // With exceptions off, bytes that do not parse give a discarded value instead of a throw. Only
    // an object counts as JSON here: a body of [] or 5 leaves isJson false, and a 200 carrying it
    // is judged a fault.
    const json value = json::parse(body, nullptr, false);
    isJson = !value.is_discarded() && value.is_object();
    if (isJson) {
        for (const char* key : {"error", "message"}) {
            const auto it = value.find(key);
            // An "error" that is not a string is passed over, and "message" gets its turn.
            if (it != value.end() && it->is_string()) return OneLine(it->get<std::string>());
        }
        return "";
    }
    return "";
}

std::string StatusWords(int status) { return "HTTP " + ToDecimal(status); }

}  // namespace

std::string HeaderValue(const HttpAnswer& answer, const std::string& name) {
    for (const auto& [key, value] : answer.headers) {
        // Only A to Z are folded, by hand, so the result does not depend on the locale. When a
        // header comes twice, the first one received wins.
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
            })) {
            return value;
        }
    }
    return "";
}

std::vector<JournalPlay> WaitingPlays(const std::vector<JournalPlay>& counted, const SendSettings& settings,
                                      const OutboxState& state) {
    std::vector<JournalPlay> waiting;
    for (const JournalPlay& play : counted) {
        // The comparison is strict: with fromSave 10, a play of save 10 stays out and one of save
        // 11 waits. With neither fromSave nor since set, nothing waits.
        const bool afterSwitchOn = settings.fromSave && play.save > *settings.fromSave &&
                                   play.source != PlaySource::Import;
        const bool sinceDay = settings.since && play.day >= *settings.since;
        if (!afterSwitchOn && !sinceDay) continue;
        if (state.sent.count(play.id) != 0 || state.aside.count(play.id) != 0) continue;
        waiting.push_back(play);
    }
    return waiting;
}

std::vector<ListenBatch> MakeBatches(const std::vector<JournalPlay>& waiting, std::string_view clientVersion,
                                     size_t mostPerRequest) {
    // A limit of 0 becomes 1, so each request can hold a play and the grouping goes forward.
    mostPerRequest = std::clamp<size_t>(mostPerRequest, 1, kMaxListensPerRequest);
    std::vector<ListenBatch> batches;
    ListenBatch current;
    size_t bytes = 0;
    for (const JournalPlay& play : waiting) {
        if (!play.listenedAt) continue;
        // The line is formatted just to measure it, and SubmitBody formats it again, so both need
        // the same clientVersion. The extra byte is the comma between listens.
        const size_t size = FormatListenLine(play, clientVersion).size() + 1;
        // A batch is closed before the play that would overfill it: at 499,900 bytes, a line
        // counted as 200 starts the next one. The test for an empty batch lets a single oversized
        // listen through alone.
        if (!current.plays.empty() &&
            (current.plays.size() >= mostPerRequest || bytes + size > kMaxRequestBytes)) {
            batches.push_back(std::move(current));
            current = {};
            bytes = 0;
        }
        current.plays.push_back(play);
        bytes += size;
    }
    if (!current.plays.empty()) batches.push_back(std::move(current));
    for (ListenBatch& batch : batches) {
        // The type can be told only once a batch is complete. Of 1001 short plays the last travels
        // alone, as "single" unless it was imported.
        batch.type = batch.plays.size() == 1 && batch.plays[0].source != PlaySource::Import ? ListenType::Single
                                                                                             : ListenType::Import;
    }
    return batches;
}

std::vector<ListenBatch> SplitBatch(const ListenBatch& batch) {
    // Callers must check for two plays or more before they index the result, which is empty here.
    if (batch.plays.size() < 2) return {};
    // The first half gets the smaller share: 5 plays become 2 and 3, so neither half is ever empty
    // and repeated splitting ends at single plays. Both keep the batch's type, so a play left
    // alone by splitting still goes as "import".
    const auto half = static_cast<std::ptrdiff_t>(batch.plays.size() / 2);
    ListenBatch first{batch.type, {batch.plays.begin(), batch.plays.begin() + half}};
    ListenBatch second{batch.type, {batch.plays.begin() + half, batch.plays.end()}};
    return {std::move(first), std::move(second)};
}

std::string SubmitBody(const ListenBatch& batch, std::string_view clientVersion) {
    std::string body = std::string("{\"listen_type\":\"") + TypeWord(batch.type) + "\",\"payload\":[";
    for (size_t i = 0; i < batch.plays.size(); ++i) {
        if (i > 0) body += ',';
        body += FormatListenLine(batch.plays[i], clientVersion);
    }
    body += "]}";
    return body;
}

std::string PlayingNowBody(const JournalPlay& play, std::string_view clientVersion) {
    // Works on a copy, so the caller's play keeps its time.
    JournalPlay now = play;
    now.listenedAt.reset();
    return std::string("{\"listen_type\":\"playing_now\",\"payload\":[") + FormatListenLine(now, clientVersion) +
           "]}";
}

// The stop flag is left unset; SendWaiting adds it before the exchange.
HttpRequest SubmitRequest(const std::string& root, const std::string& token, std::string body, int timeoutSeconds) {
    HttpRequest request;
    request.method = "POST";
    request.url = TrimServerRoot(root) + "/1/submit-listens";
    request.headers = {{"Authorization", "Token " + token}, {"Content-Type", "application/json"}};
    request.body = std::move(body);
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

HttpRequest ValidateTokenRequest(const std::string& root, const std::string& token, int timeoutSeconds) {
    HttpRequest request;
    request.method = "GET";
    request.url = TrimServerRoot(root) + "/1/validate-token";
    request.headers = {{"Authorization", "Token " + token}};
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

AnswerVerdict JudgeSubmitAnswer(const HttpAnswer& answer) {
    AnswerVerdict verdict;
    if (!answer.answered) {
        verdict.kind = AnswerKind::Fault;
        verdict.message = "no answer from the server: " + OneLine(answer.failure.empty() ? "no reason given"
                                                                                        : answer.failure);
        return verdict;
    }
    bool isJson = false;
    const std::string words = ServerWords(answer.body, isJson);
    auto withWords = [&](std::string text) { return words.empty() ? text : text + ": " + words; };
    int64_t seconds = 0;
    const bool hasReset = HeaderSeconds(answer, "X-RateLimit-Reset-In", seconds);
    int64_t remaining = 0;
    // Needs the header to be there and to say 0. A server that sends no such header is not taken
    // to have run out.
    const bool noneLeft = HeaderSeconds(answer, "X-RateLimit-Remaining", remaining) && remaining == 0;
    // An hour is the most taken from the header: 7200 becomes 3600. Without the header it is 0.
    const int64_t resetIn = std::min<int64_t>(hasReset ? seconds : 0, 3600);
    switch (answer.status) {
        case 200:
            // Such a 200 may come from something other than the API, so it must not mark listens
            // as sent; as a fault they stay waiting.
            if (!isJson) {
                verdict.kind = AnswerKind::Fault;
                verdict.message = "the server answered HTTP 200 without a JSON body";
                return verdict;
            }
            verdict.kind = AnswerKind::Accepted;
            verdict.message = "accepted";
            verdict.waitSeconds = noneLeft ? resetIn : 0;
            return verdict;
        case 400:
        // Too large a body is treated like a refused listen, because the sender's halving helps
        // with both.
        case 413:
            verdict.kind = AnswerKind::Refused;
            verdict.message = withWords("refused (" + StatusWords(answer.status) + ")");
            verdict.waitSeconds = noneLeft ? resetIn : 0;
            return verdict;
        case 401:
            verdict.kind = AnswerKind::BadToken;
            verdict.message = withWords("the server refused the token (HTTP 401)");
            return verdict;
        case 429:
            verdict.kind = AnswerKind::RateLimited;
            // The wait is at least 1 s, so a reset of 0 cannot lead to asking again at once;
            // without the header it is 10 s.
            verdict.waitSeconds = hasReset ? std::max<int64_t>(resetIn, 1) : 10;
            verdict.message = "the server asks to wait " + ToDecimal(verdict.waitSeconds) + " s (HTTP 429)";
            return verdict;
        // Redirects land here too, when the client does not follow them.
        default:
            verdict.kind = AnswerKind::Fault;
            verdict.message = withWords("the server answered " + StatusWords(answer.status));
            return verdict;
    }
}

TokenVerdict JudgeValidateAnswer(const HttpAnswer& answer) {
    TokenVerdict verdict;
    if (!answer.answered) {
        verdict.message = "no answer from the server: " + OneLine(answer.failure);
        return verdict;
    }
    const json value = json::parse(answer.body, nullptr, false);
    const bool isObject = !value.is_discarded() && value.is_object();
    // Judged before the body is looked at: a 401 settles the question even without JSON. It sets
    // answered with valid false, while the other failures leave answered false, so a caller can
    // tell a bad token from a server that gave no verdict.
    if (answer.status == 401) {
        verdict.answered = true;
        verdict.message = "the server does not know this token";
        return verdict;
    }
    if (answer.status != 200 || !isObject) {
        verdict.message = answer.status != 200 ? "the server answered " + StatusWords(answer.status)
                                               : "the server's answer is not JSON";
        return verdict;
    }
    const auto valid = value.find("valid");
    if (valid == value.end() || !valid->is_boolean()) {
        verdict.message = "the server's answer does not say whether the token is valid";
        return verdict;
    }
    verdict.answered = true;
    verdict.valid = valid->get<bool>();
    const auto user = value.find("user_name");
    if (verdict.valid && user != value.end() && user->is_string()) verdict.user = OneLine(user->get<std::string>());
    verdict.message = verdict.valid ? "the token is valid" + (verdict.user.empty() ? "" : " (" + verdict.user + ")")
                                    : "the server does not know this token";
    return verdict;
}

int64_t RetryPauseSeconds(int64_t failures) {
    int64_t pause = 30;
    // Failure counts 1, 2, 3 give 30, 60, 120 s. The sixth gives 960, the seventh 1920, cut to
    // 1800. The loop stops once the cap is passed, so a huge count neither overflows nor runs
    // long.
    for (int64_t i = 1; i < failures && pause < 1800; ++i) pause *= 2;
    return std::min<int64_t>(pause, 1800);
}

}  // namespace spintallies
