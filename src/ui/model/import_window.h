// What both windows show around an import chosen from the main window's menu
// ("Import history…"): the file chooser's title and filter, when the import
// shows its progress, and the summary at its end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/import_run.h"

namespace spintallies {

inline constexpr char kImportChooserTitle[] = "Import history";
// The chooser's filters, each a caption and its patterns separated by ";":
// every export at once first, then each service's by its name, then every
// file (kAllFilesCaption). Rockbox's log is a file whose name begins with a
// dot, which choosers hide: it is named, and hidden files are shown.
struct ImportFilter {
    const char* caption;
    const char* patterns;
};
inline constexpr std::array<ImportFilter, 7> kImportFilters{{
    {"Every history SpinTallies reads", "*.csv;*.json;*.jsonl;*.zip;.scrobbler.log;*.log;*.tsv;*.txt"},
    {"Last.fm scrobbles (CSV)", "*.csv"},
    {"ListenBrainz export (zip, JSON lines, JSON)", "*.zip;*.jsonl;*.json"},
    {"Spotify streaming history (JSON)", "*.json"},
    {"Rockbox log (.scrobbler.log)", ".scrobbler.log;*.log"},
    {"Maloja export (JSON)", "*.json"},
    {"SpinTallies plays file (TSV) or counts (JSON)", "*.tsv;*.txt;*.json"},
}};
inline constexpr char kAllFilesCaption[] = "All files";

// Inputs of at least this many bytes together take long enough (a few tenths
// of a second and more) that the window shows the import's progress.
inline constexpr uint64_t kImportProgressBytes = 1u << 20;
bool ImportShowsProgress(uint64_t inputBytes);

// The progress window: its title, the file being read ("Reading
// scrobbles.csv (file 2 of 3)…"), the plays read so far ("12,345 plays
// read"), and its one button, which cancels the import.
inline constexpr char kImportProgressTitle[] = "Importing history";
inline constexpr char kImportCancelCaption[] = "Cancel";
std::string ImportFileLine(const ImportProgress& progress);
std::string ImportPlaysLine(const ImportProgress& progress);

// What the rules of rules.txt did to an import (or would do, for a dry run):
// "The rules renamed 12 plays and excluded 3 (not counted).\n"; "" when they
// did nothing. The window's summary and the command line's share it.
std::string ImportRulesLine(const ImportSummary& summary, bool dryRun);

// The summary of a finished import, in UTF-8, one statement a line: what each
// file was read as, the plays counted and the new songs, the plays skipped by
// reason, what the rules did and the lines of rules.txt that are no rule, a start day that moved, an interrupted import settled; for a
// cancelled one, that nothing was imported.
std::string ImportSummaryText(const ImportReport& report);

}  // namespace spintallies
