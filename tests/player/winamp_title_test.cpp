/*
 * Checks three small conversions of what Winamp and its registration give: a window text into a
 * song title, an open command into a program path, and a numeric answer into a play state. Each
 * has its own case table and one parameterized test that compares a single call with the expected
 * value, so a new case needs just a new row.
 */
#include "player/winamp/winamp_title.h"

#include <gtest/gtest.h>

#include <string>

namespace spintallies {
namespace {

struct TitleCase {
    const char* name;
    std::string window;
    std::string clean;
};

// A case prints as its name.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class CleanWinampTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(CleanWinampTitleTest, RemovesTheSuffixes) {
    EXPECT_EQ(CleanWinampTitle(GetParam().window), GetParam().clean);
}

// The removed pieces are "- Winamp" and " [Paused]", wherever they stand and in exactly this case.
// The space before the dash isn't part of the first piece, which is why "1. Band - Song - Winamp"
// keeps a space at its end. In "OnePass" the cut joins "- W" and "inamp" into a new "- Winamp"
// that stays. The NUL case needs its lengths, 12 and 4, to get past the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanWinampTitleTest,
    ::testing::Values(
        TitleCase{"NoSuffix", "1. Band - Song", "1. Band - Song"},
        TitleCase{"Playing", "1. Band - Song - Winamp", "1. Band - Song "},
        TitleCase{"Paused", "1. Band - Song - Winamp [Paused]", "1. Band - Song "},
        TitleCase{"OnlySuffix", "- Winamp", ""},
        TitleCase{"Empty", "", ""},
        TitleCase{"InsideTheSongTitle", "2. X - Winamp Blues - Winamp", "2. X  Blues "},
        TitleCase{"SpaceBeforeSuffixStays", "Song- Winamp", "Song"},
        TitleCase{"CaseSensitive", "3. a - b - WINAMP [paused]", "3. a - b - WINAMP [paused]"},
        TitleCase{"PausedWithoutWinamp", "Song [Paused] end", "Song end"},
        // One left-to-right pass: text that meets after a removal stays.
        TitleCase{"OnePass", "- W- Winampinamp", "- Winamp"},
        TitleCase{"RepeatedSuffix", "a- Winamp- Winamp", "a"},
        TitleCase{"NulBytesKept", std::string("a\0b - Winamp", 12), std::string("a\0b ", 4)},
        TitleCase{"HighBytesKept", "\xE9t\xE9 - Winamp", "\xE9t\xE9 "}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

struct CommandCase {
    const char* name;
    std::string command;
    std::string path;
};

// A case prints as its name.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class ProgramPathFromCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ProgramPathFromCommandTest, CutsThePath) {
    EXPECT_EQ(ProgramPathFromCommand(GetParam().command), GetParam().path);
}

// The cut goes by place, not by quotes: one character from the front and six from the end, the
// length of the closing quote, the space and "%1" in its quotes. Eight characters therefore leave
// one, "a", and seven leave nothing. The 16 characters of the unquoted command lose their "C" and
// "exe %1" in the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramPathFromCommandTest,
    ::testing::Values(
        CommandCase{"Registered", "\"C:\\Program Files\\Winamp\\winamp.exe\" \"%1\"",
                    "C:\\Program Files\\Winamp\\winamp.exe"},
        CommandCase{"Empty", "", ""},
        CommandCase{"SevenCharacters", "\"a\" \"%1", ""},
        CommandCase{"EightCharacters", "\"a\" \"%1\"", "a"},
        CommandCase{"OtherShapeIsCutAlike", "C:\\winamp.exe %1", ":\\winamp."}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* name;
    int32_t answer;
    PlayState state;
};

class PlayStateOfWinampAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(PlayStateOfWinampAnswerTest, ReadsTheAnswer) {
    EXPECT_EQ(PlayStateOfWinampAnswer(GetParam().answer), GetParam().state);
}

// 1 plays, 0 is stopped (and what a window that has gone answers), every
// other answer is taken as paused, Winamp's 3 among them.
INSTANTIATE_TEST_SUITE_P(
    Answers, PlayStateOfWinampAnswerTest,
    ::testing::Values(AnswerCase{"Playing", 1, PlayState::Playing}, AnswerCase{"Stopped", 0, PlayState::Stopped},
                      AnswerCase{"Paused", 3, PlayState::Paused}, AnswerCase{"OtherNumber", 2, PlayState::Paused},
                      AnswerCase{"Negative", -1, PlayState::Paused}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
