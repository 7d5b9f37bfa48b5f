/*
 * A pass over the table gives each song the number of its key and of its group, and the counting
 * functions then add the plays from the song's history slots under one of those numbers.
 * RankPreviousGroups counts by key in the single slot before the current week or month and keeps
 * the key index beside the positions, so that PositionOf can look names up later. The per-song
 * vectors are indexed by row, so a SongGroups fits only the table it was made from, with its rows
 * in the same order.
 */
#include "charts/song_groups.h"

#include "core/name_storage.h"
#include "stats/ranking.h"

namespace spintallies {

namespace {

// In the artist grouping a song without an artist has no key at all.
bool HasKey(ChartKind kind, const SongRow& song) { return kind == ChartKind::Albums || !song.Artist.empty(); }

}  // namespace

// The 3 is the length of the separator, so one reserve covers the whole text: "Blue" and "Ann"
// need 4 + 3 + 3 = 10 characters.
std::string AlbumKey(std::string_view album, std::string_view artist) {
    std::string key;
    key.reserve(album.size() + 3 + artist.size());
    key.append(album).append(" - ").append(artist);
    return key;
}

// Nothing is cleared here: a caller that reuses `out` must empty it first, or the old key becomes
// part of the new one.
void AppendGroupKey(ChartKind kind, const SongRow& song, std::string& out) {
    if (kind == ChartKind::Artists) {
        AppendNameKey(out, song.Artist);
        return;
    }
    AppendNameKey(out, song.Album);
    out += " - ";
    AppendNameKey(out, song.Artist);
}

SongGroups GroupSongsOf(const SongTable& table, ChartKind kind) {
    const std::vector<SongRow>& songs = table.rows;
    SongGroups groups{{}, std::vector<int32_t>(songs.size(), -1), std::vector<int32_t>(songs.size(), -1), {},
                      KeyIndex(songs.size() / 2)};
    std::vector<int32_t> groupOfKey;
    std::string key;
    bool added = false;
    for (size_t s = 0; s < songs.size(); ++s) {
        const SongRow& song = songs[s];
        if (!HasKey(kind, song)) continue;
        key.clear();
        AppendGroupKey(kind, song, key);
        // Key numbers serve as indexes, so one push for each added key keeps groupOfKey exactly as
        // long as the key list.
        const int32_t k = groups.keys.FindOrAdd(key, added);
        if (added) groupOfKey.push_back(-1);
        groups.keyOfSong[s] = k;
        // Taken only after the push above, which may move the vector's storage and leave an
        // earlier reference dangling.
        int32_t& g = groupOfKey[static_cast<size_t>(k)];
        if (g < 0 && !(kind == ChartKind::Artists ? song.Artist : song.Album).empty()) {
            g = static_cast<int32_t>(groups.names.size());
            groups.names.push_back(kind == ChartKind::Artists ? song.Artist : AlbumKey(song.Album, song.Artist));
            groups.keyOfGroup.push_back(k);
        }
        groups.groupOfSong[s] = g;
    }
    return groups;
}

std::vector<int64_t> SongCounts(const SongTable& table, const SlotSpan& span) {
    std::vector<int64_t> counts(table.rows.size(), 0);
    for (size_t s = 0; s < table.rows.size(); ++s) counts[s] = PlaysInSpan(table.rows[s], span);
    return counts;
}

std::vector<int64_t> GroupCounts(const SongTable& table, const SongGroups& groups, const SlotSpan& span) {
    std::vector<int64_t> counts(groups.names.size(), 0);
    for (size_t s = 0; s < table.rows.size(); ++s) {
        const int32_t g = groups.groupOfSong[s];
        if (g >= 0) counts[static_cast<size_t>(g)] += PlaysInSpan(table.rows[s], span);
    }
    return counts;
}

std::vector<int64_t> KeyCounts(const SongTable& table, const SongGroups& groups, const SlotSpan& span) {
    std::vector<int64_t> counts(static_cast<size_t>(groups.KeyCount()), 0);
    for (size_t s = 0; s < table.rows.size(); ++s) {
        const int32_t k = groups.keyOfSong[s];
        if (k >= 0) counts[static_cast<size_t>(k)] += PlaysInSpan(table.rows[s], span);
    }
    return counts;
}

// For albums `name` must have the form AlbumKey gives, since the whole text is looked up as one
// key.
int32_t PreviousGroupRanking::PositionOf(std::string_view name) const {
    const int32_t k = lowerKeys.Find(NameKey(name));
    return k < 0 ? 0 : positionOfKey[static_cast<size_t>(k)];
}

PreviousGroupRanking RankPreviousGroups(const SongTable& songs, const Periods& periods, ChartKind kind,
                                        ChartPeriod period) {
    SongGroups groups = GroupSongsOf(songs, kind);
    const int32_t index = period == ChartPeriod::Week    ? periods.WeekIndex
                          : period == ChartPeriod::Month ? periods.MonthIndex
                                                         : 0;
    const SlotHistory history = period == ChartPeriod::Week ? SlotHistory::Weeks : SlotHistory::Months;
    std::vector<int64_t> totals(static_cast<size_t>(groups.KeyCount()), 0);
    // In week 5 only slot 4 is read. In week 1, or for a period that is neither week nor month,
    // the totals stay zero.
    if (index - 1 >= 1) totals = KeyCounts(songs, groups, {history, index - 1, index - 1});
    // The keys are moved out last, because sizing and filling the totals still needs their count.
    return {std::move(groups.keys), PositionsByCount(totals)};
}

// This groups and ranks the whole table for a single name; to look up several, keep one
// RankPreviousGroups result and ask it.
int32_t LastPeriodGroupPosition(const SongTable& songs, const Periods& periods, ChartKind kind,
                                ChartPeriod period, std::string_view name) {
    if (kind != ChartKind::Artists && kind != ChartKind::Albums) return 0;
    return RankPreviousGroups(songs, periods, kind, period).PositionOf(name);
}

}  // namespace spintallies
