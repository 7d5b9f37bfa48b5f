#include "stats/song_index.h"

#include "core/name_storage.h"
#include "stats/song_table.h"

namespace spintallies {

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr uint64_t kFnvPrime = 1099511628211ULL;

// Hashes a name's case-free key (NameKey), then a byte no key holds, so that
// "ab"+"c" and "a"+"bc" differ. `key` is scratch space for the key.
uint64_t HashName(uint64_t h, std::string_view stored, std::string& key) {
    key.clear();
    AppendNameKey(key, stored);
    for (char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= kFnvPrime;
    }
    h ^= 0xFF;
    h *= kFnvPrime;
    return h;
}

uint64_t HashSong(std::string_view artist, std::string_view title, std::string_view album, std::string& key) {
    return HashName(HashName(HashName(kFnvOffset, artist, key), title, key), album, key);
}

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

// The song identity RecordPlay has always used: the three names each the same
// without regard to case (SameName).
bool SameSong(const SongRow& row, std::string_view artist, std::string_view title, std::string_view album) {
    return SameName(row.Artist, artist) && SameName(row.Album, album) && SameName(row.Title, title);
}

void Insert(SongIndex& index, int32_t row) {
    const size_t mask = index.buckets.size() - 1;
    size_t slot = Mix(index.hashes[static_cast<size_t>(row)]) & mask;
    while (index.buckets[slot] != 0) slot = (slot + 1) & mask;
    index.buckets[slot] = row + 1;
}

// Adds the rows appended since the last call; grows the buckets to stay at most
// half full; starts again when the table has fewer rows than were indexed.
void CatchUp(SongIndex& index, const SongTable& table) {
    const size_t rows = table.rows.size();
    if (rows == index.indexed) return;
    if (rows < index.indexed) index = SongIndex{};
    size_t capacity = index.buckets.size();
    if (capacity < 2 * rows + 2) {
        capacity = 16;
        while (capacity < 2 * rows + 2) capacity *= 2;
        index.buckets.assign(capacity, 0);
        for (size_t r = 0; r < index.indexed; ++r) Insert(index, static_cast<int32_t>(r));
    }
    index.hashes.resize(rows);
    std::string key;
    for (size_t r = index.indexed; r < rows; ++r) {
        const SongRow& row = table.rows[r];
        index.hashes[r] = HashSong(row.Artist, row.Title, row.Album, key);
        Insert(index, static_cast<int32_t>(r));
    }
    index.indexed = rows;
}

}  // namespace

uint64_t SongKeyHash(std::string_view artist, std::string_view title, std::string_view album) {
    std::string key;
    return HashSong(artist, title, album, key);
}

int32_t FindSongRow(const SongTable& table, std::string_view artist, std::string_view title,
                    std::string_view album) {
    SongIndex& index = table.index;
    // The first look-up scans and leaves a one-bucket index as its mark; the
    // second builds the index (a table just read and used for one play, as by
    // the command line, pays no more than the scan).
    if (index.buckets.empty()) {
        index.buckets.assign(1, 0);
        for (size_t r = 0; r < table.rows.size(); ++r) {
            if (SameSong(table.rows[r], artist, title, album)) return static_cast<int32_t>(r);
        }
        return -1;
    }
    CatchUp(index, table);
    if (index.buckets.size() < 2) return -1;
    const uint64_t h = SongKeyHash(artist, title, album);
    const size_t mask = index.buckets.size() - 1;
    // The whole probe run is looked at: a table written by hand may hold the
    // same song twice, and the scan finds the first of them.
    int32_t found = -1;
    for (size_t slot = Mix(h) & mask; index.buckets[slot] != 0; slot = (slot + 1) & mask) {
        const int32_t row = index.buckets[slot] - 1;
        if (index.hashes[static_cast<size_t>(row)] != h || (found >= 0 && row > found)) continue;
        if (SameSong(table.rows[static_cast<size_t>(row)], artist, title, album)) found = row;
    }
    return found;
}

}  // namespace spintallies
