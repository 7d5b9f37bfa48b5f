// The artist and album groups of a song table, as every chart makes them, and
// the ranking of the previous week or month by group key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/chart_request.h"
#include "charts/chart_span.h"
#include "charts/key_index.h"
#include "stats/song_table.h"

namespace spintallies {

// The album chart's key and shown name: the album, " - ", the artist.
std::string AlbumKey(std::string_view album, std::string_view artist);

// Appends the case-free key of the song's group to `out`: the NameKey of its
// Artist (artists), or of its Album and Artist joined by " - " (albums). Two
// songs are in one group when their keys are equal.
void AppendGroupKey(ChartKind kind, const SongRow& song, std::string& out);

// The artist or album groups of a table: a song's key is its Artist (artists)
// or AlbumKey (albums), compared without regard to letter case. A key's group
// is made by the first song with that key whose Artist (artists) or Album
// (albums) is not empty; that song and later songs with the key count for the
// group, songs with the key before it for none. The previous period's ranking
// counts every key instead (for albums also songs without an album; for
// artists never a song without an artist: its key, the empty text, is none).
struct SongGroups {
    std::vector<std::string> names;    // each group's shown name, as first met, in order of making
    std::vector<int32_t> groupOfSong;  // -1: the song counts for no group
    std::vector<int32_t> keyOfSong;    // -1: the song has no key
    std::vector<int32_t> keyOfGroup;
    KeyIndex keys;                     // the lower-cased keys, numbered in order of first meeting
    int32_t KeyCount() const { return keys.Count(); }
};
SongGroups GroupSongsOf(const SongTable& table, ChartKind kind);

// Each group's plays in a span (index as SongGroups::names).
std::vector<int64_t> GroupCounts(const SongTable& table, const SongGroups& groups, const SlotSpan& span);
// Each key's plays in a span, for the previous period's ranking.
std::vector<int64_t> KeyCounts(const SongTable& table, const SongGroups& groups, const SlotSpan& span);
// Each song's plays in a span.
std::vector<int64_t> SongCounts(const SongTable& table, const SlotSpan& span);

// The ranking of the previous week or month by group key: every key with at
// least one play in that period, ranked by the one ranking rule, with no
// Entries cut. Empty when there is no previous period.
struct PreviousGroupRanking {
    KeyIndex lowerKeys;                  // the lower-cased keys met
    std::vector<int32_t> positionOfKey;  // 0 for a key without a play
    // The key's position, compared without regard to letter case; 0 when it
    // had no play in the previous period.
    int32_t PositionOf(std::string_view name) const;
};
PreviousGroupRanking RankPreviousGroups(const SongTable& songs, const Periods& periods, ChartKind kind,
                                        ChartPeriod period);

// Where the group named `name` stood in the previous week or month, for the
// artist or album chart of `kind` and `period` (week or month); 0 when it had
// no play then, or for any other kind or period.
int32_t LastPeriodGroupPosition(const SongTable& songs, const Periods& periods, ChartKind kind,
                                ChartPeriod period, std::string_view name);

}  // namespace spintallies
