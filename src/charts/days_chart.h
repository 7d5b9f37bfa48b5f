// The chart of any range of days, counted from the journal's plays of those
// days: each play goes to its song's row of the song table, and the one chart
// builder ranks, groups and cuts the rows as it does every chart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/chart_rows.h"
#include "charts/key_index.h"
#include "core/clock.h"
#include "stats/journal_line.h"
#include "stats/song_table.h"

namespace spintallies {

// Finds the row of a journal play's song in a song table: its names in
// their stored form (as recorded, RecordableText), found as a play is counted
// (FindSongRow: the first row whose names are each the same without regard to
// case, in every script). A song with no row (counted in another local.dat)
// gets one appended to the table after every other, with no history, so it
// ranks after the table's rows on a tie. The names met are remembered as the
// journal writes them, so each is looked up once.
struct SongRowFinder {
    SongTable& table;
    KeyIndex met;                   // the names met, joined by NUL
    std::vector<int32_t> metRows;   // the row of each name met
    std::string names;              // the names being looked up, joined
    int32_t RowOf(const JournalPlayView& play);
};

// The chart of `kind` of the plays that count, given by their rows (each
// play's SongRowFinder::RowOf), made by the chart builder and cut at `entries`
// rows (0 or less: none); no row has a mark.
Chart MakeDaysChart(const SongTable& table, const std::vector<size_t>& rowOfEachPlay, ChartKind kind,
                    int32_t entries);

// What a range of days is called where a person reads it, in UTF-8, in the
// manner of the week's caption: "13–19 Dec 2026", "29 Nov – 5 Dec 2026",
// "27 Dec 2026 – 2 Jan 2027", and a single day "14 Dec 2026".
std::string DaysCaption(SerialDay from, SerialDay to);

}  // namespace spintallies
