/*
 * Finds the songs or groups a query names, then works out where one of them stood in every week
 * and month. The two steps are joined by the match's index, a table row for tracks and a group
 * number otherwise. Groups are made afresh in each step, so the table must stay unchanged in
 * between. No chart is built or sorted here: a place is one more than the number of entries ahead
 * in that slot. The peak and top figures come from the weekly places alone.
 */
#include "charts/chart_history.h"

#include <algorithm>

#include "charts/song_groups.h"
#include "core/name_storage.h"

namespace spintallies {

namespace {

// The highest slot any of the songs holds.
int32_t SlotsHeld(const SongTable& table, const std::vector<size_t>& songs, SlotHistory history) {
    // Each slot takes two characters of a history string, so half the longest length is the
    // highest slot: lengths 6 and 10 give 5. Without songs it is 0.
    size_t most = 0;
    for (size_t s : songs) {
        const SongRow& song = table.rows[s];
        most = std::max(most, (history == SlotHistory::Weeks ? song.WeekHistory : song.MonthHistory).size() / 2);
    }
    return static_cast<int32_t>(most);
}

}  // namespace

std::vector<HistoryMatch> FindHistoryMatches(const SongTable& table, const HistoryQuery& query) {
    std::vector<HistoryMatch> matches;
    if (query.subject == ChartKind::Tracks) {
        for (size_t s = 0; s < table.rows.size(); ++s) {
            const SongRow& song = table.rows[s];
            if (!SameName(song.Title, query.title)) continue;
            if (query.artistGiven && !SameName(song.Artist, query.artist)) continue;
            if (query.albumGiven && !SameName(song.Album, query.album)) continue;
            matches.push_back({static_cast<int32_t>(s), song.Artist, song.Title, song.Album, song.Title});
        }
        return matches;
    }
    const SongGroups groups = GroupSongsOf(table, query.subject);
    // One match per group, however many of its songs answer the query; the artist and album
    // reported are those of the first song that does.
    std::vector<bool> taken(groups.names.size(), false);
    for (size_t s = 0; s < table.rows.size(); ++s) {
        const int32_t g = groups.groupOfSong[s];
        if (g < 0 || taken[static_cast<size_t>(g)]) continue;
        const SongRow& song = table.rows[s];
        const bool match = query.subject == ChartKind::Artists
                               ? SameName(song.Artist, query.artist)
                               : SameName(song.Album, query.album) &&
                                     (!query.artistGiven || SameName(song.Artist, query.artist));
        if (!match) continue;
        // Set only on a match, so a group whose earlier songs differ from the query can still be
        // found through a later one.
        taken[static_cast<size_t>(g)] = true;
        matches.push_back({g, song.Artist, "", query.subject == ChartKind::Albums ? song.Album : "",
                           groups.names[static_cast<size_t>(g)]});
    }
    return matches;
}

// The match must come from FindHistoryMatches for the same subject and table, because its index is
// used without a check.
ChartHistory MakeChartHistory(const SongTable& table, ChartKind subject, const HistoryMatch& match) {
    ChartHistory history;
    SongGroups groups;
    std::vector<size_t> members;
    if (subject == ChartKind::Tracks) {
        members.push_back(static_cast<size_t>(match.index));
    } else {
        groups = GroupSongsOf(table, subject);
        for (size_t s = 0; s < table.rows.size(); ++s) {
            if (groups.groupOfSong[s] == match.index) members.push_back(s);
        }
    }
    for (size_t s : members) history.totalPlays += table.rows[s].TotalPlays;

    // Each period in which the entry has a play, and its place in that
    // period's chart: one pass over every song's slots (they lie side by side).
    auto walk = [&](SlotHistory kind, std::vector<PeriodEntry>& out) {
        const int32_t slots = SlotsHeld(table, members, kind);
        const size_t n = static_cast<size_t>(slots);
        auto slot = [&](size_t s, int32_t k) {
            const SongRow& song = table.rows[s];
            return SlotPlays(kind == SlotHistory::Weeks ? song.WeekHistory : song.MonthHistory, k);
        };
        // Slots past the entry's own last one are left out: the entry has no plays there, and the
        // arrays below end at that slot.
        auto held = [&](size_t s) {
            const SongRow& song = table.rows[s];
            return std::min<int32_t>(
                slots, static_cast<int32_t>((kind == SlotHistory::Weeks ? song.WeekHistory : song.MonthHistory).size() / 2));
        };
        // One element more than there are slots, so that slot k sits at index k; element 0 is
        // unused.
        std::vector<int64_t> mine(n + 1, 0);
        // Places start at 1 and go up by one for each entry ahead. With 5 plays at row 3, against
        // 7 at row 9, 5 at row 1 and 5 at row 4, the place is 3: the tie at row 1 counts as ahead,
        // the one at row 4 does not.
        std::vector<int32_t> place(n + 1, 1);
        if (subject == ChartKind::Tracks) {
            const size_t me = static_cast<size_t>(match.index);
            for (int32_t k = 1; k <= slots; ++k) mine[static_cast<size_t>(k)] = slot(me, k);
            for (size_t s = 0; s < table.rows.size(); ++s) {
                for (int32_t k = 1, last = held(s); k <= last; ++k) {
                    const int64_t c = slot(s, k);
                    const int64_t m = mine[static_cast<size_t>(k)];
                    // Equal counts go by table order, as in SortForChart, so places agree with the
                    // charts. The song never counts itself, since its own row is not below itself.
                    if (c > m || (c == m && s < me)) ++place[static_cast<size_t>(k)];
                }
            }
        } else {
            // Every group's plays in every slot, a row of groups per slot.
            const size_t groupCount = groups.names.size();
            // Slot k of group g is at k * groupCount + g: with 3 groups, slot 2 of group 1 is
            // element 7. Keeping a slot's groups side by side lets the ranking below scan one
            // short run.
            std::vector<int32_t> totals((n + 1) * groupCount, 0);
            for (size_t s = 0; s < table.rows.size(); ++s) {
                const int32_t g = groups.groupOfSong[s];
                if (g < 0) continue;
                for (int32_t k = 1, last = held(s); k <= last; ++k) {
                    totals[static_cast<size_t>(k) * groupCount + static_cast<size_t>(g)] +=
                        static_cast<int32_t>(slot(s, k));
                }
            }
            const size_t me = static_cast<size_t>(match.index);
            for (size_t k = 1; k <= n; ++k) {
                const int32_t* row = totals.data() + k * groupCount;
                mine[k] = row[me];
                // A slot without plays gets no entry further down, so its place need not be worked
                // out.
                if (mine[k] < 1) continue;
                for (size_t g = 0; g < groupCount; ++g) {
                    if (row[g] > row[me] || (row[g] == row[me] && g < me)) ++place[k];
                }
            }
        }
        for (int32_t k = 1; k <= slots; ++k) {
            const size_t at = static_cast<size_t>(k);
            // Periods without a play are dropped, so neighbouring entries may be weeks apart; the
            // entry's index tells which period it is.
            if (mine[at] < 1) continue;
            PeriodEntry entry;
            entry.index = k;
            entry.plays = mine[at];
            entry.position = place[at];
            if (kind == SlotHistory::Weeks) {
                entry.firstDay = FirstDayOfWeek(table.StartDate, k);
                entry.lastDay = entry.firstDay + 6;
            } else {
                entry.firstDay = FirstDayOfMonth(table.StartDate, k);
                entry.lastDay = LastDayOfMonth(table.StartDate, k);
            }
            out.push_back(entry);
        }
    };
    walk(SlotHistory::Weeks, history.weeks);
    walk(SlotHistory::Months, history.months);

    // A better place restarts the count at the peak, and the same week is then counted by the next
    // test. Places 4, 2, 2, 7 give a peak of 2, 2 weeks at it, 4 in the top ten and none at number
    // 1. A peak of 0 means no week seen yet, as places start at 1.
    for (const PeriodEntry& week : history.weeks) {
        if (history.peakPosition == 0 || week.position < history.peakPosition) {
            history.peakPosition = week.position;
            history.weeksAtPeak = 0;
        }
        if (week.position == history.peakPosition) ++history.weeksAtPeak;
        if (week.position <= 10) ++history.weeksInTop10;
        if (week.position == 1) ++history.weeksAtNumber1;
    }
    return history;
}

}  // namespace spintallies
