// Case folding of single code points, the same in every build of the program
// (song identity must not depend on the platform's libraries: both programs
// share local.dat).
#pragma once

namespace spintallies {

// The Unicode simple case folding of a code point (CaseFolding.txt, statuses C
// and S; Unicode 15.0): the code point itself when it has none. "É" and "é"
// fold to "é", "Σ", "σ" and "ς" to "σ", "Д" to "д", "ẞ" to "ß".
char32_t FoldCase(char32_t cp);

}  // namespace spintallies
