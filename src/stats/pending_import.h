// The mark of an import under way, kept beside local.dat as "imported.pending"
// while an import replaces local.dat and its ledger of imported plays: its
// bytes, its verdict, and the settling of an open mark by every other writer.
// The import's commit, and why the mark makes it safe, are told once in
// stats/statistics_store.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/data_files.h"
#include "core/file_io.h"

namespace spintallies {

// What identifies a version of local.dat: whether it exists, its size, a check
// of its bytes (ContentCheck), and the sum of every song's total plays.
struct StatisticsStamp {
    bool exists = false;
    uint64_t size = 0;
    uint64_t check = 0;
    int64_t plays = 0;
    friend bool operator==(const StatisticsStamp&, const StatisticsStamp&) = default;
};

// The stamp of local.dat's bytes holding `plays` plays in all.
StatisticsStamp StampStatistics(std::string_view bytes, int64_t plays);
// The stamp of a folder without local.dat.
StatisticsStamp StampNoStatistics();
// True when both stamps are of the same bytes (or both of no file); the plays
// are not compared.
bool SameStatistics(const StatisticsStamp& a, const StatisticsStamp& b);

enum class PendingVerdict : uint8_t {
    Open,       // no writer has come since the import stopped
    Landed,     // local.dat was the import's result when a writer came
    NotLanded,  // local.dat was what the import started from
    Unknown,    // local.dat was neither (written by a program that keeps no mark)
};

struct PendingImport {
    PendingVerdict verdict = PendingVerdict::Open;
    StatisticsStamp before;  // local.dat as the import found it
    StatisticsStamp after;   // local.dat as the import writes it
    std::string plays;       // the plays the import counts, in the import's own form
};

// The bytes of the mark file, and back. ParsePendingImport throws
// SpinTalliesError (Format) naming the file when the bytes are damaged.
std::string FormatPendingImport(const PendingImport& mark);
PendingImport ParsePendingImport(std::string_view bytes, const std::string& fileName = kPendingImportFileName);

// The verdict on an import whose local.dat is now as `now` stamps it.
PendingVerdict JudgePendingImport(const PendingImport& mark, const StatisticsStamp& now);

// For every writer of local.dat but the import itself, with the lock held,
// before it replaces the local.dat at `statisticsPath`: an open mark beside it
// is judged against local.dat as it is now and the verdict written into the
// mark. A settled or damaged mark is left as it is (the import names a damaged
// one). Throws SpinTalliesError (Io) when the mark or local.dat cannot be read
// or the mark cannot be written: local.dat must then stay as it is.
void SettleOpenImport(const std::string& statisticsPath, FileSystem& files);

}  // namespace spintallies
