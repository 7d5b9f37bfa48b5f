// The song table: every song ever counted, with its plays per week, per month
// and in all, and the period indices worked out from its start day.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.h"
#include "stats/packed_slots.h"
#include "stats/song_index.h"

namespace spintallies {

struct SongRow {
    std::string Artist;        // as first recorded, letter case kept
    std::string Title;
    std::string Album;         // may be empty
    PackedSlots WeekHistory;   // one PackedCount slot per week index
    PackedSlots MonthHistory;  // one PackedCount slot per month index
    int32_t TotalPlays = 0;
    int32_t LastWeekPosition = 0;   // place in the previous week's ranking, 0 if none
    int32_t LastMonthPosition = 0;  // the same for the previous month
};

struct SongTable {
    std::vector<SongRow> rows;  // row r of the file is rows[r - 1]; rows are only appended
    SerialDay StartDate = 0;
    // Finds a row by its names (FindSongRow); kept up to date at each look-up.
    mutable SongIndex index;
};

inline int32_t SongCount(const SongTable& table) { return static_cast<int32_t>(table.rows.size()); }

// Every song's total plays added up: the plays the table holds in all.
inline int64_t TotalPlaysOf(const SongTable& table) {
    int64_t sum = 0;
    for (const SongRow& row : table.rows) sum += row.TotalPlays;
    return sum;
}

struct Periods {
    int32_t WeekIndex = 0;
    int32_t MonthIndex = 0;
    int32_t PosWeekIndex = 0;
    int32_t PosMonthIndex = 0;
};

}  // namespace spintallies
