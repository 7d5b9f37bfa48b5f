// The song index: a hash of each row's case-free artist, title and album keys
// (NameKey), so that finding a song's row takes the same time however many
// songs the table holds, and finds the row RecordPlay's rule finds (the first
// row whose three names are each SameName). It lives in the table
// (SongTable::index) and follows it: rows that were appended since the last
// look-up are added at the next one, and a table that shrank (a play taken
// back) is indexed anew.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spintallies {

struct SongTable;

struct SongIndex {
    std::vector<int32_t> buckets;    // open addressing: row + 1, 0 for an empty bucket
    std::vector<uint64_t> hashes;  // the key hash of each indexed row
    size_t indexed = 0;            // rows [0, indexed) are in the index
};

// The hash of a song's case-free artist, title and album keys (stored names):
// equal for any two songs whose names are each SameName.
uint64_t SongKeyHash(std::string_view artist, std::string_view title, std::string_view album);

// The first row (from 0) whose artist, title and album are each SameName as
// these, or -1 when there is none.
int32_t FindSongRow(const SongTable& table, std::string_view artist, std::string_view title,
                    std::string_view album);

}  // namespace spintallies
