// The ledger of imported plays, kept beside local.dat as "imported.dat": every
// play an import has counted (its song's identity and when it began), so that a
// play is counted once however often its exports are imported.
//
// The ledger and local.dat are two files, replaced one after the other. The
// ledger is written first with the new plays marked pending, together with
// local.dat's stamp before and after the import; then local.dat; then the
// ledger again with the plays merged. Whoever reads a ledger with a pending
// import settles it against local.dat as it finds it: the new content means
// the import landed (the plays join the ledger), the old content that it did
// not (they are dropped). So a crash at any moment neither doubles nor loses
// a play.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/history_import.h"

namespace spintallies {

inline constexpr const char* kLedgerFileName = "imported.dat";

// What identifies a version of local.dat: whether it exists, its size, a check
// of its bytes, and the sum of every song's plays.
struct StatisticsStamp {
    bool exists = false;
    uint64_t size = 0;
    uint64_t check = 0;
    int64_t plays = 0;
    friend bool operator==(const StatisticsStamp&, const StatisticsStamp&) = default;
};

// The stamp of a local.dat's bytes (`plays`: the sum of its songs' total plays).
StatisticsStamp StampStatistics(std::string_view bytes, int64_t plays);
StatisticsStamp StampNoStatistics();

struct PendingImport {
    StatisticsStamp before;
    StatisticsStamp after;
    std::vector<LedgerEntry> entries;
};

struct Ledger {
    std::vector<LedgerEntry> entries;  // sorted by LedgerOrder
    bool hasPending = false;
    PendingImport pending;
};

// The bytes of the ledger file, and back. ParseLedger throws SpinTalliesError
// (Format) naming the file when the bytes are damaged.
std::string FormatLedger(const Ledger& ledger);
Ledger ParseLedger(std::string_view bytes, const std::string& fileName = kLedgerFileName);

// How a pending import turned out, judged from local.dat as it is now.
enum class PendingOutcome { None, Landed, NotLanded };

// Settles a pending import against local.dat's current stamp: its plays join
// the entries when local.dat is the import's result, and are dropped when it is
// what the import started from. When local.dat has changed since (a play
// recorded by a program that does not keep the ledger), the import counts as
// landed when local.dat holds at least as many plays as the import left.
PendingOutcome SettlePending(Ledger& ledger, const StatisticsStamp& now);

// Merges entries (any order) into the sorted entries.
void MergeEntries(std::vector<LedgerEntry>& into, std::vector<LedgerEntry> more);

}  // namespace spintallies
