// The server's answers to sending plays, from any bytes: the first two bytes
// are the status, then header lines ("Name: value") up to an empty line, then
// the body. Reading never throws; the message is one line; a wait is within an
// hour; only a 200 whose body is a JSON object is an acceptance. The answer to
// a token check likewise, and the outbox's state file, from the same bytes,
// either refused with the program's error or written back to a text that
// reads the same.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "fuzz_support.h"
#include "send/listen_requests.h"
#include "send/outbox_state.h"

using namespace spintallies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    HttpAnswer answer;
    answer.answered = size > 0 && (data[0] & 0x80) == 0;
    answer.status = size >= 2 ? (data[0] & 0x7f) * 8 + data[1] % 8 + 100 : 200;
    std::string_view rest = bytes.substr(std::min<size_t>(2, size));
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) break;
        const size_t colon = line.find(':');
        answer.headers.emplace_back(std::string(line.substr(0, colon)),
                                    colon == std::string_view::npos ? "" : std::string(line.substr(colon + 1)));
    }
    answer.body = std::string(rest);
    if (!answer.answered) answer.failure = answer.body;

    const AnswerVerdict verdict = JudgeSubmitAnswer(answer);
    fuzz::Require(verdict.message.find('\n') == std::string::npos, "the message is one line");
    fuzz::Require(verdict.waitSeconds >= 0 && verdict.waitSeconds <= 3600, "a wait within an hour");
    if (verdict.kind == AnswerKind::Accepted) {
        const auto body = nlohmann::json::parse(answer.body, nullptr, false);
        fuzz::Require(answer.answered && answer.status == 200 && !body.is_discarded() && body.is_object(),
                      "only a 200 with a JSON object is an acceptance");
    }
    const TokenVerdict token = JudgeValidateAnswer(answer);
    fuzz::Require(!token.valid || token.answered, "a valid token comes from an answer");
    fuzz::Require(token.message.find('\n') == std::string::npos, "the token's message is one line");

    try {
        const OutboxState state = ParseOutboxState(bytes, "send.state");
        const std::string text = FormatOutboxState(state);
        fuzz::Require(FormatOutboxState(ParseOutboxState(text, "send.state")) == text,
                      "the state reads back as it was written");
    } catch (const SpinTalliesError&) {
    }
    return 0;
}
