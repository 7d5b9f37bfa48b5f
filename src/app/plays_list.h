// The plays of the journal a person asks for: the last ones, those of a range
// of days, of an artist, a title or an album; read as no writer has them
// half-way, and judged against local.dat as it is.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "import/play_times.h"
#include "stats/journal_file.h"

namespace spintallies {

struct PlaysRequest {
    std::string folder;  // holds local.dat and plays.jsonl, without a trailing separator
    size_t last = 0;     // at most this many, the newest; 0: every play that matches
    std::optional<SerialDay> from, to;  // the days counted on, both included
    // UTF-8; matched as the program matches song names (case-free, whole); empty: any.
    std::string artist, title, album;
    std::chrono::milliseconds lockWait = kCommandLockWait;
};

struct PlaysList {
    bool journal = false;            // plays.jsonl is there
    std::optional<SerialDay> began;  // the day of the journal's first save, where it reads
    std::vector<JournalPlay> plays;  // newest first
    // local.dat holds plays the journal does not: counted before it began.
    // Told when the whole journal was read, or when the last plays asked for
    // were fewer than asked (then they are all of the journal's).
    bool countedBefore = false;
    // Lines that could not be read; only when the whole journal was read (the
    // last plays alone are read from the file's end).
    std::vector<JournalProblem> problems;
};

// The plays asked for. Only the last ones, with nothing else asked, are read
// from the end of the journal alone. Throws SpinTalliesError (Io, Busy, Format)
// naming the file when local.dat or the journal cannot be read.
PlaysList ListPlays(const PlaysRequest& request, FileSystem& files);

// Every play that counts, oldest first, as ListenBrainz listens: one JSON
// object a line, each ending with a line feed, as import reads them back. A
// play known by its day alone is given the local noon of that day. Throws
// SpinTalliesError (Io) naming plays.jsonl when there is none, and as
// ListPlays does.
struct JournalListens {
    std::string text;
    std::vector<JournalProblem> problems;  // lines that could not be read, left out
};
JournalListens ExportJournalListens(const std::string& folder, FileSystem& files, const TimeZoneRules& zone,
                                   std::chrono::milliseconds lockWait = kCommandLockWait);

// True when the play is one the request asks for, its number aside.
bool PlayMatches(const PlaysRequest& request, const JournalPlay& play);

}  // namespace spintallies
