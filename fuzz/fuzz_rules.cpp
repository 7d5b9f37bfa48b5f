// The rules file from any bytes: never throws; every rule read is written back
// as a line that reads as the same rule, every problem has a line number
// within the file, and applying the rules to names made from the same bytes
// never fails and never gives an empty artist or title to a play that had both.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/name_storage.h"
#include "fuzz_support.h"
#include "stats/name_rules.h"
#include "stats/rules_file.h"

using namespace spintallies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const RulesFile file = ParseRules(bytes);
    int32_t lines = 1;
    for (const char c : bytes) lines += c == '\n' ? 1 : 0;
    for (const RuleProblem& problem : file.problems) {
        fuzz::Require(problem.line >= 1 && problem.line <= lines, "a problem's line is in the file");
        fuzz::Require(!problem.text.empty(), "a problem says why");
    }
    for (const NameRule& rule : file.rules.rules) {
        fuzz::Require(rule.line >= 1 && rule.line <= lines, "a rule's line is in the file");
        const std::string text = FormatRule(rule);
        std::string problem;
        const std::optional<NameRule> again = ParseRuleLine(text, problem);
        fuzz::Require(again.has_value(), "a rule written reads back");
        fuzz::Require(FormatRule(*again) == text, "a rule written reads back the same");
    }
    // Names from the bytes themselves: the first three lines.
    NowPlaying names;
    std::string* fields[] = {&names.Artist, &names.Title, &names.Album};
    size_t at = 0;
    for (std::string* field : fields) {
        const size_t end = bytes.find('\n', at);
        *field = RecordableText(NameFromUtf8(bytes.substr(at, end == std::string::npos ? std::string::npos : end - at)));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    if (names.Artist.empty()) names.Artist = "a";
    if (names.Title.empty()) names.Title = "t";
    const RuledNames ruled = ApplyRules(file.rules, names);
    fuzz::Require(!ruled.names.Artist.empty() && !ruled.names.Title.empty(), "a play keeps an artist and a title");
    return 0;
}
