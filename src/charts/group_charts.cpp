/*
 * Sums plays by artist, or by album and artist, for one period and turns the sums into chart rows.
 * GroupSongs makes the groups and, in the same pass, the previous period's totals; FillGroupChart
 * ranks the groups with a play and looks up their earlier places. Without those totals it ranks
 * the earlier period by name through RankPreviousGroups. Both ways build keys with AppendGroupKey
 * and skip songs with HasKey, which is what makes their positions agree. The songs and periods
 * given to FillGroupChart have to be those the table was made from.
 */
#include "charts/group_charts.h"

#include <algorithm>
#include <optional>

#include "charts/chart_fill.h"
#include "charts/track_charts.h"
#include "core/errors.h"
#include "core/name_storage.h"
#include "core/text.h"
#include "stats/packed_count.h"

namespace spintallies {

namespace {

// In the artist chart's groups and ranking, a song without an artist has no
// place at all: its key, the empty text, never makes a group or an entry.
bool HasKey(GroupKind kind, const SongRow& song) {
    // A song without an album is let through, because the earlier period's album ranking counts it
    // even though it makes no group of its own.
    return kind == GroupKind::Album || !song.Artist.empty();
}

// The song's plays in `period` as the charts count them.
int64_t PlaysIn(const Periods& periods, const SongRow& song, ChartPeriod period) {
    switch (period) {
        // An index below 1 is read as slot 1.
        case ChartPeriod::Week: return PeriodCount(song.WeekHistory, std::max(periods.WeekIndex, 1));
        case ChartPeriod::Month: return PeriodCount(song.MonthHistory, std::max(periods.MonthIndex, 1));
        case ChartPeriod::AllTime: return song.TotalPlays;
        default: return 0;
    }
}

// All time gives 0, so the callers' "index less one" falls below 1 and no earlier period is looked
// for.
int32_t CurrentIndexOf(const Periods& periods, ChartPeriod period) {
    if (period == ChartPeriod::Week) return periods.WeekIndex;
    if (period == ChartPeriod::Month) return periods.MonthIndex;
    return 0;
}

// The distinct keys and the number of each song's key (in order of first
// meeting, -1 for a song without one).
struct KeyPass {
    KeyIndex keys;
    std::vector<int32_t> keyOfSong;
};

KeyPass NumberKeys(const SongTable& songs, GroupKind kind) {
    // Half as many keys as songs is only a first guess at the room; the index grows when there are
    // more.
    KeyPass pass{KeyIndex(songs.rows.size() / 2), std::vector<int32_t>(songs.rows.size(), -1)};
    std::string key;
    bool added = false;
    for (size_t s = 0; s < songs.rows.size(); ++s) {
        const SongRow& song = songs.rows[s];
        if (!HasKey(kind, song)) continue;
        key.clear();
        AppendGroupKey(kind, song, key);
        pass.keyOfSong[s] = pass.keys.FindOrAdd(key, added);
    }
    return pass;
}

}  // namespace

void AppendGroupKey(GroupKind kind, const SongRow& song, std::string& out) {
    if (kind == GroupKind::Artist) {
        AppendNameKey(out, song.Artist);
        return;
    }
    AppendNameKey(out, song.Album);
    out += " - ";
    AppendNameKey(out, song.Artist);
}

std::string AlbumKey(std::string_view album, std::string_view artist) {
    std::string key;
    key.reserve(album.size() + 3 + artist.size());
    key.append(album).append(" - ").append(artist);
    return key;
}

GroupTable GroupSongs(const SongTable& songTable, const Periods& periods, GroupKind kind, ChartPeriod period) {
    GroupTable table;
    table.kind = kind;
    table.period = period;
    const std::vector<SongRow>& songs = songTable.rows;
    const int32_t previous = CurrentIndexOf(periods, table.period) - 1;
    // A current index of 5 makes slot 4 the earlier one; a current index of 1 gives 0, which is no
    // period.
    bool previousReadable = previous >= 1;

    // A key's group is made by the first song with that key and a name to show;
    // songs with the key before it count for no group.
    KeyIndex keys(songs.size() / 2);
    // The group of each key number, -1 until a song with a name to show makes one.
    std::vector<int32_t> groupOfKey;
    std::string key;
    bool added = false;
    for (size_t s = 0; s < songs.size(); ++s) {
        const SongRow& song = songs[s];
        if (!HasKey(kind, song)) continue;
        key.clear();
        AppendGroupKey(kind, song, key);
        const int32_t k = keys.FindOrAdd(key, added);
        // A new key gets the next number, so one push to each list keeps k a valid place in both.
        if (added) {
            groupOfKey.push_back(-1);
            if (previousReadable) table.previousTotalOfKey.push_back(0);
        }
        if (previousReadable) {
            try {
                table.previousTotalOfKey[static_cast<size_t>(k)] += PeriodCount(
                    table.period == ChartPeriod::Week ? song.WeekHistory : song.MonthHistory, previous);
            } catch (const SpinTalliesError&) {
                // Left to the ranking by name, which fails when (and only if) a row needs it.
                previousReadable = false;
                // Half-made sums must not stay behind: an empty list is what sends FillGroupChart
                // to the ranking by name.
                table.previousTotalOfKey.clear();
            }
        }
        // A reference into the list, so the assignment further down records the new group for
        // every later song with this key.
        int32_t& g = groupOfKey[static_cast<size_t>(k)];
        if (g >= 0) {
            table.groups[static_cast<size_t>(g)].GroupTotal += PlaysIn(periods, song, table.period);
            continue;
        }
        // Reached by a song without an album whose key has no group yet. Its earlier plays are
        // already added above, so it takes a place in the earlier ranking without making a group
        // here.
        if ((kind == GroupKind::Artist ? song.Artist : song.Album).empty()) continue;
        g = static_cast<int32_t>(table.groups.size());
        table.groups.push_back({kind == GroupKind::Artist ? song.Artist : AlbumKey(song.Album, song.Artist),
                                PlaysIn(periods, song, table.period)});
        table.keyOfGroup.push_back(k);
    }
    return table;
}

int32_t PreviousGroupRanking::PositionOf(std::string_view name) const {
    const int32_t k = lowerKeys.Find(NameKey(name));
    return k < 0 ? 0 : positionOfKey[static_cast<size_t>(k)];
}

PreviousGroupRanking RankPreviousGroups(const SongTable& songs, const Periods& periods, GroupKind kind,
                                        ChartPeriod period) {
    KeyPass pass = NumberKeys(songs, kind);
    std::vector<int64_t> totals(static_cast<size_t>(pass.keys.Count()), 0);
    const int32_t previous = CurrentIndexOf(periods, period) - 1;
    if (previous >= 1) {
        for (size_t s = 0; s < pass.keyOfSong.size(); ++s) {
            if (pass.keyOfSong[s] < 0) continue;
            const SongRow& song = songs.rows[s];
            totals[static_cast<size_t>(pass.keyOfSong[s])] +=
                PeriodCount(period == ChartPeriod::Week ? song.WeekHistory : song.MonthHistory, previous);
        }
    }
    PreviousGroupRanking ranking;
    ranking.lowerKeys = std::move(pass.keys);
    // Positions are numbered like the keys in the index, so both must come from this one pass over
    // the songs.
    ranking.positionOfKey = detail::PositionsOf(totals);
    return ranking;
}

// Ranks the whole earlier period anew on each call, so it suits a single name, not a loop over
// rows.
int32_t LastPeriodGroupPosition(const SongTable& songs, const Periods& periods, ChartKind kind,
                                ChartPeriod period, std::string_view name) {
    GroupKind group;
    if (kind == ChartKind::Artists) {
        group = GroupKind::Artist;
    } else if (kind == ChartKind::Albums) {
        group = GroupKind::Album;
    } else {
        return 0;
    }
    return RankPreviousGroups(songs, periods, group, period).PositionOf(name);
}

void FillGroupChart(const SongTable& songs, const Periods& periods, const GroupTable& table, int32_t entries,
                    ChartList& list) {
    list.Clear();
    std::vector<detail::RankedItem> items;
    for (size_t g = 0; g < table.groups.size(); ++g) {
        if (table.groups[g].GroupTotal >= 1) {
            // The group's index travels as the item's order, which leads back to the group after
            // sorting.
            items.push_back({table.groups[g].GroupTotal, static_cast<int32_t>(g)});
        }
    }
    detail::SortForChart(items, entries);

    // The previous period is ranked once, at the first row that needs it.
    const int32_t periodIndex = CurrentIndexOf(periods, table.period);
    // The quick way needs a total for each key and a key for each group; if either is missing, the
    // names are ranked instead.
    const bool totalsMade = !table.previousTotalOfKey.empty() && table.keyOfGroup.size() == table.groups.size();
    std::optional<std::vector<int32_t>> positionOfKey;
    std::optional<PreviousGroupRanking> byName;  // for a table made without them
    // Called only for a week or month row with a period before it, so a chart without rows ranks
    // nothing, and an unreadable earlier count raises its error only when a row asks for its
    // place.
    auto previousPosition = [&](size_t g) -> int32_t {
        if (totalsMade) {
            if (!positionOfKey) positionOfKey = detail::PositionsOf(table.previousTotalOfKey);
            return (*positionOfKey)[static_cast<size_t>(table.keyOfGroup[g])];
        }
        if (!byName) byName = RankPreviousGroups(songs, periods, table.kind, table.period);
        return byName->PositionOf(table.groups[g].GroupName);
    };

    detail::WriteChartRows(items, entries, list, [&](const detail::RankedItem& item, int64_t position) {
        const size_t g = static_cast<size_t>(item.order);
        MovementImage image = MovementImage::New;
        // The same bound as "previous >= 1" in GroupSongs: an earlier slot exists from index 2 on.
        if ((table.period == ChartPeriod::Week || table.period == ChartPeriod::Month) && periodIndex >= 2) {
            image = ChooseMovementImage(periodIndex, previousPosition(g), position);
        }
        detail::AddGroupRow(list, position, image, table.groups[g].GroupName, table.groups[g].GroupTotal);
    });
}

void ShowGroupChart(const SongTable& songs, const Periods& periods, GroupKind kind, ChartPeriod period,
                    int32_t entries, ChartList& list) {
    FillGroupChart(songs, periods, GroupSongs(songs, periods, kind, period), entries, list);
}

}  // namespace spintallies
