#include "stats/song_index.h"

#include "core/text.h"
#include "stats/song_table.h"

namespace spintallies {

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr uint64_t kFnvPrime = 1099511628211ULL;

// The case-folded byte for each byte.
struct FoldTable {
    unsigned char folded[256];
    FoldTable() {
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            folded[b] = static_cast<unsigned char>(LowerCase8(std::string_view(&c, 1))[0]);
        }
    }
};

const FoldTable& Folds() {
    static const FoldTable table;
    return table;
}

uint64_t HashFolded(uint64_t h, std::string_view text, const FoldTable& folds) {
    for (char c : text) {
        h ^= folds.folded[static_cast<unsigned char>(c)];
        h *= kFnvPrime;
    }
    // A byte no name holds ends each name, so "ab"+"c" and "a"+"bc" differ.
    h ^= 0xFF;
    h *= kFnvPrime;
    return h;
}

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

void Insert(SongIndex& index, int32_t row) {
    const size_t mask = index.slots.size() - 1;
    size_t slot = Mix(index.hashes[static_cast<size_t>(row)]) & mask;
    while (index.slots[slot] != 0) slot = (slot + 1) & mask;
    index.slots[slot] = row + 1;
}

// Adds the rows appended since the last call; grows the slots to stay at most
// half full; starts again when the table has fewer rows than were indexed.
void CatchUp(SongIndex& index, const SongTable& table) {
    const size_t rows = table.rows.size();
    if (rows == index.indexed) return;
    if (rows < index.indexed) index = SongIndex{};
    const FoldTable& folds = Folds();
    size_t capacity = index.slots.size();
    if (capacity < 2 * rows + 2) {
        capacity = 16;
        while (capacity < 2 * rows + 2) capacity *= 2;
        index.slots.assign(capacity, 0);
        for (size_t r = 0; r < index.indexed; ++r) Insert(index, static_cast<int32_t>(r));
    }
    index.hashes.resize(rows);
    for (size_t r = index.indexed; r < rows; ++r) {
        const SongRow& row = table.rows[r];
        uint64_t h = HashFolded(kFnvOffset, row.Artist, folds);
        h = HashFolded(h, row.Title, folds);
        h = HashFolded(h, row.Album, folds);
        index.hashes[r] = h;
        Insert(index, static_cast<int32_t>(r));
    }
    index.indexed = rows;
}

}  // namespace

uint64_t SongKeyHash(std::string_view artist, std::string_view title, std::string_view album) {
    const FoldTable& folds = Folds();
    return HashFolded(HashFolded(HashFolded(kFnvOffset, artist, folds), title, folds), album, folds);
}

int32_t FindSongRow(const SongTable& table, std::string_view artist, std::string_view title,
                    std::string_view album) {
    SongIndex& index = table.index;
    // The first look-up scans and leaves a one-slot index as its mark; the
    // second builds the index (a table just read and used for one play, as by
    // the command line, pays no more than the scan).
    if (index.slots.empty()) {
        index.slots.assign(1, 0);
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const SongRow& row = table.rows[r];
            if (EqualNoCase8(row.Artist, artist) && EqualNoCase8(row.Album, album) &&
                EqualNoCase8(row.Title, title)) {
                return static_cast<int32_t>(r);
            }
        }
        return -1;
    }
    CatchUp(index, table);
    if (index.slots.empty()) return -1;
    const uint64_t h = SongKeyHash(artist, title, album);
    const size_t mask = index.slots.size() - 1;
    for (size_t slot = Mix(h) & mask; index.slots[slot] != 0; slot = (slot + 1) & mask) {
        const int32_t row = index.slots[slot] - 1;
        if (index.hashes[static_cast<size_t>(row)] != h) continue;
        const SongRow& candidate = table.rows[static_cast<size_t>(row)];
        if (EqualNoCase8(candidate.Artist, artist) && EqualNoCase8(candidate.Album, album) &&
            EqualNoCase8(candidate.Title, title)) {
            return row;
        }
    }
    return -1;
}

}  // namespace spintallies
