#include "ui/model/list_text.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include "core/name_storage.h"

namespace spintallies {
namespace {

// A font for the tests: most letters 6 pixels, East Asian ones 12, "…" 9,
// combining marks and joiners 2 (so that a mark cut from its letter would
// show in the width).
int32_t TestWidth(std::u32string_view text) {
    int32_t w = 0;
    for (char32_t c : text) {
        if (c == kEllipsis) {
            w += 9;
        } else if (c == 0x0301 || c == 0x200D) {
            w += 2;
        } else if (c >= 0x3000 && c <= 0x9FFF) {
            w += 12;
        } else {
            w += 6;
        }
    }
    return w;
}

struct FitCase {
    const char* name;
    std::u32string text;
    int32_t room;
    std::u32string shown;
};

class FitCell : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitCell, ShowsWhatFits) {
    const FitCase& c = GetParam();
    const std::u32string shown = FitCellText(c.text, c.room, TestWidth);
    EXPECT_EQ(NameToUtf8(NameFromCodePoints(shown)), NameToUtf8(NameFromCodePoints(c.shown)));
    EXPECT_LE(TestWidth(shown), c.room);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, FitCell,
    ::testing::Values(
        FitCase{"FitsWhole", U"Abba", 30, U"Abba"},
        FitCase{"FitsExactly", U"Abba", 24, U"Abba"},
        FitCase{"CutAtTheEnd", U"Abba", 23, U"Ab\u2026"},
        FitCase{"OnlyTheEllipsisFits", U"Abba", 14, U"\u2026"},
        FitCase{"NothingFits", U"Abba", 8, U""},
        FitCase{"EmptyText", U"", 0, U""},
        FitCase{"SpacesBeforeTheCutLeftOut", U"Abc defgh", 34, U"Abc\u2026"},
        FitCase{"OnlySpacesBeforeTheCut", U"   defgh", 20, U"\u2026"},
        // "Cafe" and the accent of its "e" (two characters): "Cafe…" would fit
        // in 33 pixels but parts the accent from its letter.
        FitCase{"CombiningMarkStaysWithItsLetter", U"Cafe\u0301 Noir", 33, U"Caf\u2026"},
        FitCase{"CombiningMarkKeptWhenItFits", U"Cafe\u0301 Noir", 35, U"Cafe\u0301\u2026"},
        FitCase{"WideLetters", U"\u6771\u4EAC\u4E8B\u5909", 35, U"\u6771\u4EAC\u2026"},
        // A family emoji: man, joiner, woman. Neither side of the joiner is a cut.
        FitCase{"JoinedEmojiNotParted", U"ab\U0001F468\u200D\U0001F469xyz", 30, U"ab\u2026"},
        FitCase{"JoinedEmojiWhole", U"ab\U0001F468\u200D\U0001F469xyz", 36,
                U"ab\U0001F468\u200D\U0001F469\u2026"},
        FitCase{"CyrillicCut", U"\u041A\u0438\u043D\u043E \u0413\u0440\u0443\u043F\u043F\u0430", 40,
                U"\u041A\u0438\u043D\u043E\u2026"}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// Every character that utf8proc keeps in one letter with the one before it is
// one a cut never falls before.
TEST(MayCutBefore, AgreesWithUtf8procOverTheWholeCodeSpace) {
    std::u32string text = U"a?";
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        text[1] = c;
        const bool breaks = utf8proc_grapheme_break('a', static_cast<utf8proc_int32_t>(c));
        ASSERT_EQ(MayCutBefore(text, 1), breaks) << "U+" << std::hex << static_cast<uint32_t>(c);
    }
}

TEST(MayCutBefore, NeverRightAfterAJoiner) {
    EXPECT_FALSE(MayCutBefore(U"\U0001F468\u200D\U0001F469", 2));
    EXPECT_TRUE(MayCutBefore(U"\U0001F468\U0001F469", 1));
}

struct TipCase {
    const char* name;
    std::vector<ChartColumn> columns;
    std::vector<std::string> cells;  // stored form
    bool cut;
    std::string tip;                 // UTF-8
};

class Tip : public ::testing::TestWithParam<TipCase> {};

TEST_P(Tip, IsTheWholeRow) {
    const TipCase& c = GetParam();
    EXPECT_EQ(RowTip(c.columns, c.cells, c.cut), c.tip);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Tip,
    ::testing::Values(
        TipCase{"TrackRowInEveryScript",
                TrackColumns(28),
                {"1", "&#1050;&#1080;&#1085;&#1086;", "&#26481;&#20140; &#128512;", "Caf\xE9", "12"},
                true,
                "Position: 1\nArtist: \xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE\nTitle: \xE6\x9D\xB1\xE4\xBA\xAC "
                "\xF0\x9F\x98\x80\nAlbum: Caf\xC3\xA9\nPlays: 12"},
        TipCase{"NothingCutNoTip", TrackColumns(28), {"1", "A", "B", "C", "2"}, false, ""},
        TipCase{"EmptyAlbumLeftOut", TrackColumns(28), {"3", "Alpha", "A long title", "", "4"}, true,
                "Position: 3\nArtist: Alpha\nTitle: A long title\nPlays: 4"},
        TipCase{"AlbumChart", AlbumColumns(), {"2", "Dawn Record - Alpha Band", "7"}, true,
                "Position: 2\nAlbum - Artist: Dawn Record - Alpha Band\nPlays: 7"},
        TipCase{"ArtistChart", ArtistColumns(), {"10", "Alpha Band", "13"}, true,
                "Position: 10\nArtist: Alpha Band\nPlays: 13"},
        TipCase{"ReferenceTypedAsANameShownAsTyped", ArtistColumns(), {"1", "&#38;#65;", "1"}, true,
                "Position: 1\nArtist: &#65;\nPlays: 1"}),
    [](const ::testing::TestParamInfo<TipCase>& info) { return info.param.name; });

}  // namespace
}  // namespace spintallies
