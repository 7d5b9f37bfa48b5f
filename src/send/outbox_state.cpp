/*
 * Keeps the record of sending as a text file, one fact a line: a first line that names the format,
 * then lines that open with a word for their kind. FormatOutboxState and ParseOutboxState mirror
 * each other, so a change to one line's shape has to be made in both. ReadOutboxState and
 * WriteOutboxState put them on the data folder's file, which is written whole each time.
 */
#include "send/outbox_state.h"

#include "core/errors.h"
#include "core/text.h"
#include "stats/journal_line.h"

namespace spintallies {

namespace {

// Compared exactly when read: with a changed text here, files already written would be rejected.
constexpr std::string_view kFirstLine = "spintallies send state 1";

// The first word of `rest` and what follows the space after it.
std::string_view TakeWord(std::string_view& rest) {
    // Without a space the whole rest is the word and nothing remains. "retry 1700 2" gives
    // "retry", then "1700", and leaves "2".
    const size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return word;
}

}  // namespace

std::string OneLine(std::string_view text, size_t limit) {
    std::string out;
    for (char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    // Steps back over UTF-8 continuation bytes, so no character is cut in two: with a limit of 5,
    // "abcdé" (6 bytes) becomes "abcd".
    if (out.size() > limit) {
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return TrimSpaces(out);
}

std::string FormatOutboxState(const OutboxState& state) {
    std::string out(kFirstLine);
    out += '\n';
    if (!state.refusedToken.empty()) out += "refused-token " + state.refusedToken + "\n";
    if (state.retryAt > 0 || state.failures > 0) {
        out += "retry " + ToDecimal(state.retryAt) + " " + ToDecimal(state.failures) + "\n";
    }
    if (state.lastAt > 0) out += "last " + ToDecimal(state.lastAt) + " " + OneLine(state.lastAnswer) + "\n";
    // The reason comes last because it may hold spaces; OneLine keeps a line break in it from
    // starting a false entry.
    for (const auto& [id, why] : state.aside) out += "aside " + id + " " + OneLine(why) + "\n";
    out.reserve(out.size() + state.sent.size() * 22);
    for (const std::string& id : state.sent) out += "sent " + id + "\n";
    return out;
}

OutboxState ParseOutboxState(std::string_view text, const std::string& fileName) {
    OutboxState state;
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != kFirstLine) {
                throw SpinTalliesError(ErrorKind::Format, fileName, "is not the state of sending plays");
            }
            first = false;
            continue;
        }
        std::string_view rest = line;
        const std::string_view kind = TakeWord(rest);
        if (kind == "sent") {
            // A line with a malformed id is skipped, as is an unknown kind; neither is written
            // back at the next save.
            if (IsPlayId(rest)) state.sent.emplace(rest);
        } else if (kind == "aside") {
            const std::string_view id = TakeWord(rest);
            if (IsPlayId(id)) state.aside[std::string(id)] = std::string(rest);
        } else if (kind == "last") {
            int64_t at = 0;
            if (ParseDecimal(TakeWord(rest), at)) state.lastAt = at, state.lastAnswer = std::string(rest);
        } else if (kind == "retry") {
            int64_t at = 0, failures = 0;
            // Both numbers must parse before either is stored, so a damaged line leaves no
            // half-set pause.
            if (ParseDecimal(TakeWord(rest), at) && ParseDecimal(rest, failures)) {
                state.retryAt = at, state.failures = failures;
            }
        } else if (kind == "refused-token") {
            state.refusedToken = std::string(rest);
        }
    }
    // Reached only by empty text: an empty file is an error, while a missing one is a fresh start
    // in ReadOutboxState.
    if (first) throw SpinTalliesError(ErrorKind::Format, fileName, "is not the state of sending plays");
    return state;
}

OutboxState ReadOutboxState(const std::string& folder, FileSystem& files) {
    const std::string path = PathInFolder(folder, kSendStateFileName);
    if (!files.Exists(path)) return {};
    return ParseOutboxState(files.ReadAll(path), kSendStateFileName);
}

void WriteOutboxState(const std::string& folder, const OutboxState& state, FileSystem& files) {
    files.ReplaceWhole(PathInFolder(folder, kSendStateFileName), FormatOutboxState(state));
}

}  // namespace spintallies
