// The ledger of imported plays, kept beside local.dat as "imported.dat": every
// play an import has counted (its song's identity and when it began), so that a
// play is counted once however often its exports are imported. It holds each
// play once, sorted; merging the same plays into it again changes nothing.
//
// The ledger and local.dat are two files, replaced one after the other, and an
// import may die between them. So an import that counts plays first writes
// the mark of an import under way beside them ("imported.pending", see
// stats/pending_import.h: local.dat's stamp before and after, and the new
// plays), then local.dat, then the ledger with the plays merged, and then
// removes the mark. A mark left behind tells by local.dat whether the plays
// landed, and the evidence is kept: every other writer of local.dat judges an
// open mark by the file it finds (the old bytes or the new) and writes the
// verdict into the mark before it replaces local.dat. The next import settles
// the mark before anything else: by its verdict, or, while it is still open,
// by local.dat as it finds it; landed plays join the ledger, the others are
// dropped (and counted by this import if its files hold them). Only when a
// program that keeps no mark has written local.dat in between is there no
// evidence; the import then takes the plays as landed when local.dat holds at
// least as many plays as the import left. So a crash at any moment, followed
// by any number of plays recorded, neither doubles nor loses a play.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/history_import.h"
#include "stats/pending_import.h"

namespace spintallies {

inline constexpr const char* kLedgerFileName = "imported.dat";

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
