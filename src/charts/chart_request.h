// What a chart build is asked for: which ranking, over which period, cut at
// how many rows; and the small picture each row gets for its movement.
#pragma once

#include <cstdint>

namespace spintallies {

enum class ChartKind { Tracks, Artists, Albums };

// The kinds of period a chart counts. The window shows the current week,
// month or all time (numbered as the program has always numbered them: 1, 2,
// 3); a chart by date also counts a calendar year.
enum class ChartPeriod : int32_t { Week = 1, Month = 2, AllTime = 3, Year = 4 };

// The small picture beside a row's position.
enum class MovementImage : int { None = 0, Up = 1, Down = 2, Same = 3, New = 4 };

// The chart of the current week, month or all time, as the window shows it.
struct ChartRequest {
    ChartKind kind = ChartKind::Tracks;
    ChartPeriod period = ChartPeriod::Week;
    int32_t entries = 50;  // most rows; 0 or less: no cut
};

}  // namespace spintallies
