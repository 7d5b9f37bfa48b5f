// The song index finds the row RecordPlay's rule finds: the first row whose
// artist, album and title are each the same name without regard to case.
#include "stats/song_index.h"

#include <gtest/gtest.h>

#include <random>

#include "core/name_storage.h"
#include "stats/song_table.h"

namespace spintallies {
namespace {

SongRow Row(std::string artist, std::string title, std::string album) {
    SongRow row;
    row.Artist = std::move(artist);
    row.Title = std::move(title);
    row.Album = std::move(album);
    return row;
}

// The rule the index stands in for, as a plain scan.
int32_t Scan(const SongTable& table, const std::string& a, const std::string& t, const std::string& al) {
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const SongRow& row = table.rows[r];
        if (SameName(row.Artist, a) && SameName(row.Album, al) && SameName(row.Title, t)) {
            return static_cast<int32_t>(r);
        }
    }
    return -1;
}

struct FindCase {
    std::string name, artist, title, album;  // UTF-8
    int32_t row;
};

std::ostream& operator<<(std::ostream& os, const FindCase& c) { return os << c.name; }

SongTable Table() {
    SongTable table;
    const char* const names[][3] = {
        {"abc", "def", "ghi"},
        {"ABC", "def", ""},
        {"\xC3\x89t\xC3\xA9", "Song", "Album"},  // Été
        {"ab", "cdef", "ghi"},
        {"", "", ""},
        {"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE", "\xD0\x9C\xD0\xB0\xD0\xBC\xD0\xB0", ""},  // Кино, Мама
        {"\xE6\x9D\xB1\xE4\xBA\xAC\xE4\xBA\x8B\xE5\xA4\x89", "\xE7\xBE\xA4\xE9\x9D\x92", "\xE6\x95\x99"},  // 東京事変
        {"\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82", "x", ""},  // Οδός
        {"\xC2\xB5", "micro", ""},                      // µ, which folds outside Windows-1252
        {"Literal &#65;", "A", ""},
        {"abc", "DEF", "GHI"},  // the same song as row 0 (a file written by hand)
    };
    for (const auto& n : names) table.rows.push_back(Row(NameFromUtf8(n[0]), NameFromUtf8(n[1]), NameFromUtf8(n[2])));
    return table;
}

class FindsSong : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindsSong, AsTheScanDoes) {
    const FindCase& c = GetParam();
    const SongTable table = Table();
    const std::string artist = NameFromUtf8(c.artist);
    const std::string title = NameFromUtf8(c.title);
    const std::string album = NameFromUtf8(c.album);
    EXPECT_EQ(Scan(table, artist, title, album), c.row);
    // The first look-up scans, the later ones go through the index.
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(FindSongRow(table, artist, title, album), c.row) << pass;
}

INSTANTIATE_TEST_SUITE_P(
    Names, FindsSong,
    ::testing::Values(
        FindCase{"Exact", "abc", "def", "ghi", 0}, FindCase{"OtherCase", "ABC", "DEF", "GHI", 0},
        FindCase{"OtherAlbumIsAnotherSong", "abc", "def", "", 1},
        FindCase{"AccentedCapitals", "\xC3\xA9T\xC3\x89", "SONG", "album", 2},
        FindCase{"NamesDoNotRunIntoEachOther", "abc", "def", "ghI", 0},
        FindCase{"SplitElsewhere", "ab", "cdef", "ghi", 3}, FindCase{"EmptyNames", "", "", "", 4},
        FindCase{"CyrillicCapitals", "\xD0\x9A\xD0\x98\xD0\x9D\xD0\x9E", "\xD0\xBC\xD0\xB0\xD0\xBC\xD0\xB0", "", 5},
        FindCase{"Japanese", "\xE6\x9D\xB1\xE4\xBA\xAC\xE4\xBA\x8B\xE5\xA4\x89", "\xE7\xBE\xA4\xE9\x9D\x92",
                 "\xE6\x95\x99", 6},
        FindCase{"GreekFinalSigma", "\xCE\xBF\xCE\x94\xCF\x8C\xCE\xA3", "X", "", 7},
        FindCase{"MicroSignIsGreekMu", "\xCE\x9C", "MICRO", "", 8},
        FindCase{"LiteralReferenceIsNotTheLetter", "Literal A", "A", "", -1},
        FindCase{"LiteralReference", "LITERAL &#65;", "a", "", 9},
        FindCase{"Missing", "abc", "xyz", "ghi", -1}),
    [](const auto& info) { return info.param.name; });

TEST(FindsSong, FollowsRowsAppendedAndTakenBack) {
    SongTable table = Table();
    const int32_t next = SongCount(table);
    EXPECT_EQ(FindSongRow(table, "new", "song", ""), -1);
    table.rows.push_back(Row("New", "Song", ""));
    EXPECT_EQ(FindSongRow(table, "new", "song", ""), next);
    table.rows.pop_back();
    EXPECT_EQ(FindSongRow(table, "new", "song", ""), -1);
    EXPECT_EQ(FindSongRow(table, "abc", "def", "ghi"), 0);
}

TEST(FindsSong, ManyRowsEachFoundAtItsPlace) {
    SongTable table;
    for (int i = 0; i < 5000; ++i) {
        table.rows.push_back(Row("Artist " + std::to_string(i % 97), "Title " + std::to_string(i), "Album"));
        if (i % 1000 == 0) {
            EXPECT_EQ(FindSongRow(table, "artist 0", "title 0", "album"), 0);
        }
    }
    for (int i = 0; i < 5000; i += 7) {
        EXPECT_EQ(FindSongRow(table, "ARTIST " + std::to_string(i % 97), "title " + std::to_string(i), "ALBUM"), i);
    }
}

// Names drawn from letters of several scripts in either case (and a few that
// fold outside their own set): whatever the table holds, duplicates included,
// the index and the scan agree on every look-up.
TEST(FindsSong, AgreesWithTheScanOnMixedScripts) {
    const std::vector<std::u32string> letters = {
        U"a", U"A", U"\u00E9", U"\u00C9", U"\u00FF", U"\u0178", U"\u00B5", U"\u039C", U"\u03BC",
        U"\u0434", U"\u0414", U"\u03C3", U"\u03C2", U"\u03A3", U"\u6771", U"\u4EAC", U"\u212A", U"k",
        U"K", U"\U0001F600", U"&", U"#", U"&#65;", U" ", U"\u0130", U"i", U"I"};
    std::mt19937 random(12);
    auto name = [&] {
        std::u32string text;
        const int length = static_cast<int>(random() % 4);
        for (int i = 0; i < length; ++i) text += letters[random() % letters.size()];
        return NameFromCodePoints(text);
    };
    SongTable table;
    for (int i = 0; i < 3000; ++i) {
        const std::string artist = name(), title = name(), album = random() % 3 == 0 ? name() : std::string();
        ASSERT_EQ(FindSongRow(table, artist, title, album), Scan(table, artist, title, album)) << i;
        if (random() % 2 == 0) table.rows.push_back(Row(artist, title, album));
    }
}

}  // namespace
}  // namespace spintallies
