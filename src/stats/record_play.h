#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/file_io.h"
#include "stats/journal_line.h"
#include "stats/song_table.h"

namespace spintallies {

// Identity of the song whose play counts now.
struct NowPlaying {
    std::string Artist;
    std::string Title;
    std::string Album;
};

// How a play came about, besides its song and day: what its journal line tells.
struct PlayFacts {
    std::optional<int64_t> listenedAt;  // when it began, seconds since 1970 UTC; none: the day only
    std::optional<int64_t> durationMs;  // the track's length, where known
    std::optional<int64_t> listenedMs;  // how long it had played when it was counted
    std::string player;                 // the player's name (UTF-8); empty when none
    PlaySource source = PlaySource::Player;
    std::string file;    // an import's file name
    std::string format;  // an import's format (JournalPlay::format)
};

// The byte 255 separates the fields of local.dat, so a song text never holds
// it: a 255 (ÿ in Windows-1252) is recorded as 159 (Ÿ), the same letter in
// capital, which keeps the song's case-free identity.
inline constexpr unsigned char kSeparatorByte = 255;
inline constexpr unsigned char kSeparatorStandIn = 159;

// The text as it is recorded: every byte 255 replaced by 159.
std::string RecordableText(std::string text);

// Adds one play of `song` to the table on `today`, in memory only: brings the
// periods up to date, then counts the play on the matching row (artist, album
// and title compared without regard to case, SameName) or on a new row. Throws
// SpinTalliesError of kind Full, naming local.dat, when a count or index would
// pass what the file can hold; the table is then unchanged except for the
// period update.
void AddPlayToTable(SongTable& table, Periods& periods, const NowPlaying& song, SerialDay today);

// Adds one play of `song` on `today` (AddPlayToTable) and rewrites the
// statistics file at `path` whole, the play in a save of the journal beside
// it under a new play id (WriteStatistics, stats/journal_write.h; `facts` and
// `program` go into its lines). The caller holds the file's lock. Throws
// SpinTalliesError: kind Full when a count would pass what the file can hold
// (nothing in memory or on disk changes then), Io when the journal or the
// file cannot be written (the old file stays, and the play is taken back out
// of memory so that memory and file agree and a retry counts it once).
void RecordPlay(SongTable& table, Periods& periods, const NowPlaying& song, SerialDay today,
                const std::string& path, FileSystem& files, const PlayFacts& facts = {},
                std::string_view program = "spintallies-cli");

}  // namespace spintallies
