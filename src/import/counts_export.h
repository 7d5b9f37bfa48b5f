// Every song's counts week by week and month by month, for spreadsheets (CSV)
// and for moving the statistics (JSON, which the import reads back into the
// same local.dat byte for byte).
#pragma once

#include <string>
#include <string_view>

#include "stats/song_table.h"

namespace spintallies {

// CSV (RFC 4180, UTF-8): the header period,start,artist,title,album,plays and a
// line for every week and every month in which a song was played, songs in row
// order, weeks before months. `start` is the period's first day: the Sunday
// that begins the week, the first of the month.
std::string FormatCountsCsv(const SongTable& table);

// JSON: {"spintallies": {"export": 1, "start": "YYYY-MM-DD"}, "songs": [{"artist",
// "title", "album", "plays", "weeks": [["YYYY-MM-DD", count], ...], "weekSlots",
// "months": [...], "monthSlots"}, ...]}; "weekSlots" and "monthSlots" keep the
// length of each history.
std::string FormatCountsJson(const SongTable& table);

// The table a JSON export holds. Throws SpinTalliesError (Format) naming the
// file and the song at the first thing that is not as FormatCountsJson writes
// it (or past the file's limits).
SongTable ParseCountsJson(std::string_view text, const std::string& fileName);

}  // namespace spintallies
