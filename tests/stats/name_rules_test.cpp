// What the rules make of a play's names: renames (case-free, in any script),
// cleaning by strips and presets, exclusions by pattern, and the order they
// go in.
#include "stats/name_rules.h"

#include <gtest/gtest.h>

#include "core/name_storage.h"
#include "stats/name_pattern.h"
#include "stats/rules_file.h"

namespace spintallies {
namespace {

// Pattern and text are written as UTF-8, and each case prints both on failure, since the pairs
// have no names of their own.
struct PatternCase {
    const char* pattern;
    const char* text;
    bool matches;
};

class Pattern : public ::testing::TestWithParam<PatternCase> {};

// Both sides are folded before the call, so the match itself compares folded characters and the
// case of either side makes no difference.
TEST_P(Pattern, MatchesTheWholeNameCaseFree) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(MatchesPattern(FoldedCharacters(NameFromUtf8(c.pattern)), FoldedCharacters(NameFromUtf8(c.text))),
              c.matches)
        << c.pattern << " / " << c.text;
}

// A star stands for any run of characters, even none, and the whole text must be used up: "a*b*c"
// takes "aXbYbZc" because the second star can cover "YbZ", but not "aXbYcZ", where a Z is left
// after the last c. A question mark is an ordinary character, so "*?" needs a text that ends in
// one. The cases with byte escapes check case-free matching outside ASCII.
INSTANTIATE_TEST_SUITE_P(NamePattern, Pattern,
                         ::testing::Values(PatternCase{"abba", "ABBA", true}, PatternCase{"abba", "abbax", false},
                                           PatternCase{"*lullaby*", "Baby LULLABY No. 2", true},
                                           PatternCase{"*lullaby*", "Lullab", false},
                                           PatternCase{"*", "", true}, PatternCase{"a*b*c", "aXbYbZc", true},
                                           PatternCase{"a*b*c", "aXbYcZ", false},
                                           PatternCase{"\xCE\xA3*", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", true},
                                           PatternCase{"*?", "Why?", true}, PatternCase{"*?", "Why", false},
                                           PatternCase{"\xD0\x94*", "\xD0\xB4\xD0\xB0", true}));

// One play put through one rules file. The two flags are independent: a play can be renamed and
// excluded at once, and an excluded play still has its counted names checked.
struct ApplyCase {
    const char* name;
    const char* rules;                  // the rules file
    std::array<const char*, 3> given;   // artist, title, album (UTF-8)
    std::array<const char*, 3> counted; // the names counted under
    // Judged by the exact text, not case-free: "Abba" renamed to "ABBA" is a change, though the
    // rule found it by ignoring case.
    bool changed;
    // Set when an exclusion matches the names as given or as the renames left them, so a rename
    // can't hide a play from an exclusion.
    bool excluded;
};

// Order matters in several cases. Renames run one after another in file order, so "a" becomes "B"
// and then "C". Strips come before renames wherever they stand in the file: "Abbey Road (50th
// Anniversary)" first loses its bracket through the second line, and only then does the first line
// find "Abbey Road". A preset takes off only its own part and leaves a name alone that would end
// up empty. Rules with a line break or byte escapes are ordinary literals, as raw strings would
// keep the backslashes as text.
const ApplyCase kApply[] = {
    {"no_rules", "", {"Beatles", "Help!", ""}, {"Beatles", "Help!", ""}, false, false},
    {"artist_case_free", R"r(artist "Beatles" = "The Beatles")r", {"BEATLES", "Help!", "Help!"},
     {"The Beatles", "Help!", "Help!"}, true, false},
    {"artist_other_untouched", R"r(artist "Beatles" = "The Beatles")r", {"Beatles Tribute", "Help!", ""},
     {"Beatles Tribute", "Help!", ""}, false, false},
    {"artist_in_cyrillic", "artist \"\xD0\x9A\xD0\x98\xD0\x9D\xD0\x9E\" = \"Kino\"",
     {"\xD0\xBA\xD0\xB8\xD0\xBD\xD0\xBE", "Gruppa krovi", ""}, {"Kino", "Gruppa krovi", ""}, true, false},
    {"album_any_artist", R"r(album "Abbey Road (Remastered)" = "Abbey Road")r", {"X", "Something", "abbey road (remastered)"},
     {"X", "Something", "Abbey Road"}, true, false},
    {"album_by_other_artist", R"r(album "Hits" by "Queen" = "Greatest Hits")r", {"ABBA", "SOS", "Hits"},
     {"ABBA", "SOS", "Hits"}, false, false},
    {"album_by_its_artist", R"r(album "Hits" by "Queen" = "Greatest Hits")r", {"queen", "Bicycle", "HITS"},
     {"queen", "Bicycle", "Greatest Hits"}, true, false},
    {"song_all_three", R"r(song "A" "T" "" = "B" "T2" "Al")r", {"a", "t", ""}, {"B", "T2", "Al"}, true, false},
    {"song_other_album_untouched", R"r(song "A" "T" "" = "B" "T2" "Al")r", {"A", "T", "X"}, {"A", "T", "X"}, false,
     false},
    {"renames_in_file_order", "artist \"A\" = \"B\"\nartist \"B\" = \"C\"", {"a", "t", ""}, {"C", "t", ""}, true,
     false},
    {"same_name_other_case_is_a_change", R"r(artist "abba" = "ABBA")r", {"Abba", "SOS", ""}, {"ABBA", "SOS", ""}, true,
     false},
    {"preset_remastered_dash", "preset remastered", {"Beatles", "Help! - Remastered 2009", "Help! (Remastered)"},
     {"Beatles", "Help!", "Help!"}, true, false},
    {"preset_remastered_brackets", "preset remastered", {"X", "Song [2011 Remaster]", ""}, {"X", "Song", ""}, true,
     false},
    {"preset_remastered_keeps_other_parts", "preset remastered", {"X", "Song - Part 2 - Remastered", ""},
     {"X", "Song - Part 2", ""}, true, false},
    {"preset_not_the_whole_name", "preset remastered", {"X", "(Remastered)", ""}, {"X", "(Remastered)", ""}, false,
     false},
    {"presets_together_in_any_order", "preset explicit\npreset remastered", {"X", "Song (Remastered) [Explicit]", ""},
     {"X", "Song", ""}, true, false},
    {"preset_deluxe_albums_only", "preset deluxe", {"X", "Song (Deluxe)", "Album (Deluxe Edition)"},
     {"X", "Song (Deluxe)", "Album"}, true, false},
    {"preset_off_until_chosen", "preset deluxe", {"X", "Song - Remastered", ""}, {"X", "Song - Remastered", ""}, false,
     false},
    {"strip_then_rename", "album \"Abbey Road\" = \"Abbey Road!\"\nstrip album \" (*anniversary*)\"",
     {"X", "T", "Abbey Road (50th Anniversary)"}, {"X", "T", "Abbey Road!"}, true, false},
    {"exclude_title_pattern", R"r(exclude title "*lullaby*")r", {"X", "Little Lullaby", ""},
     {"X", "Little Lullaby", ""}, false, true},
    {"exclude_artist_exact", R"r(exclude artist "Kids Choir")r", {"KIDS CHOIR", "Song", ""}, {"KIDS CHOIR", "Song", ""},
     false, true},
    {"exclude_artist_not_a_part", R"r(exclude artist "Kids")r", {"Kids Choir", "Song", ""}, {"Kids Choir", "Song", ""},
     false, false},
    {"exclude_album_by", R"r(exclude album "Lullabies" by "Mum*")r", {"Mummy", "S", "lullabies"},
     {"Mummy", "S", "lullabies"}, false, true},
    {"exclude_album_by_other", R"r(exclude album "Lullabies" by "Mum*")r", {"Dad", "S", "Lullabies"},
     {"Dad", "S", "Lullabies"}, false, false},
    {"exclude_sees_names_as_given", "artist \"Kids\" = \"Grown-ups\"\nexclude artist \"Kids\"", {"Kids", "S", ""},
     {"Grown-ups", "S", ""}, true, true},
    {"exclude_sees_names_as_renamed", "artist \"Kidz\" = \"Kids\"\nexclude artist \"Kids\"", {"Kidz", "S", ""},
     {"Kids", "S", ""}, true, true},
    {"bad_lines_left_out", "artist \"x = \"y\"\nartist \"A\" = \"B\"", {"A", "T", ""}, {"B", "T", ""}, true, false},
};

class Apply : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(Apply, NamesTheRulesGive) {
    const ApplyCase& c = GetParam();
    // A line that can't be read doesn't stop the ones after it: in bad_lines_left_out the first
    // line lacks a closing quote, and the second still turns A into B.
    const RulesFile file = ParseRules(c.rules);
    // The braces fill the fields by position, so the arrays must keep the order artist, title,
    // album.
    const NowPlaying given{NameFromUtf8(c.given[0]), NameFromUtf8(c.given[1]), NameFromUtf8(c.given[2])};
    const RuledNames ruled = ApplyRules(file.rules, given);
    // These checks don't stop at a failure, so one run shows all the names and flags a rule got
    // wrong.
    EXPECT_EQ(NameToUtf8(ruled.names.Artist), c.counted[0]);
    EXPECT_EQ(NameToUtf8(ruled.names.Title), c.counted[1]);
    EXPECT_EQ(NameToUtf8(ruled.names.Album), c.counted[2]);
    EXPECT_EQ(ruled.changed, c.changed);
    EXPECT_EQ(ruled.excluded, c.excluded);
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(NameRules, Apply, ::testing::ValuesIn(kApply),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
