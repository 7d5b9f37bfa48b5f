// The writing side of the play journal (docs/journal.md): a play's line (from
// its song and its PlayFacts, stats/record_play.h), and every write of
// local.dat by this program's writers, which goes with a save appended to the
// journal first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/file_io.h"
#include "stats/journal_line.h"
#include "stats/pending_import.h"
#include "stats/record_play.h"

namespace spintallies {

// The journal line of a play of `song` (names in stored form, as counted)
// counted on `day` with the play id `id`. The names go in as UTF-8, exactly as
// local.dat counts them (RecordableText). Its save number is set by AppendSave.
JournalPlay JournalPlayOf(const NowPlaying& song, SerialDay day, std::string id, const PlayFacts& facts);

// The program writing a save, for people: "spintallies-cli 1.1.0".
std::string JournalWriter(std::string_view program);

// One write of local.dat, with its save in the journal.
struct StatisticsWrite {
    std::string bytes;  // local.dat's new bytes (FormatStatistics)
    int64_t plays = 0;  // every song's total plays in them
    // local.dat as the writer found it, with the lock held; none: it is read
    // for the stamp now.
    std::optional<StatisticsStamp> before;
    SerialDay day = 0;               // the local day of the save
    std::vector<JournalLine> lines;  // the plays and removals it saves
    std::string by;                  // JournalWriter
};

// For every writer of local.dat but the import, holding the lock of the
// local.dat at `path`: settles an import that stopped half-way
// (SettleOpenImport), appends the save and its lines to the journal beside
// local.dat (AppendSave), then replaces local.dat. Throws SpinTalliesError
// (Io) when one of them cannot be written: when the journal could not take
// the save, local.dat stays as it was.
void WriteStatistics(const StatisticsWrite& write, const std::string& path, FileSystem& files);

// local.dat at `path` as it is now: its stamp, with the plays it holds (0 when
// it cannot be read as statistics); StampNoStatistics when there is none.
StatisticsStamp StampStatisticsOnDisk(const std::string& path, FileSystem& files);

}  // namespace spintallies
