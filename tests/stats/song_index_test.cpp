// The song index finds the row the scan over the table would find.
#include "stats/song_index.h"

#include <gtest/gtest.h>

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

// The first row whose three names equal without regard to case: the rule the
// index stands in for.
int32_t Scan(const SongTable& table, const std::string& a, const std::string& t, const std::string& al) {
    auto lower = [](std::string s) {
        for (char& c : s) {
            unsigned char b = static_cast<unsigned char>(c);
            if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) c = static_cast<char>(b + 32);
        }
        return s;
    };
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const SongRow& row = table.rows[r];
        if (lower(row.Artist) == lower(a) && lower(row.Title) == lower(t) && lower(row.Album) == lower(al)) {
            return static_cast<int32_t>(r);
        }
    }
    return -1;
}

struct FindCase {
    std::string name, artist, title, album;
    int32_t row;
};

std::ostream& operator<<(std::ostream& os, const FindCase& c) { return os << c.name; }

SongTable Table() {
    SongTable table;
    table.rows = {Row("abc", "def", "ghi"), Row("ABC", "def", ""), Row("\xC9t\xE9", "Song", "Album"),
                  Row("ab", "cdef", "ghi"), Row("", "", "")};
    return table;
}

class FindsSong : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindsSong, AsTheScanDoes) {
    const FindCase& c = GetParam();
    const SongTable table = Table();
    EXPECT_EQ(FindSongRow(table, c.artist, c.title, c.album), c.row);
    EXPECT_EQ(Scan(table, c.artist, c.title, c.album), c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FindsSong,
    ::testing::Values(FindCase{"Exact", "abc", "def", "ghi", 0}, FindCase{"OtherCase", "ABC", "DEF", "GHI", 0},
                      FindCase{"OtherAlbumIsAnotherSong", "abc", "def", "", 1},
                      FindCase{"AccentedCapitals", "\xE9T\xC9", "SONG", "album", 2},
                      FindCase{"NamesDoNotRunIntoEachOther", "abc", "def", "ghI", 0},
                      FindCase{"SplitElsewhere", "ab", "cdef", "ghi", 3}, FindCase{"EmptyNames", "", "", "", 4},
                      FindCase{"Missing", "abc", "xyz", "ghi", -1}),
    [](const auto& info) { return info.param.name; });

TEST(FindsSong, FollowsRowsAppendedAndTakenBack) {
    SongTable table = Table();
    EXPECT_EQ(FindSongRow(table, "new", "song", ""), -1);
    table.rows.push_back(Row("New", "Song", ""));
    EXPECT_EQ(FindSongRow(table, "new", "song", ""), 5);
    table.rows.pop_back();
    EXPECT_EQ(FindSongRow(table, "new", "song", ""), -1);
    EXPECT_EQ(FindSongRow(table, "abc", "def", "ghi"), 0);
}

TEST(FindsSong, ManyRowsEachFoundAtItsPlace) {
    SongTable table;
    for (int i = 0; i < 5000; ++i) {
        table.rows.push_back(Row("Artist " + std::to_string(i % 97), "Title " + std::to_string(i), "Album"));
        if (i % 1000 == 0) EXPECT_EQ(FindSongRow(table, "artist 0", "title 0", "album"), 0);
    }
    for (int i = 0; i < 5000; i += 7) {
        EXPECT_EQ(FindSongRow(table, "ARTIST " + std::to_string(i % 97), "title " + std::to_string(i), "ALBUM"), i);
    }
}

}  // namespace
}  // namespace spintallies
