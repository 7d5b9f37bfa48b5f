#pragma once

#include <string>

#include "core/clock.h"
#include "core/file_io.h"
#include "stats/song_table.h"

namespace spintallies {

// Identity of the song whose play counts now.
struct NowPlaying {
    std::string Artist;
    std::string Title;
    std::string Album;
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
// statistics file at `path` whole. Throws SpinTalliesError: kind Full when a count would pass what the
// file can hold (nothing in memory or on disk changes then), Io when the file
// cannot be written (the old file stays, and the play is taken back out of
// memory so that memory and file agree and a retry counts it once).
void RecordPlay(SongTable& table, Periods& periods, const NowPlaying& song, SerialDay today,
                const std::string& path, FileSystem& files);

}  // namespace spintallies
