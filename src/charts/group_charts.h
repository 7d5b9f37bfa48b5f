// Artist and album charts: songs grouped by artist, or by album and artist,
// with their plays summed for one period.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/chart_list.h"
#include "charts/key_index.h"
#include "charts/chart_request.h"
#include "stats/song_table.h"

namespace spintallies {

enum class GroupKind { Artist, Album };

// The album chart's key and shown name: the album, " - ", the artist.
std::string AlbumKey(std::string_view album, std::string_view artist);

// Appends the case-free key of the song's group to `out`: the NameKey of its
// Artist (artist chart), or of its Album and Artist joined by " - " (album
// chart). Two songs are in one group when their keys are equal.
void AppendGroupKey(GroupKind kind, const SongRow& song, std::string& out);

struct Group {
    std::string GroupName;   // the key as first met, letter case kept
    int64_t GroupTotal = 0;  // plays of the group's songs in the period (wide: no overflow)
};

// Groups in the order they were made, that is in table order of each group's
// first song.
struct GroupTable {
    GroupKind kind = GroupKind::Artist;
    ChartPeriod period = ChartPeriod::Week;  // the period the totals are for
    std::vector<Group> groups;

    // Made in the same pass, for the movement images of a week or month
    // chart: the previous period's total of every key (case-free, in order of
    // first meeting, songs without a group included, as that period's ranking
    // counts them) and the key of every group. previousTotalOfKey is empty when
    // there is no previous period or a count of it cannot be read.
    std::vector<int64_t> previousTotalOfKey;
    std::vector<int32_t> keyOfGroup;
};

// Groups the songs for `period`. A song joins the group whose name
// equals its key without regard to letter case; otherwise it makes a new group,
// unless its Artist (artist chart) or Album (album chart) is empty, in which
// case it is passed over. A period other than week, month, all time counts
// every song 0.
GroupTable GroupSongs(const SongTable& songs, const Periods& periods, GroupKind kind, ChartPeriod period);

// Clears the list and fills it from the groups with at least one play, ranked
// and cut at `entries` like the track charts. Row text: the position; cell 1: GroupName;
// cell 2: GroupTotal. Images: the movement since the previous week or month
// (new throughout the first one), new on every all-time row.
void FillGroupChart(const SongTable& songs, const Periods& periods, const GroupTable& table, int32_t entries,
                    ChartList& list);

// GroupSongs, then FillGroupChart. Neither needs an empty list.
void ShowGroupChart(const SongTable& songs, const Periods& periods, GroupKind kind, ChartPeriod period,
                    int32_t entries, ChartList& list);

// The ranking of the previous week or month by group key:
// every key with at least one play in that period, totals descending, equal
// totals in the order the keys were first met, positions 1, 2, 3, ... with no
// Entries cut. Unlike the grouping, a song with an empty Album makes an entry
// of the album ranking (" - " and its artist); a song with an empty Artist makes
// none in the artist ranking. Empty when there is no previous period.
struct PreviousGroupRanking {
    KeyIndex lowerKeys;                 // the lower-cased keys met
    std::vector<int32_t> positionOfKey; // 0 for a key without a play
    // The key's position, compared without regard to letter case; 0 when it
    // had no play in the previous period.
    int32_t PositionOf(std::string_view name) const;
};
PreviousGroupRanking RankPreviousGroups(const SongTable& songs, const Periods& periods, GroupKind kind,
                                        ChartPeriod period);

// Where the group named `name` stood in the previous week or month, for the
// artist or album chart of `kind` and `period` (week or month); 0 when it had
// no play then, or for any other kind or period.
int32_t LastPeriodGroupPosition(const SongTable& songs, const Periods& periods, ChartKind kind,
                                ChartPeriod period, std::string_view name);

}  // namespace spintallies
