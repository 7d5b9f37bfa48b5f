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
    constexpr size_t npos = std::u32string_view::npos;
    if (pattern.empty()) return npos;
    // The letters after the last "*" must end the text, and those before the
    // first "*" begin the part: most names are turned away by these alone.
    const size_t lastStar = pattern.rfind(U'*');
    const std::u32string_view tail = lastStar == npos ? pattern : pattern.substr(lastStar + 1);
    if (tail.size() > text.size() || text.substr(text.size() - tail.size()) != tail) return npos;
    const std::u32string_view head = pattern.substr(0, pattern.find(U'*'));
    for (size_t from = text.size(); from-- > 1;) {
        const std::u32string_view part = text.substr(from);
        if (part.substr(0, head.size()) == head && MatchesPattern(pattern, part)) return from;
    }
    return npos;
}

}  // namespace spintallies
