// The rules file: every kind of rule, quoting, names in other scripts, the
// presets, and bad lines reported by number while the others still count.
#include "stats/rules_file.h"

#include <gtest/gtest.h>

#include "core/name_storage.h"
#include "stats/memory_files.h"

namespace spintallies {
namespace {

// One good line with the rule it must give. Names a rule does not use are expected to be empty, so
// a name put in the wrong field fails the case.
struct LineCase {
    const char* name;
    const char* line;
    RuleKind kind;
    // What the rule holds, in UTF-8 (artist, title, album, new artist, new title, new album).
    std::array<const char*, 6> names;
    // True when the line has a "by" part. The artist given there limits an album rule and sits in
    // the first name.
    bool byArtist;
    const char* formatted;  // FormatRule of it
};

// The formatted text differs from the line where several spellings mean the same: keywords come
// out in lower case, spacing is made regular, a comment after the rule is dropped and a lone
// backslash is doubled. The raw strings carry the delimiter r because a name ending in a bracket,
// such as "Abbey Road (Remastered)", would otherwise end the literal at its closing quote. An
// album may be renamed to nothing, while the bad lines below show that an artist may not.
const LineCase kLines[] = {
    {"artist", R"r(artist "Beatles" = "The Beatles")r", RuleKind::RenameArtist,
     {"Beatles", "", "", "The Beatles", "", ""}, false, R"r(artist "Beatles" = "The Beatles")r"},
    {"keywords_any_case_spaces_free", "  ARTIST\t\"a\"=\"b\"  ", RuleKind::RenameArtist, {"a", "", "", "b", "", ""},
     false, R"r(artist "a" = "b")r"},
    {"album", R"r(album "Abbey Road (Remastered)" = "Abbey Road")r", RuleKind::RenameAlbum,
     {"", "", "Abbey Road (Remastered)", "", "", "Abbey Road"}, false,
     R"r(album "Abbey Road (Remastered)" = "Abbey Road")r"},
    {"album_by", R"r(album "Hits" by "Queen" = "Greatest Hits")r", RuleKind::RenameAlbum,
     {"Queen", "", "Hits", "", "", "Greatest Hits"}, true, R"r(album "Hits" by "Queen" = "Greatest Hits")r"},
    {"album_to_none", R"r(album "Unknown Album" = "")r", RuleKind::RenameAlbum,
     {"", "", "Unknown Album", "", "", ""}, false, R"r(album "Unknown Album" = "")r"},
    {"song", R"r(song "Beatles" "Let It Be" "" = "The Beatles" "Let It Be" "Let It Be")r", RuleKind::RenameSong,
     {"Beatles", "Let It Be", "", "The Beatles", "Let It Be", "Let It Be"}, false,
     R"r(song "Beatles" "Let It Be" "" = "The Beatles" "Let It Be" "Let It Be")r"},
    {"quotes_and_backslashes", R"r(artist "The \"Band\"" = "AC\\DC")r", RuleKind::RenameArtist,
     {"The \"Band\"", "", "", "AC\\DC", "", ""}, false, R"r(artist "The \"Band\"" = "AC\\DC")r"},
    {"lone_backslash_is_itself", R"r(artist "a\b" = "c")r", RuleKind::RenameArtist, {"a\\b", "", "", "c", "", ""},
     false, R"r(artist "a\\b" = "c")r"},
    {"hash_and_equals_inside_names", R"r(artist "#1 = one" = "No. 1"  # a comment)r", RuleKind::RenameArtist,
     {"#1 = one", "", "", "No. 1", "", ""}, false, R"r(artist "#1 = one" = "No. 1")r"},
    {"scripts", "artist \"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE\" = \"\xE5\x9D\x82\xE6\x9C\xAC \xF0\x9F\x8E\xB5\"",
     RuleKind::RenameArtist, {"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE", "", "", "\xE5\x9D\x82\xE6\x9C\xAC \xF0\x9F\x8E\xB5", "", ""},
     false, "artist \"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE\" = \"\xE5\x9D\x82\xE6\x9C\xAC \xF0\x9F\x8E\xB5\""},
    {"strip_title", R"r(strip title " - Live*")r", RuleKind::StripTitle, {"", " - Live*", "", "", "", ""}, false,
     R"r(strip title " - Live*")r"},
    {"strip_album", R"r(strip album " (*Anniversary*)")r", RuleKind::StripAlbum,
     {"", "", " (*Anniversary*)", "", "", ""}, false, R"r(strip album " (*Anniversary*)")r"},
    {"exclude_artist", R"r(exclude artist "Baby Shark*")r", RuleKind::ExcludeArtist,
     {"Baby Shark*", "", "", "", "", ""}, false, R"r(exclude artist "Baby Shark*")r"},
    {"exclude_album_by", R"r(exclude album "Lullabies*" by "*Kids*")r", RuleKind::ExcludeAlbum,
     {"*Kids*", "", "Lullabies*", "", "", ""}, true, R"r(exclude album "Lullabies*" by "*Kids*")r"},
    {"exclude_title", R"r(exclude title "*lullaby*")r", RuleKind::ExcludeTitle, {"", "*lullaby*", "", "", "", ""},
     false, R"r(exclude title "*lullaby*")r"},
};

class RuleLine : public ::testing::TestWithParam<LineCase> {};

// Goes from text to rule to text and round again. The second pass shows that the formatted text is
// itself a valid line that no longer changes, so rules can be written back repeatedly without
// drifting.
TEST_P(RuleLine, ReadsAndWritesBackTheSame) {
    const LineCase& c = GetParam();
    std::string problem;
    const std::optional<NameRule> rule = ParseRuleLine(c.line, problem);
    ASSERT_TRUE(rule) << problem;
    // A good line must leave the problem empty as well as return a rule.
    EXPECT_EQ(problem, "");
    EXPECT_EQ(rule->kind, c.kind);
    // Rules hold names in stored form, so they are turned back into UTF-8 to compare with the
    // table.
    EXPECT_EQ(NameToUtf8(rule->artist), c.names[0]);
    EXPECT_EQ(NameToUtf8(rule->title), c.names[1]);
    EXPECT_EQ(NameToUtf8(rule->album), c.names[2]);
    EXPECT_EQ(NameToUtf8(rule->newArtist), c.names[3]);
    EXPECT_EQ(NameToUtf8(rule->newTitle), c.names[4]);
    EXPECT_EQ(NameToUtf8(rule->newAlbum), c.names[5]);
    EXPECT_EQ(rule->byArtist, c.byArtist);
    EXPECT_EQ(FormatRule(*rule), c.formatted);
    const std::optional<NameRule> again = ParseRuleLine(FormatRule(*rule), problem);
    ASSERT_TRUE(again);
    EXPECT_EQ(FormatRule(*again), c.formatted);
}

// The name of each case becomes part of the test's name, so it must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RulesFile, RuleLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RulesFile, EveryPresetByItsWord) {
    // Casting the counter relies on the presets being numbered from 0 without gaps up to
    // kNamePresetCount.
    for (size_t p = 0; p < kNamePresetCount; ++p) {
        const auto preset = static_cast<NamePreset>(p);
        std::string problem;
        const std::optional<NameRule> rule = ParseRuleLine(std::string("preset ") + PresetWord(preset), problem);
        ASSERT_TRUE(rule) << problem;
        EXPECT_EQ(rule->kind, RuleKind::Preset);
        EXPECT_EQ(rule->preset, preset);
        EXPECT_EQ(FormatRule(*rule), std::string("preset ") + PresetWord(preset));
    }
    // The loop takes its words from PresetWord on both sides and would pass with any wording.
    // These literals pin the words themselves, since existing rules files contain them and would
    // stop working if one were renamed.
    EXPECT_STREQ(PresetWord(NamePreset::Remastered), "remastered");
    EXPECT_STREQ(PresetWord(NamePreset::Explicit), "explicit");
    EXPECT_STREQ(PresetWord(NamePreset::Deluxe), "deluxe");
}

// One line that must be refused, with the words its message must contain.
struct BadCase {
    const char* name;
    const char* line;
    const char* problem;  // a part of the problem told
};

// These mark the edges of the grammar. Text after a complete rule is an error, though a comment
// there is allowed; a new artist made of spaces counts as empty; a song needs three names on each
// side, so even an empty album has to be written as ""; and a strip pattern needs some text
// besides the star.
const BadCase kBad[] = {
    {"unclosed_quote", R"r(artist "Beatles" = "The Beatles)r", "a quote is not closed"},
    {"unknown_rule", R"r(rename "a" = "b")r", "no rule \"rename\""},
    {"name_not_quoted", "artist Beatles = \"The Beatles\"", "expected the artist to rename in double quotes"},
    {"no_equals", R"r(artist "a" "b")r", "expected \"=\""},
    {"nothing_after_equals", R"r(artist "a" =)r", "expected the new artist"},
    {"left_over", R"r(artist "a" = "b" "c")r", "unexpected \"c\" at the end"},
    {"empty_artist", R"r(artist "" = "b")r", "must name something"},
    {"blank_new_artist", R"r(artist "a" = "  ")r", "must name something"},
    {"song_two_names", R"r(song "a" "b" = "c" "d")r", "expected the song's album"},
    {"unknown_preset", "preset live", "no preset \"live\""},
    {"preset_without_name", "preset", "a preset's name"},
    {"strip_what", R"r(strip artist "x")r", "expected title or album after strip"},
    {"strip_star_alone", R"r(strip title "*")r", "besides \"*\""},
    {"exclude_what", R"r(exclude song "x")r", "expected artist, album or title after exclude"},
    {"exclude_empty", R"r(exclude title "")r", "must name something"},
    {"starts_with_a_name", R"r("a" = "b")r", "expected a rule"},
};

class BadRuleLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRuleLine, IsNoRuleAndSaysWhy) {
    std::string problem;
    EXPECT_FALSE(ParseRuleLine(GetParam().line, problem));
    // Only a part is searched for, so the rest of the message can be reworded without touching the
    // table.
    EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(RulesFile, BadRuleLine, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// Numbers start at 1 and count blank lines and comments too, so they match what an editor shows.
// With eight lines, rules come from 2, 6 and 8 and problems from 4 and 7.
TEST(RulesFile, BadLinesAreToldByNumberAndTheOthersCount) {
    const std::string bytes =
        "\xEF\xBB\xBF# my rules\r\n"
        "artist \"Beatles\" = \"The Beatles\"\r\n"
        "\r\n"
        "artist \"oops = \"x\"\n"
        "   # indented comment\n"
        "preset remastered\n"
        "flip \"a\"\n"
        "exclude title \"*lullaby*\"";  // no line end at the end
    const RulesFile file = ParseRules(bytes);
    ASSERT_EQ(file.rules.rules.size(), 3u);
    EXPECT_EQ(file.rules.rules[0].line, 2);
    EXPECT_EQ(file.rules.rules[0].kind, RuleKind::RenameArtist);
    EXPECT_EQ(file.rules.rules[1].line, 6);
    EXPECT_EQ(file.rules.rules[2].line, 8);
    // The last line has no line end and must still be read.
    EXPECT_EQ(file.rules.rules[2].kind, RuleKind::ExcludeTitle);
    ASSERT_EQ(file.problems.size(), 2u);
    EXPECT_EQ(file.problems[0].line, 4);
    EXPECT_EQ(file.problems[1].line, 7);
}

// Names in a rule must have the same bytes as the names recorded in the statistics, or a
// comparison between them would miss. The two UTF-8 bytes of é become the single byte E9.
TEST(RulesFile, NamesAreInStoredForm) {
    std::string problem;
    // "é" is one byte of Windows-1252; "ÿ" is recorded as "Ÿ" in a new name (byte 255 separates fields).
    const std::optional<NameRule> rule = ParseRuleLine("artist \"Beyonc\xC3\xA9\" = \"\xC3\xBF\"", problem);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->artist, "Beyonc\xE9");
    EXPECT_EQ(rule->newArtist, "\x9F");
}

TEST(RulesFile, MissingFileHasNoRulesAndAChangeIsTakenInByStamp) {
    testing::MemoryFileSystem files;
    RulesOnDisk rules;
    // True means the rules were taken in anew. The first call says so even without a file, because
    // nothing had been looked at before; the missing file simply gives no rules.
    EXPECT_TRUE(KeepRulesCurrent(rules, "d/rules.txt", files));
    EXPECT_TRUE(rules.file.rules.rules.empty());
    EXPECT_FALSE(KeepRulesCurrent(rules, "d/rules.txt", files));  // still none: not read again
    files.files["d/rules.txt"] = "preset explicit\n";
    EXPECT_TRUE(KeepRulesCurrent(rules, "d/rules.txt", files));
    ASSERT_EQ(rules.file.rules.rules.size(), 1u);
    // The count is taken after the load, so the next call can show that an unchanged file is
    // noticed without reading its contents again.
    const int reads = files.reads;
    EXPECT_FALSE(KeepRulesCurrent(rules, "d/rules.txt", files));
    EXPECT_EQ(files.reads, reads);
    files.files["d/rules.txt"] = "preset explicit\npreset deluxe\n";
    // The new contents replace the old rules rather than adding to them: two presets in the file
    // give two rules, not three.
    EXPECT_TRUE(KeepRulesCurrent(rules, "d/rules.txt", files));
    EXPECT_EQ(rules.file.rules.rules.size(), 2u);
    // Loading directly treats a missing file the same way, as no rules and not as an error.
    EXPECT_TRUE(LoadRules("d/none.txt", files).rules.rules.empty());
}

}  // namespace
}  // namespace spintallies
