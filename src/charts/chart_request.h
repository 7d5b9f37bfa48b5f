// What a chart build is asked for: which ranking, over which period, cut at
// how many rows; and the small picture each row gets for its movement.
#pragma once

#include <cstdint>

namespace spintallies {

enum class ChartKind { Tracks, Artists, Albums };

// The numbers are the period's history slot kind as the program has always
// numbered them (1 week, 2 month, 3 all time).
enum class ChartPeriod : int32_t { Week = 1, Month = 2, AllTime = 3 };

// The small picture beside a row's position.
enum class MovementImage : int { None = 0, Up = 1, Down = 2, Same = 3, New = 4 };

struct ChartRequest {
    ChartKind kind = ChartKind::Tracks;
    ChartPeriod period = ChartPeriod::Week;
    int32_t entries = 50;  // most rows; 0 or less: no cut
};

}  // namespace spintallies
