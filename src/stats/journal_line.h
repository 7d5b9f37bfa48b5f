// One line of the play journal, plays.jsonl (docs/journal.md): a save, a play,
// a removal or an edit of the history's names, and its text. Names here are
// UTF-8, exactly as counted; the 8-bit stored form of local.dat never appears
// in the journal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/clock.h"
#include "core/data_files.h"  // kJournalFileName
#include "stats/pending_import.h"

namespace spintallies {

// Opens a save: every writer appends one before it replaces local.dat.
struct JournalSave {
    int64_t number = 0;       // 1 for the file's first save, then one more each
    SerialDay day = 0;        // the local day of the save
    StatisticsStamp before;   // local.dat as the writer found it
    StatisticsStamp after;    // local.dat as the writer writes it
    std::string by;           // the program that wrote it, for people
    friend bool operator==(const JournalSave&, const JournalSave&) = default;
};

// Where a play came from.
enum class PlaySource : uint8_t { Player, Record, Import };

// One play, as counted.
struct JournalPlay {
    int64_t save = 0;
    std::string id;                     // 16 lowercase hex digits
    std::optional<int64_t> listenedAt;  // when it began, seconds since 1970 UTC; none: the day only
    SerialDay day = 0;                  // the local day it was counted on
    std::string artist, title, album;   // UTF-8; album empty when there is none
    std::optional<int64_t> durationMs;  // the track's length, where known
    std::optional<int64_t> listenedMs;  // how long it was listened to, where known
    std::string player;                 // the player's name; empty when none
    PlaySource source = PlaySource::Player;
    std::string file;                   // an import's file name
    std::string format;                 // an import's format: lastfm, listenbrainz, spotify, rockbox, maloja, tsv
    friend bool operator==(const JournalPlay&, const JournalPlay&) = default;
};

// A play's fields without copies of its texts: views into the line it was
// read from (ScanPlayLine) or into a JournalPlay (ViewOfPlay), valid while
// that lives.
struct JournalPlayView {
    int64_t save = 0;
    std::string_view id;
    std::optional<int64_t> listenedAt;
    SerialDay day = 0;
    std::string_view artist, title, album;
    std::optional<int64_t> durationMs;
    std::optional<int64_t> listenedMs;
    std::string_view player;
    PlaySource source = PlaySource::Player;
    std::string_view file;
    std::string_view format;
    // How many edit lines stand above it in the file, whether their saves
    // landed or not: set by the readers of journal_file.h, 0 elsewhere.
    size_t edits = 0;
};
JournalPlayView ViewOfPlay(const JournalPlay& play);
JournalPlay PlayOfView(const JournalPlayView& view);

// Takes back the play with the id.
struct JournalRemoval {
    int64_t save = 0;
    std::string id;
    friend bool operator==(const JournalRemoval&, const JournalRemoval&) = default;
};

// Changes the history counted before it: a rename of the rules file's kind
// (artist, album or song) gives the plays above it their new names, an
// exclusion takes the plays above it that it matches out of the counts. The
// lines of those plays stay as they were written, for the record.
struct JournalEdit {
    int64_t save = 0;
    std::string rule;  // the rule's text as the rules file writes it (FormatRule), UTF-8
    friend bool operator==(const JournalEdit&, const JournalEdit&) = default;
};

using JournalLine = std::variant<JournalSave, JournalPlay, JournalRemoval, JournalEdit>;

// The line's text, without its line feed: one JSON object on one line.
// `clientVersion` goes into a play's additional_info.submission_client_version.
std::string FormatJournalLine(const JournalLine& line, std::string_view clientVersion);

// A play as a bare ListenBrainz listen: its journal line without the
// "spintallies" object, on one line without the line feed.
std::string FormatListenLine(const JournalPlay& play, std::string_view clientVersion);

// The line read back from its text (without the line feed). Returns nothing
// and sets `problem` (words for a person, without the file or line number)
// when the text is not a whole line of one of the four kinds (an edit's rule
// must read as a rename or an exclusion, stats/journal_edits.h). Never throws.
std::optional<JournalLine> ParseJournalLine(std::string_view text, std::string& problem);
// The same through the general JSON parser alone; ParseJournalLine reads the
// lines FormatJournalLine writes without it, faster. For the checks that the
// two agree.
std::optional<JournalLine> ParseJournalLineByParser(std::string_view text, std::string& problem);

// Reads a save line in the form FormatJournalLine writes, without an escape
// in `by`: the same save ParseJournalLine reads from it, into `out` (whose
// `by` keeps its room). False, with `out` as it was, for every other line.
bool ScanSaveLine(std::string_view text, JournalSave& out);

// Reads a play line in the form FormatJournalLine writes, without an escape
// in any text, copying nothing: the same play ParseJournalLine reads from it.
// False for every other line (read it with ParseJournalLine).
bool ScanPlayLine(std::string_view text, JournalPlayView& out);

// What the end of a play line in the form FormatJournalLine writes tells:
// its save, its id and the day it was counted on.
struct PlayLineTail {
    int64_t save = 0;
    std::string_view id;  // within the line's text
    SerialDay day = 0;
};
// Reads them from the line's end alone, without reading its names; false for
// a line of another form or kind (read it whole, ParseJournalLine). Whenever
// both read a play line, they agree on these three.
bool PeekPlayLineTail(std::string_view text, PlayLineTail& out);

// The last byte `c` among the `size` bytes at `bytes`, or null: a journal is
// read backwards line by line.
const char* LastOf(const char* bytes, char c, size_t size);

// A stamp as the journal writes it ("SIZE:CHECK:PLAYS", or "none") and back;
// false for a text of another form.
std::string FormatStamp(const StatisticsStamp& stamp);
bool ParseStamp(std::string_view text, StatisticsStamp& out);

// True when `text` is a play id: 16 lowercase hex digits.
bool IsPlayId(std::string_view text);

// A new play id: 16 lowercase hex digits from the system's random source.
std::string NewPlayId();

}  // namespace spintallies
