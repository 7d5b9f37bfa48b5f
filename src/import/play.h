// A play read from another service's export (or from our own files): when it
// began, the song, and where it was found, for messages.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"

namespace spintallies {

// What a play's time is measured against.
enum class PlayTimeBase : uint8_t {
    Utc,        // `ms` is a Unix time in milliseconds (UTC)
    WallClock,  // `ms` is the player's local wall clock, written as if it were UTC
    LocalDay,   // only the local day `day` is known
};

struct ImportedPlay {
    int64_t ms = 0;
    PlayTimeBase base = PlayTimeBase::Utc;
    SerialDay day = 0;   // for LocalDay
    std::string artist;  // UTF-8, as the export gives them
    std::string title;
    std::string album;   // may be empty
    uint32_t file = 0;   // index of the file in the import's list of files
    uint32_t record = 0; // line (text formats) or record (JSON arrays) number, from 1
    uint16_t part = 0;   // for archives: index in ReadResult::parts (0: the file itself)
    bool dayOnly = false; // the export gave only the day (set when the times are resolved)
};

// Why a row of an export is not counted.
enum class SkipReason : uint8_t {
    AlreadyImported,  // the same play is in the ledger, or earlier in this import
    TooShort,         // played for less than 30 seconds
    Podcast,          // a podcast episode (or another spoken-word row)
    SkippedLine,      // a Rockbox "S" line: the track was skipped
    NoArtistOrTitle,  // the row names no artist or no title
    AfterToday,       // dated after the import's today
};
inline constexpr size_t kSkipReasonCount = 6;

using SkipCounts = std::array<int64_t, kSkipReasonCount>;

// Words for a skip reason in a summary ("under 30 s").
const char* SkipReasonText(SkipReason reason);

// The formats the import recognises.
enum class ExportFormat : uint8_t {
    SpinTalliesTsv,      // YYYY-MM-DD<TAB>artist<TAB>title<TAB>album
    SpinTalliesJson,     // what `export --format json` writes
    LastfmCsv,           // uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid
    LastfmCsvNoHeader,   // artist,album,track,DD Mon YYYY HH:MM
    ListenBrainzZip,     // listens/<year>/<month>.jsonl inside a zip
    ListenBrainzJson,    // one JSON array of listens
    ListenBrainzLines,   // one listens/<year>/<month>.jsonl taken out of the zip
    SpotifyExtended,     // Streaming_History_Audio_*.json, endsong_*.json
    SpotifyAccountData,  // StreamingHistory*.json
    RockboxLog,          // .scrobbler.log
    Maloja,              // {"maloja":..., "scrobbles":[...]}
};

// The format's name for messages and summaries ("Last.fm CSV").
const char* ExportFormatName(ExportFormat format);

// Everything read from one file.
struct ReadResult {
    ExportFormat format = ExportFormat::SpinTalliesTsv;
    std::vector<ImportedPlay> plays;
    SkipCounts skipped{};
    // Names of the members of an archive the plays came from (index 0 is "").
    std::vector<std::string> parts{""};
    // Told the number of plays read so far every kPlaysBetweenWatches plays
    // (may be empty); false stops the reading (ReadStopped, export_readers.h).
    std::function<bool(size_t plays)> watch;
};

inline constexpr size_t kPlaysBetweenWatches = 500;

// Plays shorter than this do not count (Spotify rows).
inline constexpr int64_t kShortestPlayMs = 30000;

}  // namespace spintallies
