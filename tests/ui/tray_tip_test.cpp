/*
 * Checks the tray tip text in two ways: a table of exact expected strings, one test per row,
 * covers each wording, and a separate test covers what happens when a name is too long. Both build
 * their songs with the same helper, which turns UTF-8 text into stored names. Lengths are measured
 * in UTF-16 units, not bytes, because the limit is counted that way.
 */
#include "ui/model/tray_tip.h"

#include <gtest/gtest.h>

#include "core/name_storage.h"

namespace spintallies {
namespace {

struct TipCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    SongNow song;
    bool notSaved;
    // The whole tip, compared in full, so a stray separator or line break fails the case.
    std::string expected;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of TipCase; a failure
// then prints the case name rather than raw bytes.
void PrintTo(const TipCase& c, std::ostream* os) { *os << c.name; }

class TrayTipTest : public ::testing::TestWithParam<TipCase> {};

TEST_P(TrayTipTest, SaysTheSongAndHowItStands) {
    EXPECT_EQ(TrayTipText(GetParam().song, GetParam().notSaved), GetParam().expected);
}

// Seconds are left at 0 for standings whose text shows no time. Where they are shown, 3725 is 3600
// + 120 + 5 and reads 1:02:05.
SongNow Song(SongStanding standing, const char* artist, const char* title, int32_t seconds = 0) {
    return SongNow{standing, NameFromUtf8(artist), NameFromUtf8(title), seconds};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayTipTest,
    ::testing::Values(
        TipCase{"nothing_plays", {}, false, "SpinTallies"},
        TipCase{"nothing_plays_not_saved", {}, true, "SpinTallies\nPlays not saved yet"},
        TipCase{"counting", Song(SongStanding::Counting, "Band", "Song", 80), false,
                "SpinTallies\nBand - Song: counts in 1:20"},
        TipCase{"counting_the_last_second", Song(SongStanding::Counting, "Band", "Song", 1), false,
                "SpinTallies\nBand - Song: counts in 0:01"},
        TipCase{"counting_over_an_hour", Song(SongStanding::Counting, "Band", "Song", 3725), false,
                "SpinTallies\nBand - Song: counts in 1:02:05"},
        TipCase{"paused", Song(SongStanding::Paused, "Band", "Song", 15), false,
                "SpinTallies\nBand - Song: paused, counts after 0:15 more"},
        TipCase{"counted", Song(SongStanding::Counted, "Band", "Song"), false, "SpinTallies\nBand - Song: counted"},
        TipCase{"counted_not_saved", Song(SongStanding::Counted, "Band", "Song"), true,
                "SpinTallies\nBand - Song: counted\nPlays not saved yet"},
        TipCase{"no_tags", Song(SongStanding::NotCountedNoTags, "", "Plain Artist - Plain Song"), false,
                "SpinTallies\nPlain Artist - Plain Song: not counted: no tags"},
        TipCase{"not_counted", Song(SongStanding::NotCounted, "Band", "Song"), false,
                "SpinTallies\nBand - Song: not counted"},
        TipCase{"excluded_by_a_rule", Song(SongStanding::Excluded, "Band", "Lullaby"), false,
                "SpinTallies\nBand - Lullaby: not counted: a rule excludes it"},
        TipCase{"artist_only", Song(SongStanding::Counted, "Band", ""), false, "SpinTallies\nBand: counted"},
        TipCase{"no_name", Song(SongStanding::Counting, "", "", 30), false, "SpinTallies\ncounts in 0:30"},
        TipCase{"any_script", Song(SongStanding::Counted, "Кино", "東京事変"), false,
                "SpinTallies\nКино - 東京事変: counted"}),
    [](const ::testing::TestParamInfo<TipCase>& info) { return std::string(info.param.name); });

// Expects valid UTF-8 and looks only at lead bytes: "…" has three bytes and adds 1, while U+1F3B5
// has four and adds 2, once in each test below.
size_t Utf16Length(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++n;  // a character begins
        if ((c & 0xF8) == 0xF0) ++n;  // four bytes: two UTF-16 units
    }
    return n;
}

// A long name is cut with "…" so that the whole tip keeps to the limit; the
// standing and the "not saved" line are always whole.
TEST(TrayTip, LongNamesAreCutToTheLimit) {
    const std::string artist(40, 'A');
    const std::string title(100, 'T');
    // Uncut this would take 191 units: 48 for the fixed text and 143 for "artist - title". The cut
    // falls in the title, and the artist stays whole.
    const std::string tip = TrayTipText(Song(SongStanding::Counting, artist.c_str(), title.c_str(), 80), true);
    EXPECT_EQ(Utf16Length(tip), kTrayTipLimit);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(tip.rfind("SpinTallies\nAAAA", 0), 0u);
    EXPECT_NE(tip.find("A - TTT"), std::string::npos);
    EXPECT_NE(tip.find("T…: counts in 1:20\nPlays not saved yet"), std::string::npos) << tip;

    // A name that just fits is not cut.
    const std::string fits(kTrayTipLimit - std::string("SpinTallies\n: counted").size(), 'x');
    // With no artist there is no " - ", so the fixed text is 21 units and the name fills the rest
    // exactly.
    EXPECT_EQ(TrayTipText(Song(SongStanding::Counted, "", fits.c_str()), false), "SpinTallies\n" + fits + ": counted");
    // One more letter and it is.
    const std::string over = fits + "y";
    // The "…" needs a unit of its own, so both the "y" and the last "x" give way.
    const std::string cut = TrayTipText(Song(SongStanding::Counted, "", over.c_str()), false);
    EXPECT_EQ(Utf16Length(cut), kTrayTipLimit);
    EXPECT_NE(cut.find("x…: counted"), std::string::npos) << cut;

    // Characters beyond the first plane take two units each, and are never split.
    std::string wide;
    for (int i = 0; i < 80; ++i) wide += "\U0001F3B5";
    const std::string notes = TrayTipText(Song(SongStanding::Counted, "", wide.c_str()), false);
    EXPECT_LE(Utf16Length(notes), kTrayTipLimit);
    // One unit may stay unused, when only half of a two-unit character would fit.
    EXPECT_GE(Utf16Length(notes), kTrayTipLimit - 1);
    EXPECT_NE(notes.find("\U0001F3B5…: counted"), std::string::npos);
}

}  // namespace
}  // namespace spintallies
