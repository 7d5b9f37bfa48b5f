// The files of a data folder (the program's own folder, or the command line's
// --folder), named in one place. Who writes which:
//   local.dat         the statistics: every writer, through the statistics
//                     store (stats/statistics_store.h) and the import's commit
//   prefs.dat         the preferences: Apply in the options dialog
//   imported.dat      the ledger of imported plays: the import alone
//   imported.pending  the mark of an import under way: written and removed by
//                     the import, its verdict written by any other writer
//   plays.jsonl       the journal of plays (docs/journal.md): appended to by
//                     every writer of local.dat, just before it replaces it
//   SpinTallies.dat   the window's outline: read only (Windows program)
//   rules.txt         the rules for the names of new plays (stats/rules_file.h):
//                     written by hand or by the command's `rules` and `exclude`
// The lock file of local.dat beside it guards local.dat, the ledger, the
// mark, the journal and the rules file together; prefs.dat has a lock of its own.
#pragma once

#include <string>

namespace spintallies {

inline constexpr const char* kStatisticsFileName = "local.dat";
inline constexpr const char* kPrefsFileName = "prefs.dat";
inline constexpr const char* kLedgerFileName = "imported.dat";
inline constexpr const char* kPendingImportFileName = "imported.pending";
inline constexpr const char* kOutlineFileName = "SpinTallies.dat";
inline constexpr const char* kJournalFileName = "plays.jsonl";
inline constexpr const char* kRulesFileName = "rules.txt";

struct DataFiles {
    std::string folder;         // without a trailing separator
    std::string statistics;     // local.dat
    std::string prefs;          // prefs.dat
    std::string ledger;         // imported.dat
    std::string pendingImport;  // imported.pending
    std::string outline;        // SpinTallies.dat
    std::string journal;        // plays.jsonl
    std::string rules;          // rules.txt
};

// The files of `folder` (a trailing separator is dropped).
DataFiles DataFilesIn(const std::string& folder);

}  // namespace spintallies
