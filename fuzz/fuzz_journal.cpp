// Reading the play journal (plays.jsonl) from any bytes: every line reads as
// the JSON parser alone reads it (an edit line with its rule too), and every
// line that reads is written back to a text that reads the same; a play line
// read in place, and the end of a play line read alone, agree with the whole
// line; the whole reading never throws and names only lines of the file; the
// last plays read from the file's end are the tail of the whole reading, and
// the plays of a range of days those of the whole reading on those days,
// whatever local.dat is now, with the edits that landed applied by each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "stats/journal_file.h"

using namespace spintallies;

namespace {

// Returns false when a line's end reads as a play's while the whole line does
// not read as that play (a play line damaged before its end, which the
// reading of a range of days takes by its end alone when its day is another).
bool EachLineWritesBack(std::string_view bytes) {
    bool endsAgree = true;
    std::string problem;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view text = bytes.substr(start, end - start);
        std::string parserProblem;
        const auto line = ParseJournalLine(text, problem);
        const auto parsed = ParseJournalLineByParser(text, parserProblem);
        fuzz::Require(line == parsed && problem == parserProblem, "a line reads as the JSON parser reads it");
        if (line) {
            fuzz::Require(problem.empty(), "a line that reads has no problem");
            const std::string written = FormatJournalLine(*line, "1.0");
            fuzz::Require(written.find('\n') == std::string::npos, "a line is written on one line");
            const auto back = ParseJournalLine(written, problem);
            fuzz::Require(back && *back == *line, "a line written back reads the same");
        } else {
            fuzz::Require(!problem.empty(), "a line that does not read says why");
        }
        if (const auto* edit = line ? std::get_if<JournalEdit>(&*line) : nullptr) {
            std::string ruleProblem;
            fuzz::Require(EditRuleOf(edit->rule, ruleProblem).has_value(), "an edit line that reads holds an edit's rule");
        }
        JournalPlayView view;
        if (ScanPlayLine(text, view)) {
            fuzz::Require(line && *line == JournalLine(PlayOfView(view)),
                          "a play line read in place reads as the whole line");
        }
        JournalSave save;
        if (ScanSaveLine(text, save)) {
            fuzz::Require(line && *line == JournalLine(save), "a save line read alone reads as the whole line");
        }
        PlayLineTail tail;
        if (PeekPlayLineTail(text, tail)) {
            const auto* play = line ? std::get_if<JournalPlay>(&*line) : nullptr;
            if (play == nullptr) {
                endsAgree = false;
            } else {
                fuzz::Require(tail.save == play->save && tail.id == play->id && tail.day == play->day,
                              "the end of a play line agrees with the whole line");
            }
        }
        start = end + 1;
    }
    return endsAgree;
}

void LastPlaysAreTheTail(const std::string& bytes, const StatisticsStamp& now, bool endsAgree) {
    const JournalContents contents = ReadJournal(bytes, now);
    const int64_t lines = static_cast<int64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    for (const JournalProblem& problem : contents.problems) {
        fuzz::Require(problem.line >= 1 && problem.line <= lines, "a problem names a whole line of the file");
        fuzz::Require(!problem.text.empty(), "a problem says what it is");
    }
    fuzz::Require(contents.cutLine == (!bytes.empty() && bytes.back() != '\n'), "a cut line is the file's end");
    std::vector<JournalPlay> newest(contents.plays.rbegin(), contents.plays.rend());
    fuzz::OneFileSystem files;
    files.name = "plays.jsonl";
    files.bytes = bytes;
    for (size_t count : {size_t{1}, size_t{3}, newest.size() + 1}) {
        const std::vector<JournalPlay> last = LastPlays(files.name, count, now, files);
        const std::vector<JournalPlay> want(newest.begin(), newest.begin() + std::min(count, newest.size()));
        fuzz::Require(last == want, "the last plays are the tail of the whole reading");
    }
    if (!endsAgree || contents.plays.empty()) return;
    const SerialDay day = contents.plays.front().day;
    for (const auto& [from, to] : {std::pair{day, day}, std::pair{day - 3, day + 3}, std::pair{day + 1, day + 400}}) {
        std::vector<JournalPlay> want;
        for (const JournalPlay& play : contents.plays) {
            if (play.day >= from && play.day <= to) want.push_back(play);
        }
        fuzz::Require(ReadJournalDays(files.name, from, to, now, files).plays == want,
                      "the plays of a range of days are the whole reading's of those days");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool endsAgree = EachLineWritesBack(bytes);
    const JournalContents contents = ReadJournal(bytes, StampNoStatistics());
    // Judged against local.dat as the last save found it and as it left it.
    LastPlaysAreTheTail(bytes, StampNoStatistics(), endsAgree);
    if (contents.last) {
        LastPlaysAreTheTail(bytes, contents.last->before, endsAgree);
        LastPlaysAreTheTail(bytes, contents.last->after, endsAgree);
    }
    return 0;
}
