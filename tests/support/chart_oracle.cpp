/*
 * Ranks songs, artists or albums by counting down from the highest play count to 1 and writing a
 * row for each match, which gives a descending chart without sorting. Track charts run WalkTracks
 * over the songs themselves; artist and album charts first merge songs into Entry totals in
 * MakeGroups, then run FillGroups. Both walks ask a previousOf callback for the earlier place, and
 * ImageFor turns it into the movement image. Places start at 1, so 0 is free to mean that there
 * was no earlier place. RefreshChart picks the chart from the request, while ShowSpanChart ranks a
 * freely chosen span.
 */
#include "support/chart_oracle.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/name_storage.h"
#include "core/text.h"
#include "stats/packed_count.h"

namespace spintallies::oracle {

namespace {

using CountOf = std::function<long long(const SongRow&)>;

int Period(const testing::ChartState& state) { return static_cast<int>(state.request.period); }

// The builders take the current week and month as at least 1.
int WeekIndexOf(const testing::ChartState& state) { return std::max(state.periods.WeekIndex, 1); }
int MonthIndexOf(const testing::ChartState& state) { return std::max(state.periods.MonthIndex, 1); }

// Zero has to be tested first, or a song without an earlier place would fall through to 2. Going
// from place 5 to 2 gives 1, from 2 to 5 gives 2, and staying at 3 gives 3.
int ImageFor(long long previous, long long position) {
    if (previous == 0) return 4;
    if (previous > position) return 1;
    if (previous == position) return 3;
    return 2;
}

// The track walk: `firstPeriod` gives image 4 on every row, `previousOf` the
// song's place in the previous period; without `movement` no image at all.
void WalkTracks(const std::vector<SongRow>& songs, const CountOf& count, bool movement, bool firstPeriod,
                const std::function<long long(size_t)>& previousOf, int entries, ChartList& list) {
    // Starting from 0 means that a table with no count above 0 produces no rows and no Refresh.
    long long level = 0;
    for (size_t s = 0; s < songs.size(); ++s) {
        if (count(songs[s]) > level) level = count(songs[s]);
    }
    long long position = 1;
    while (level >= 1) {
        for (size_t s = 0; s < songs.size(); ++s) {
            // Songs with equal counts take successive places in table order: counts 3, 5, 3 put
            // the second song at 1, the first at 2 and the third at 3.
            if (count(songs[s]) != level) continue;
            int image = 0;
            if (movement) image = firstPeriod ? 4 : ImageFor(previousOf(s), position);
            list.AddRow(ToDecimal(position), static_cast<MovementImage>(image));
            // The position doubles as the 1-based row number, so the list must be empty when the
            // walk starts; clearing it is left to the caller.
            int row = static_cast<int>(position);
            list.SetCell(row, 1, songs[s].Artist);
            list.SetCell(row, 2, songs[s].Title);
            list.SetCell(row, 3, songs[s].Album);
            list.SetCell(row, 4, ToDecimal(count(songs[s])));
            position = position + 1;
            // Tested after a row is written: with entries 2 the walk ends when position becomes 3,
            // skipping the Refresh of that level. An entries of 0 or less is never met, so it sets
            // no limit.
            if (position == static_cast<long long>(entries) + 1) return;
        }
        // Runs for every level walked to its end, even one that no song has: a top count of 5 with
        // no cut gives five calls.
        list.Refresh();
        level = level - 1;
    }
}

void ShowTracks(const testing::ChartState& state, ChartList& list, int period) {
    const std::vector<SongRow>& songs = state.table.rows;
    CountOf count = [&](const SongRow& song) -> long long {
        if (period == 1) return PeriodCount(song.WeekHistory, WeekIndexOf(state));
        if (period == 2) return PeriodCount(song.MonthHistory, MonthIndexOf(state));
        return song.TotalPlays;
    };
    // For period 3 this picks the month index, which has no effect because movement is off and the
    // first-period flag is then not consulted.
    const int index = period == 1 ? WeekIndexOf(state) : MonthIndexOf(state);
    WalkTracks(
        songs, count, period != 3, index == 1,
        [&](size_t s) -> long long { return period == 1 ? songs[s].LastWeekPosition : songs[s].LastMonthPosition; },
        state.request.entries, list);
}

struct Entry {
    std::string name;
    long long total = 0;
};

std::string AlbumKeyOf(const SongRow& song) { return song.Album + " - " + song.Artist; }

// The previous period's ranking by group key, with `previousCount` the song's
// count in that period.
long long RankOfKey(const std::vector<SongRow>& songs, bool byAlbum, const CountOf& previousCount,
                    const std::string& name) {
    std::vector<Entry> entries;
    for (const SongRow& song : songs) {
        long long pc = previousCount(song);
        std::string key = byAlbum ? AlbumKeyOf(song) : song.Artist;
        bool found = false;
        for (Entry& e : entries) {
            if (SameName(e.name, key)) {
                e.total += pc;
                found = true;
                break;
            }
        }
        if (found) continue;
        // Only an empty artist is left out here. A song with an empty album still forms a group "
        // - Artist" that can take a place, whereas MakeGroups starts no group for it.
        if (!byAlbum && song.Artist.empty()) continue;
        entries.push_back({key, pc});
    }
    long long level = 0;
    for (const Entry& e : entries) {
        if (e.total > level) level = e.total;
    }
    long long position = 1;
    while (level >= 1) {
        for (const Entry& e : entries) {
            if (e.total != level) continue;
            // Groups ahead of the wanted one are counted one by one, ties in order of first
            // appearance, so the places match those FillGroups would hand out.
            if (SameName(e.name, name)) return position;
            position = position + 1;
        }
        level = level - 1;
    }
    // Reached when the group is unknown or had no plays in that period; ImageFor shows this as 4.
    return 0;
}

// The group walk: with `movement`, image 4 throughout the first period and the
// movement since `previousOf` otherwise; without it no image at all (an
// all-time row has nothing to have moved against).
void FillGroups(const std::vector<Entry>& groups, bool movement, bool firstPeriod,
                const std::function<long long(const std::string&)>& previousOf, int entries, ChartList& list) {
    long long level = 0;
    for (const Entry& g : groups) {
        if (g.total > level) level = g.total;
    }
    // Unlike WalkTracks, this clears the list itself, so group charts need no Clear beforehand and
    // an empty result still wipes the old chart.
    list.Clear();
    long long position = 1;
    while (level >= 1) {
        for (const Entry& g : groups) {
            if (g.total != level) continue;
            int image = movement ? 4 : 0;
            if (movement && !firstPeriod) image = ImageFor(previousOf(g.name), position);
            list.AddRow(ToDecimal(position), static_cast<MovementImage>(image));
            int row = static_cast<int>(position);
            list.SetCell(row, 1, g.name);
            list.SetCell(row, 2, ToDecimal(g.total));
            position = position + 1;
            if (position == static_cast<long long>(entries) + 1) return;
        }
        list.Refresh();
        level = level - 1;
    }
}

// Groups come out in order of first appearance, which later decides ties, and keep the spelling of
// the song that started them. Totals of 0 are kept here and dropped by the walk in FillGroups.
std::vector<Entry> MakeGroups(const std::vector<SongRow>& songs, bool byAlbum, const CountOf& count) {
    std::vector<Entry> groups;
    for (const SongRow& song : songs) {
        std::string key = byAlbum ? AlbumKeyOf(song) : song.Artist;
        bool found = false;
        for (Entry& g : groups) {
            if (SameName(g.name, key)) {
                g.total += count(song);
                found = true;
                break;
            }
        }
        if (found) continue;
        if ((byAlbum ? song.Album : song.Artist).empty()) continue;
        groups.push_back({key, count(song)});
    }
    return groups;
}

// An unknown period counts 0 for every song, so the group chart ends up cleared and empty.
long long SongCountFor(const testing::ChartState& state, const SongRow& song) {
    if (Period(state) == 1) return PeriodCount(song.WeekHistory, WeekIndexOf(state));
    if (Period(state) == 2) return PeriodCount(song.MonthHistory, MonthIndexOf(state));
    if (Period(state) == 3) return song.TotalPlays;
    return 0;
}

void ShowGroupChart(const testing::ChartState& state, ChartList& list, bool byAlbum) {
    std::vector<Entry> groups =
        MakeGroups(state.table.rows, byAlbum, [&](const SongRow& song) { return SongCountFor(state, song); });
    // The raw index is used here, not the one raised to 1; testing index <= 1 below makes 0 count
    // as the first period as well.
    int index = 0;
    if (Period(state) == 1) index = state.periods.WeekIndex;
    if (Period(state) == 2) index = state.periods.MonthIndex;
    const bool movement = Period(state) == 1 || Period(state) == 2;
    // LastPeriodGroupPosition decides between albums and artists by request.kind, not by byAlbum,
    // so the two must agree for the earlier places to be looked up under the right key.
    FillGroups(
        groups, movement, index <= 1,
        [&](const std::string& name) { return LastPeriodGroupPosition(state, name); }, state.request.entries,
        list);
}

// A span's count of a song: every slot from first to last that is 1 or more.
long long SpanCount(const SongRow& song, const Span& span) {
    long long sum = 0;
    for (int k = span.first; k <= span.last; ++k) {
        // Slots below 1 are skipped, so a span from -1 to 2 sums slots 1 and 2 only; a span whose
        // last is below its first sums to 0.
        if (k >= 1) sum += PeriodCount(span.weeks ? song.WeekHistory : song.MonthHistory, k);
    }
    return sum;
}

}  // namespace

void ShowWeekTracks(const testing::ChartState& state, ChartList& list) { ShowTracks(state, list, 1); }
void ShowMonthTracks(const testing::ChartState& state, ChartList& list) { ShowTracks(state, list, 2); }
void ShowAllTimeTracks(const testing::ChartState& state, ChartList& list) { ShowTracks(state, list, 3); }
void ShowArtistChart(const testing::ChartState& state, ChartList& list) { ShowGroupChart(state, list, false); }
void ShowAlbumChart(const testing::ChartState& state, ChartList& list) { ShowGroupChart(state, list, true); }

// For an album chart the name has to be the full key built by AlbumKeyOf, not the bare album
// title. All-time and track requests have no group ranking to look in and give 0.
long long LastPeriodGroupPosition(const testing::ChartState& state, const std::string& name) {
    bool week = Period(state) == 1;
    if (!week && Period(state) != 2) return 0;
    bool byAlbum = state.request.kind == ChartKind::Albums;
    if (!byAlbum && state.request.kind != ChartKind::Artists) return 0;
    // Index 5 looks at slot 4; index 1 or 0 leaves nothing below it and returns 0.
    int previous = (week ? state.periods.WeekIndex : state.periods.MonthIndex) - 1;
    if (previous < 1) return 0;
    return RankOfKey(
        state.table.rows, byAlbum,
        [&](const SongRow& song) -> long long {
            return PeriodCount(week ? song.WeekHistory : song.MonthHistory, previous);
        },
        name);
}

// A track request with an unknown period leaves the list untouched, while artist and album
// requests always reach the Clear in FillGroups.
void RefreshChart(const testing::ChartState& state, ChartList& list) {
    if (state.request.kind == ChartKind::Tracks) {
        if (Period(state) == 1) {
            list.Clear();
            ShowWeekTracks(state, list);
        } else if (Period(state) == 2) {
            list.Clear();
            ShowMonthTracks(state, list);
        } else if (Period(state) == 3) {
            list.Clear();
            ShowAllTimeTracks(state, list);
        }
    }
    if (state.request.kind == ChartKind::Artists) ShowArtistChart(state, list);
    if (state.request.kind == ChartKind::Albums) ShowAlbumChart(state, list);
}

void ShowSpanChart(const SongTable& table, ChartKind kind, const Span& span, bool movement, int entries,
                   ChartList& list) {
    const int length = span.last - span.first + 1;
    // The span right before, of equal length: 5 to 8 is compared with 1 to 4. For 3 to 6 it is -1
    // to 2, which still counts as an earlier period because slots 1 and 2 exist.
    const Span before{span.weeks, span.first - length, span.first - 1};
    const bool firstPeriod = before.last < 1;
    CountOf count = [&](const SongRow& song) { return SpanCount(song, span); };
    CountOf previousCount = [&](const SongRow& song) { return SpanCount(song, before); };
    const std::vector<SongRow>& songs = table.rows;
    if (kind == ChartKind::Tracks) {
        // The previous period's place of every song, level by level in row order.
        std::vector<long long> previous(songs.size(), 0);
        if (movement && !firstPeriod) {
            long long top = 0;
            for (const SongRow& song : songs) top = std::max(top, previousCount(song));
            long long next = 1;
            for (long long level = top; level >= 1; --level) {
                for (size_t s = 0; s < songs.size(); ++s) {
                    // The counter runs on across levels, so ties get distinct places as in
                    // WalkTracks. It isn't cut at entries, so a song once below the visible chart
                    // keeps its real place; songs without earlier plays stay at 0.
                    if (previousCount(songs[s]) == level) previous[s] = next++;
                }
            }
        }
        list.Clear();
        WalkTracks(songs, count, movement, firstPeriod, [&](size_t s) { return previous[s]; }, entries, list);
        return;
    }
    // Any kind other than Tracks and Albums is grouped by artist.
    const bool byAlbum = kind == ChartKind::Albums;
    FillGroups(
        MakeGroups(songs, byAlbum, count), movement, firstPeriod,
        [&](const std::string& name) { return RankOfKey(songs, byAlbum, previousCount, name); }, entries, list);
}

}  // namespace spintallies::oracle
