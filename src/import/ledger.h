// The ledger of imported plays, kept beside local.dat as "imported.dat": every
// play an import has counted (its song's identity and when it began), so that a
// play is counted once however often its exports are imported. It holds each
// play once, sorted; merging the same plays into it again changes nothing.
// How an import brings the ledger and local.dat forward together, whatever
// moment it dies at, is told once with its commit (stats/statistics_store.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_files.h"
#include "import/history_import.h"
#include "stats/pending_import.h"

namespace spintallies {

struct Ledger {
    std::vector<LedgerEntry> entries;  // sorted by LedgerOrder, each once
};

// The bytes of the ledger file, and back. ParseLedger throws SpinTalliesError
// (Format) naming the file when the bytes are damaged.
std::string FormatLedger(const Ledger& ledger);
Ledger ParseLedger(std::string_view bytes, const std::string& fileName = kLedgerFileName);

// The plays of an import under way as its mark holds them, and back.
// ParsePendingPlays throws SpinTalliesError (Format) naming the file when the
// bytes are damaged.
std::string FormatPendingPlays(const std::vector<LedgerEntry>& entries);
std::vector<LedgerEntry> ParsePendingPlays(std::string_view bytes, const std::string& fileName = kPendingImportFileName);

// How an import that stopped half-way turned out.
enum class PendingOutcome { None, Landed, NotLanded };

// Settles the mark of an import that stopped half-way, with local.dat now as
// `now` stamps it: by the mark's verdict; while it is open, by `now` (the
// import's result means landed, what it started from not landed); without
// evidence (Unknown, or an open mark and local.dat neither) the import counts
// as landed when local.dat holds at least as many plays as the import left.
// Landed plays are merged into the ledger's entries. Throws SpinTalliesError
// (Format) naming `fileName` when the mark's plays are damaged.
PendingOutcome SettlePendingImport(Ledger& ledger, const PendingImport& mark, const StatisticsStamp& now,
                                   const std::string& fileName = kPendingImportFileName);

// Merges entries (any order) into the sorted entries; an entry already there
// is not added again.
void MergeEntries(std::vector<LedgerEntry>& into, std::vector<LedgerEntry> more);

}  // namespace spintallies
