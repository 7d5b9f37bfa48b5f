// local.dat: the song table on disk. Fields are separated by the byte 255:
// " <start day>" FF FF <song count> FF, then per row Artist FF Title FF Album FF
// WeekHistory FF MonthHistory FF <total plays> FF, then "rookie" CR LF. Counts
// are PackedCounts.
#pragma once

#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/data_files.h"
#include "core/file_io.h"
#include "stats/song_table.h"

namespace spintallies {

// Earliest and latest start day a statistics file may hold (1 January 100 and
// 31 December 9999).
inline constexpr SerialDay kFirstStartDay = -657434;
inline constexpr SerialDay kLastStartDay = 2958465;

// The exact bytes of local.dat for a table. Throws SpinTalliesError naming
// local.dat when a count cannot be stored (Overflow) or a text holds the byte
// 255 (Format); nothing is written then.
std::string FormatStatistics(const SongTable& table);

// The table a local.dat holds. Stops at the end of the data: a file that ends
// inside a field or holds fewer records than its count is refused (Format), a
// start day that is no number (Conversion), a count past 32,639 (Overflow).
// `fileName` names the file in the error.
// The histories are views into `bytes`, which the rows keep alive.
SongTable ParseStatistics(const FileBytes& bytes, const std::string& fileName = kStatisticsFileName);
// The same from bytes that are copied first.
SongTable ParseStatistics(std::string_view bytes, const std::string& fileName = kStatisticsFileName);

// Replaces `table` with what the file at `path` holds; on any error the table
// is left as it was.
void LoadStatistics(SongTable& table, const std::string& path, FileSystem& files);

// Writes the whole table to `path` in one step, with a save of no plays in
// the journal beside it dated by the system's clock (WriteStatistics, in
// stats/journal_write.h, which every writer of local.dat but the import goes
// through, holding the file's lock): the content is built first, then
// replaces the old file (which stays as it was when anything fails).
void SaveStatistics(const SongTable& table, const std::string& path, FileSystem& files);

// The statistics as the program starts with them: when an entry named like
// `path` exists, the file is loaded and the periods brought up to `today`
// (both previous-period rankings worked out); otherwise a fresh start: an empty
// table beginning `today`, every period index 1. Writes no file. On an error
// neither `table` nor `periods` changes.
void LoadOrStartStatistics(SongTable& table, Periods& periods, const std::string& path,
                           SerialDay today, FileSystem& files);

}  // namespace spintallies
