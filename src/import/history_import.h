// What importing a history does to the song table, worked out in memory: each
// play once (the duplicate rule), in time order, on its local day; the start
// day moved back for older plays; the file's limits checked before anything is
// written. Writing the result (and the ledger) is the import run's task.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.h"
#include "import/play.h"
#include "stats/name_rules.h"
#include "stats/song_table.h"

namespace spintallies {

// Two plays of one song (artist and title, without regard to case) that begin
// within this many milliseconds of each other are one play.
inline constexpr int64_t kSamePlayWindowMs = 30000;

// A play already imported, as the ledger keeps it: the hash of its song's
// case-free artist and title keys (NameKey) as the export gave them, before
// any rule renamed them (so a rule added later does not make the same play
// new), and when it began (Unix milliseconds).
struct LedgerEntry {
    uint64_t song = 0;
    int64_t ms = 0;
    friend bool operator==(const LedgerEntry&, const LedgerEntry&) = default;
};

// Orders entries by song, then time (the order the ledger keeps).
bool LedgerOrder(const LedgerEntry& a, const LedgerEntry& b);

// The hash the ledger keeps for a song: its stored artist's and title's
// case-free keys (NameKey).
uint64_t PlayIdentity(std::string_view storedArtist, std::string_view storedTitle);

// A name from an export (UTF-8) as the song table stores it: Windows-1252
// bytes, other characters as references (NameFromUtf8), never the byte 255.
std::string StoredName(std::string_view utf8);

struct ImportSummary {
    int64_t counted = 0;       // plays added to the table
    SkipCounts skipped{};      // plays read but not counted, by reason
    int32_t newSongs = 0;      // rows the import appends
    int32_t songsNeeded = 0;   // rows the table holds afterwards
    SerialDay startBefore = 0; // the start day before (of a fresh table: the day it would start)
    SerialDay startAfter = 0;
    bool fresh = false;        // there was no local.dat
    SerialDay firstDay = 0;    // local days of the first and last counted play
    SerialDay lastDay = 0;
    int64_t renamed = 0;       // counted plays whose names the rules changed
    int64_t excluded = 0;      // plays not counted because a rule excludes them
};

struct ImportOutcome {
    SongTable table;                // the table with every counted play
    std::vector<LedgerEntry> added; // the counted plays, for the ledger (in time order)
    std::vector<ImportedPlay> counted; // the same plays themselves: names in stored form, times resolved
    ImportSummary summary;
};

// Takes out the plays whose local day (ResolvePlayTimes) is after `today`:
// a clock set wrong or an export's bad date must not count in a week to come.
// They are counted in `skipped` as AfterToday.
void SkipPlaysAfter(std::vector<ImportedPlay>& plays, SerialDay today, SkipCounts& skipped);

// Works out the import of `plays` (times resolved: base Utc, day set) into
// `table` (`fresh` when there was no local.dat: it starts at the first play's
// day). `ledger` holds the plays imported before, sorted by LedgerOrder;
// `skipped` what the readers skipped. Throws SpinTalliesError (Full, naming
// local.dat) when the result would not fit the file: more than 32,639 songs
// (saying how many it needs), a count past 32,639, a week or month past 16,383.
// Each play new to the ledger then goes through `rules` (ApplyRules): counted
// under the names they give it, or not at all when they exclude it (neither
// counted nor added to the ledger; summary.excluded). The once-only check
// looks at the names as the export gave them.
ImportOutcome WorkOutImport(const SongTable& table, bool fresh, const std::vector<LedgerEntry>& ledger,
                            std::vector<ImportedPlay> plays, const SkipCounts& skipped,
                            const NameRules& rules = {});

// Moves a table's start day back to `newStart` (not after its start day): every
// history that holds a slot gains leading empty slots for the weeks and months
// between, so each count stays in its own week and month.
void MoveStartBack(SongTable& table, SerialDay newStart);

}  // namespace spintallies
