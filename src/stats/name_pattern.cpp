#include "stats/name_pattern.h"

#include "core/case_fold.h"
#include "core/name_storage.h"

namespace spintallies {

std::u32string FoldedCharacters(std::string_view stored) {
    std::u32string out = NameToCodePoints(stored);
    for (char32_t& cp : out) cp = FoldCase(cp);
    return out;
}

bool MatchesPattern(std::u32string_view pattern, std::u32string_view text) {
    // The usual greedy walk with one point to come back to: the last "*" seen
    // and the text it has taken so far. Linear in practice, never exponential.
    size_t p = 0, t = 0;
    size_t star = std::u32string_view::npos, starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            starText = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::u32string_view::npos) {
            p = star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

size_t TrailingMatch(std::u32string_view pattern, std::u32string_view text) {
    if (pattern.empty()) return std::u32string_view::npos;
    for (size_t from = text.size(); from-- > 1;) {
        if (MatchesPattern(pattern, text.substr(from))) return from;
    }
    return std::u32string_view::npos;
}

}  // namespace spintallies
