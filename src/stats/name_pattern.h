// The patterns of the rules file (stats/rules_file.h): a name in which "*"
// stands for any run of characters, none too; every other character stands
// for itself, letter case aside (the same case folding as the song identity,
// NameKey). A pattern without "*" matches the one name it spells.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace spintallies {

// The case-folded characters of a stored name, as patterns are matched.
std::u32string FoldedCharacters(std::string_view stored);

// True when the whole of `text` matches `pattern` (both FoldedCharacters).
bool MatchesPattern(std::u32string_view pattern, std::u32string_view text);

// Where the shortest trailing part of `text` that matches `pattern` begins
// (both FoldedCharacters); npos when no trailing part does, or only the
// whole text (a name is never cleaned away to nothing).
size_t TrailingMatch(std::u32string_view pattern, std::u32string_view text);

}  // namespace spintallies
