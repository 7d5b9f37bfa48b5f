// The play journal on disk (docs/journal.md): appending a save under the lock
// of local.dat, and reading back the plays that count.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_io.h"
#include "stats/journal_edits.h"
#include "stats/journal_line.h"

namespace spintallies {

// A line that could not be read: its number (from 1) and why.
struct JournalProblem {
    int64_t line = 0;
    std::string text;
    friend bool operator==(const JournalProblem&, const JournalProblem&) = default;
};

// What a journal holds, judged against local.dat as `statisticsNow` stamps it.
struct JournalContents {
    // The plays that count: in a save that landed and not taken back by a
    // removal that landed nor excluded by an edit that landed below them; in
    // the order of the file (oldest first), with the names the edits below
    // them give them.
    std::vector<JournalPlay> plays;
    // The plays taken back by a removal that landed, in the order taken back,
    // named as edited (an excluded one is none of them).
    std::vector<JournalPlay> removed;
    std::vector<JournalProblem> problems;
    int64_t lastSave = 0;            // the number of the file's last save; 0: none
    std::optional<SerialDay> began;  // the day of the first save; none for an empty journal
    // The last save and whether it landed: the next writer's save follows it.
    std::optional<JournalSave> last;
    bool lastLanded = false;
    // The file ends inside a line (a crash while appending): the next writer
    // cuts it off first.
    bool cutLine = false;
};

// Reads a whole journal's bytes. Never throws: a damaged line is a problem.
JournalContents ReadJournal(std::string_view bytes, const StatisticsStamp& statisticsNow);

// The plays that count (as ReadJournal judges them) whose day lies in
// from..to, both included, reading the file at `path` in pieces. A play line
// of another day in the form the program writes is read only for its save, id
// and day at its end (PeekPlayLineTail), so the damage of such a line, if any,
// is not told. A missing file has none.
//
// `keep` is given each play line of those days as it is read, whether it will
// count or not, and returns what stands for it (a number other than
// SIZE_MAX): the reading holds only that. A line in the form the program
// writes is given as views into the line, read in place (ScanPlayLine); the
// views last only for the call; its `edits` tells which edits it meets. With
// a `keep`, `counted` is what stands for each play that counts as its save
// and the removals judge it, oldest first, before the edits: the caller gives
// each the names `edits` makes (EditsBelow of its `edits`, ApplyEdits) and
// leaves out those they exclude. Without, `plays` and `counted` are edited.
using DayPlayTaker = std::function<size_t(const JournalPlayView& play)>;
struct JournalOfDays {
    std::vector<size_t> counted;
    std::vector<JournalPlay> plays;        // the plays that count, oldest first, without a `keep`
    LandedEdits edits;                     // the edit lines that landed
    std::vector<JournalProblem> problems;  // of the lines read whole
    std::optional<SerialDay> began;        // the day of the first readable save; none for an empty journal
};
JournalOfDays ReadJournalDays(const std::string& path, SerialDay from, SerialDay to,
                              const StatisticsStamp& statisticsNow, FileSystem& files, const DayPlayTaker& keep);
JournalOfDays ReadJournalDays(const std::string& path, SerialDay from, SerialDay to,
                              const StatisticsStamp& statisticsNow, FileSystem& files);

// The last `count` plays that count, newest first, reading the file at `path`
// from its end only as far as needed. A missing file has none.
std::vector<JournalPlay> LastPlays(const std::string& path, size_t count, const StatisticsStamp& statisticsNow,
                                   FileSystem& files);

// For a writer holding the lock of local.dat, before it replaces local.dat:
// cuts a line left unfinished at the end of the journal at `path`, then
// appends `save` (numbered one after the last save) and `lines`, flushed to
// the disk: one write for a few plays, pieces of a few MB of whole lines for
// an import's many. Throws SpinTalliesError (Io) naming the journal
// when it cannot: local.dat must then stay as it is.
void AppendSave(const std::string& path, const JournalSave& save, const std::vector<JournalLine>& lines,
                FileSystem& files);

}  // namespace spintallies
