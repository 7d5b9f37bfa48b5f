// A chart as typed rows: what every builder returns and every front end maps
// to its own output (a list's cells, a table, JSON, a report page).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/chart_request.h"

namespace spintallies {

// One row of a chart.
struct ChartRow {
    int32_t position = 0;  // from 1, never shared
    MovementImage image = MovementImage::None;
    int64_t plays = 0;     // in the period
    int32_t song = -1;     // tracks: the song's row in the table
    int32_t group = -1;    // artists and albums: the group, numbered in order of making
    std::string artist, title, album;  // tracks: the song's names
    std::string name;      // artists and albums: the group's shown name (albums: "album - artist")
};

struct Chart {
    ChartKind kind = ChartKind::Tracks;
    std::vector<ChartRow> rows;  // most plays first, equal counts in table (or making) order
    bool cut = false;            // the rows stop at the Entries cut
};

}  // namespace spintallies
