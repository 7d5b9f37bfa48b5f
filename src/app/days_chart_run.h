// The chart of any range of days of a statistics folder: the journal's plays
// of those days that count, charted against local.dat's song table, read as
// no writer has them half-way.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "charts/chart_rows.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "stats/journal_file.h"

namespace spintallies {

struct DaysChartRequest {
    std::string folder;  // holds local.dat and plays.jsonl, without a trailing separator
    SerialDay from = 0;  // the days the plays were counted on, both included
    SerialDay to = 0;
    ChartKind kind = ChartKind::Tracks;
    int32_t entries = 50;  // most rows; 0 or less: no cut
    std::chrono::milliseconds lockWait = kCommandLockWait;
};

struct DaysChart {
    Chart chart;  // no row has a mark
    SerialDay began = 0;                   // the day of the journal's first save
    std::vector<JournalProblem> problems;  // lines that could not be read, left out
};

// The chart of the range. A folder without a journal is refused, and so is a
// range that begins before the journal's first save when local.dat held
// plays then: the counts of local.dat cannot be split by day.
// Throws SpinTalliesError naming plays.jsonl for that (Io), and as ListPlays
// does when local.dat or the journal cannot be read.
DaysChart MakeDaysChartOf(const DaysChartRequest& request, FileSystem& files);

}  // namespace spintallies
