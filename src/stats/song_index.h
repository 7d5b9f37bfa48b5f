// The song index: a hash of each row's case-folded artist, title and album, so
// that finding a song's row takes the same time however many songs the table
// holds. It lives in the table (SongTable::index) and follows it: rows that
// were appended since the last look-up are added at the next one, and a table
// that shrank (a play taken back) is indexed anew.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spintallies {

struct SongTable;

struct SongIndex {
    std::vector<int32_t> slots;    // open addressing: row + 1, 0 for an empty slot
    std::vector<uint64_t> hashes;  // the key hash of each indexed row
    size_t indexed = 0;            // rows [0, indexed) are in the index
};

// The hash of a song's case-folded artist, title and album (stored names).
uint64_t SongKeyHash(std::string_view artist, std::string_view title, std::string_view album);

// The row (from 0) whose artist, title and album equal these without regard to
// case, or -1 when there is none.
int32_t FindSongRow(const SongTable& table, std::string_view artist, std::string_view title,
                    std::string_view album);

}  // namespace spintallies
