// What the server has done with the plays sent so far, kept in send.state
// beside local.dat and replaced whole after every answer (FileSystem's
// ReplaceWhole), so that a crash or a kill at any instant leaves it as it was
// before the answer or as it is after it.
//
// The text, one line each:
//   spintallies send state 1
//   sent ID                  a play the server accepted (its id never changes)
//   aside ID TEXT            a play set aside: the server refused it, with why
//   last UNIX TEXT           the last answer and when it came
//   retry UNIX FAILURES      after a fault: not before then; faults in a row
//   refused-token CHECK      the server refused the token with this check
//                            (TokenCheck): nothing is sent until it changes
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "core/file_io.h"

namespace spintallies {

inline constexpr const char* kSendStateFileName = "send.state";

struct OutboxState {
    std::set<std::string> sent;                 // play ids the server accepted
    std::map<std::string, std::string> aside;   // play id -> why it was refused
    int64_t lastAt = 0;                         // when the last answer came (Unix seconds); 0: none
    std::string lastAnswer;                     // what it was, in words
    int64_t retryAt = 0;                        // after a fault, not before this; 0: at once
    int64_t failures = 0;                       // faults in a row
    std::string refusedToken;                   // TokenCheck of a token the server refused
    friend bool operator==(const OutboxState&, const OutboxState&) = default;
};

std::string FormatOutboxState(const OutboxState& state);
// Throws SpinTalliesError (Format) naming `fileName` when the text does not
// begin with the state's first line: a file of another kind must not make
// every play wait again. Lines of unknown kinds are left out.
OutboxState ParseOutboxState(std::string_view text, const std::string& fileName);

// The state of the data folder; empty when it has no send.state.
OutboxState ReadOutboxState(const std::string& folder, FileSystem& files);
// Replaces send.state in one step; throws SpinTalliesError (Io) when it cannot.
void WriteOutboxState(const std::string& folder, const OutboxState& state, FileSystem& files);

// A text on one line: line breaks and other control characters become spaces,
// and it is cut to at most `limit` bytes (at a letter's start).
std::string OneLine(std::string_view text, size_t limit = 300);

}  // namespace spintallies
