// The requests of the ListenBrainz API that send plays on, and what their
// answers mean. Plain functions of their inputs: no network, no files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "send/http_client.h"
#include "send/outbox_state.h"
#include "send/send_settings.h"
#include "stats/journal_line.h"

namespace spintallies {

// A request holds at most this many listens, and its body at most about
// this many bytes (a listen longer than that alone goes alone).
inline constexpr size_t kMaxListensPerRequest = 1000;
inline constexpr size_t kMaxRequestBytes = 500'000;

// The plays that wait, oldest first, from the journal's plays that count
// (ReadJournal): neither accepted nor set aside, and either counted after
// sending was first switched on (a save after `fromSave`; imported history
// only with `since`), or, with `since`, counted on that day or later.
std::vector<JournalPlay> WaitingPlays(const std::vector<JournalPlay>& counted, const SendSettings& settings,
                                      const OutboxState& state);

enum class ListenType : uint8_t { Single, Import, PlayingNow };

struct ListenBatch {
    ListenType type = ListenType::Import;
    std::vector<JournalPlay> plays;
};

// The waiting plays in requests, in their order: one play counted by a player
// or by `record` alone goes as "single", every other request as "import".
// A play without a time (the day only) can go in none: it is left out.
// `mostPerRequest` (at most kMaxListensPerRequest) is for a server that takes
// fewer listens at once.
std::vector<ListenBatch> MakeBatches(const std::vector<JournalPlay>& waiting, std::string_view clientVersion,
                                     size_t mostPerRequest = kMaxListensPerRequest);

// The batch's two halves (for a refused request whose refused listen is not
// known); a batch of one play has none.
std::vector<ListenBatch> SplitBatch(const ListenBatch& batch);

// The body of a submit-listens request.
std::string SubmitBody(const ListenBatch& batch, std::string_view clientVersion);
// The body telling what plays now (no listened_at).
std::string PlayingNowBody(const JournalPlay& play, std::string_view clientVersion);

HttpRequest SubmitRequest(const std::string& root, const std::string& token, std::string body, int timeoutSeconds);
HttpRequest ValidateTokenRequest(const std::string& root, const std::string& token, int timeoutSeconds);

// What an answer to submit-listens means.
enum class AnswerKind : uint8_t {
    Accepted,     // 200 with a JSON body
    Refused,      // 400 (or 413): the server refuses a listen of the request
    BadToken,     // 401
    RateLimited,  // 429
    Fault,        // 5xx, another status, a body that is not JSON, no answer
};
struct AnswerVerdict {
    AnswerKind kind = AnswerKind::Fault;
    std::string message;      // in words, one line: the server's own when it gave one
    // Seconds to wait before the next request: X-RateLimit-Reset-In on a 429,
    // or when X-RateLimit-Remaining says none is left; 0 otherwise.
    int64_t waitSeconds = 0;
};
// Never throws, whatever the bytes.
AnswerVerdict JudgeSubmitAnswer(const HttpAnswer& answer);

struct TokenVerdict {
    bool answered = false;  // false: no usable answer (message says why)
    bool valid = false;
    std::string user;       // whose token, when valid
    std::string message;
};
TokenVerdict JudgeValidateAnswer(const HttpAnswer& answer);

// The pause after `failures` faults in a row: 30 s, doubled each time, at
// most 30 minutes.
int64_t RetryPauseSeconds(int64_t failures);

}  // namespace spintallies
