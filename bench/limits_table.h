// A generated song table at the limits of local.dat, for the benchmarks and
// for whole-process timings of the command line.
#pragma once

#include <random>
#include <string>

#include "stats/song_table.h"
#include "stats/packed_count.h"
#include "stats/periods.h"

namespace spintallies {

struct TableSize {
    int songs, artists, albums, weeks, months, maxCount;
};

inline constexpr TableSize kLimits{32639, 6000, 12000, 520, 120, 1000};
inline constexpr TableSize kSmall{4000, 750, 1500, 520, 120, 1000};

inline std::string RandomHistory(std::mt19937& rng, int slots, int maxCount) {
    std::uniform_int_distribution<int> count(0, maxCount);
    std::string history;
    history.reserve(2 * static_cast<size_t>(slots));
    for (int k = 0; k < slots; ++k) history += PackCount(count(rng));
    return history;
}

// Songs spread over the artists (every artist has some), each on one of its
// artist's albums; names in a few letter cases so that grouping must fold them.
struct LimitsTable {
    SongTable table;
    Periods periods;  // the last week and month, with the previous ones ranked
};

inline LimitsTable MakeTable(const TableSize& size) {
    std::mt19937 rng(2026);
    LimitsTable state;
    state.table.StartDate = SerialFromCivil(2016, 12, 4);
    const int albumsPerArtist = size.albums / size.artists;
    std::uniform_int_distribution<int> artistOf(0, size.artists - 1);
    std::uniform_int_distribution<int> albumOf(0, albumsPerArtist - 1);
    std::uniform_int_distribution<int> caseOf(0, 3);
    std::uniform_int_distribution<int> total(0, size.maxCount);
    for (int s = 0; s < size.songs; ++s) {
        const int artist = s < size.artists ? s : artistOf(rng);
        const int album = artist * albumsPerArtist + albumOf(rng);
        SongRow song;
        song.Artist = "Artist number " + std::to_string(artist);
        if (caseOf(rng) == 0) song.Artist = "ARTIST NUMBER " + std::to_string(artist);
        song.Title = "Title " + std::to_string(s);
        song.Album = "Album " + std::to_string(album);
        song.WeekHistory = RandomHistory(rng, size.weeks, size.maxCount);
        song.MonthHistory = RandomHistory(rng, size.months, size.maxCount);
        song.TotalPlays = total(rng);
        state.table.rows.push_back(std::move(song));
    }
    state.periods.WeekIndex = size.weeks;
    state.periods.MonthIndex = size.months;
    RankPreviousWeek(state.table, state.periods);
    RankPreviousMonth(state.table, state.periods);
    state.periods.PosWeekIndex = size.weeks;
    state.periods.PosMonthIndex = size.months;
    return state;
}

}  // namespace spintallies
