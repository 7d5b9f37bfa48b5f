/*
 * Turns a folder into the full paths of its data files, joining each fixed name only after
 * trailing separators are stripped, since PathInFolder puts in a separator of its own without
 * looking for one.
 */
#include "core/data_files.h"

#include "core/file_io.h"

namespace spintallies {

DataFiles DataFilesIn(const std::string& folder) {
    DataFiles files;
    files.folder = WithoutTrailingSeparators(folder);
    files.statistics = PathInFolder(files.folder, kStatisticsFileName);
    files.prefs = PathInFolder(files.folder, kPrefsFileName);
    files.ledger = PathInFolder(files.folder, kLedgerFileName);
    files.pendingImport = PathInFolder(files.folder, kPendingImportFileName);
    files.outline = PathInFolder(files.folder, kOutlineFileName);
    files.journal = PathInFolder(files.folder, kJournalFileName);
    files.rules = PathInFolder(files.folder, kRulesFileName);
    return files;
}

}  // namespace spintallies
