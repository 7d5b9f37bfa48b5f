// The chart of any range of days, counted from the journal's plays of those
// days: each play goes to its song's row of the song table, and the one chart
// builder ranks, groups and cuts the rows as it does every chart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/chart_rows.h"
#include "core/clock.h"
#include "stats/journal_line.h"
#include "stats/song_table.h"

namespace spintallies {

// Each row's plays among `plays`. A play goes to the row of its song: its
// names in their stored form (as recorded, RecordableText), found as a play
// is counted (FindSongRow: the first row whose names are each the same
// without regard to case, in every script). A play whose song has no row
// (counted in another local.dat) gets one appended to `table` after every
// other, with no history, so it ranks after the table's rows on a tie.
std::vector<int64_t> PlaysByRow(SongTable& table, const std::vector<JournalPlay>& plays);

// The chart of `kind` of the plays (PlaysByRow, then the chart builder), cut
// at `entries` rows (0 or less: none); no row has a mark.
Chart MakeDaysChart(SongTable& table, const std::vector<JournalPlay>& plays, ChartKind kind, int32_t entries);

// What a range of days is called where a person reads it, in UTF-8, in the
// manner of the week's caption: "13–19 Dec 2026", "29 Nov – 5 Dec 2026",
// "27 Dec 2026 – 2 Jan 2027", and a single day "14 Dec 2026".
std::string DaysCaption(SerialDay from, SerialDay to);

}  // namespace spintallies
