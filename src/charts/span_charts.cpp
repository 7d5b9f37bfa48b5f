/*
 * Turns a day into a span of history slots, and a span into a finished chart. SpanOfDay chooses
 * the week or month slots; BuildSpanChart reads each song's plays in the requested span and, where
 * movement is wanted, in the equally long span before it, sums them by song or by group, sorts
 * them and writes the rows. Slots are numbered from 1 and take two bytes each in a song's history.
 * A span may reach outside the stored slots, because PlaysInSpan clips it at both ends.
 */
#include "charts/span_charts.h"

#include <algorithm>

#include "charts/chart_fill.h"
#include "charts/group_charts.h"
#include "charts/key_index.h"
#include "charts/track_charts.h"
#include "core/text.h"
#include "stats/packed_count.h"
#include "stats/periods.h"

namespace spintallies {

namespace {

// Returns a reference into the song, so it holds only as long as the row is neither moved nor
// changed.
const std::string& HistoryOf(const SongRow& song, SlotHistory history) {
    return history == SlotHistory::Weeks ? song.WeekHistory : song.MonthHistory;
}

// In the artist ranking a song without an artist has no key at all.
bool HasKey(ChartKind subject, const SongRow& song) {
    return subject == ChartKind::Albums || !song.Artist.empty();
}

GroupKind GroupKindOf(ChartKind subject) {
    return subject == ChartKind::Albums ? GroupKind::Album : GroupKind::Artist;
}

SerialDay FirstOfMonth(int year, int month) { return SerialFromCivil(year, month, 1); }

// December has to roll over into January of the next year, as there is no month 13 to ask for.
SerialDay FirstOfNextMonth(int year, int month) {
    return month == 12 ? FirstOfMonth(year + 1, 1) : FirstOfMonth(year, month + 1);
}

}  // namespace

// Slots 5 to 8 give 1 to 4. Slots 1 to 10 give -9 to 0, which is no real span, so a caller must
// check that `last` is at least 1 before comparing with it.
SlotSpan PreviousSpan(const SlotSpan& span) {
    const int32_t length = span.last - span.first + 1;
    return {span.history, span.first - length, span.first - 1};
}

int64_t PlaysInSpan(const SongRow& song, const SlotSpan& span) {
    const std::string& history = HistoryOf(song, span.history);
    // A history holds only size / 2 slots: with 12 bytes, a span of 3 to 10 is read as 3 to 6, and
    // the slots beyond count as no plays. An empty history gives 0.
    const int32_t last = std::min(span.last, static_cast<int32_t>(history.size() / 2));
    int64_t sum = 0;
    for (int32_t k = std::max(span.first, 1); k <= last; ++k) sum += SlotPlays(history, k);
    return sum;
}

// The result is built in a local and copied at the end, so `out` keeps its old value when the day
// lies before the first period and false is returned.
bool SpanOfDay(SerialDay startDate, SpanPeriod period, SerialDay day, DatedSpan& out) {
    const CivilDate start = CivilFromSerial(startDate);
    const CivilDate date = CivilFromSerial(day);
    // WeekdayOf counts from 1 for Sunday, so a day with weekday 4 goes back three days to the
    // start of its week.
    const SerialDay sunday = day - (WeekdayOf(day) - 1);
    DatedSpan span;
    span.period = period;
    switch (period) {
        case SpanPeriod::Week:
        case SpanPeriod::AllTime: {
            const int32_t week = CountWeeks(startDate, day);
            if (week < 1) return false;
            span.number = week;
            // All time runs from slot 1 to the day's own week, and so takes in that week as a
            // whole, up to its Saturday.
            span.span = {SlotHistory::Weeks, period == SpanPeriod::Week ? week : 1, week};
            span.movement = period == SpanPeriod::Week;
            span.firstDay = period == SpanPeriod::Week ? sunday : startDate;
            span.lastDay = sunday + 6;
            break;
        }
        case SpanPeriod::Month: {
            const int32_t month = CountMonths(start.month, start.year, date.month, date.year);
            if (month < 1) return false;
            span.number = month;
            span.span = {SlotHistory::Months, month, month};
            span.firstDay = FirstOfMonth(date.year, date.month);
            // Stepping back one day from the next month's first gives the right last day without a
            // table of month lengths or a leap year test.
            span.lastDay = FirstOfNextMonth(date.year, date.month) - 1;
            break;
        }
        case SpanPeriod::Year: {
            // January may lie before the first slot: when recording starts in April as month 1,
            // January is -2 and December 9, and only slots 1 to 9 hold plays. The year is refused
            // only when its December is also before the start, so a February day in that first
            // year still gives a span, though as a month it would not.
            const int32_t january = CountMonths(start.month, start.year, 1, date.year);
            if (january + 11 < 1) return false;
            span.number = date.year;
            span.span = {SlotHistory::Months, january, january + 11};
            span.firstDay = FirstOfMonth(date.year, 1);
            span.lastDay = FirstOfMonth(date.year + 1, 1) - 1;
            break;
        }
    }
    out = span;
    return true;
}

// The highest count decides the method. With 100 entries the limit is 8 * 100 + 1024 = 1824: a top
// count of 1824 still goes to the counting version, 1825 to the sorting one.
std::vector<int32_t> PositionsByCount(const std::vector<int64_t>& counts) {
    int64_t top = 0;
    for (int64_t c : counts) top = std::max(top, c);
    // Large counts among few entries: sorting beats a table of every count.
    if (top > 8 * static_cast<int64_t>(counts.size()) + 1024) return detail::PositionsOf(counts);
    return PositionsByCounting(counts);
}

// The key index is local, so the key texts are gone on return; callers work with the key numbers
// and keyCount alone.
SongGroups GroupSongsOf(const SongTable& table, ChartKind subject) {
    SongGroups groups;
    const std::vector<SongRow>& songs = table.rows;
    groups.groupOfSong.assign(songs.size(), -1);
    groups.keyOfSong.assign(songs.size(), -1);
    KeyIndex keys(songs.size() / 2);
    std::vector<int32_t> groupOfKey;
    std::string key;
    bool added = false;
    for (size_t s = 0; s < songs.size(); ++s) {
        const SongRow& song = songs[s];
        if (!HasKey(subject, song)) continue;
        key.clear();
        AppendGroupKey(GroupKindOf(subject), song, key);
        const int32_t k = keys.FindOrAdd(key, added);
        if (added) groupOfKey.push_back(-1);
        groups.keyOfSong[s] = k;
        // The reference must follow the push above, which can reallocate groupOfKey.
        int32_t& g = groupOfKey[static_cast<size_t>(k)];
        if (g < 0 && !(subject == ChartKind::Artists ? song.Artist : song.Album).empty()) {
            g = static_cast<int32_t>(groups.names.size());
            groups.names.push_back(subject == ChartKind::Artists ? song.Artist : AlbumKey(song.Album, song.Artist));
            groups.keyOfGroup.push_back(k);
        }
        // This may still be -1, when no song with this key has yet had a name to show; keyOfSong
        // is set all the same, so the plays count in the previous ranking.
        groups.groupOfSong[s] = g;
    }
    groups.keyCount = keys.Count();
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
    std::vector<int64_t> counts(static_cast<size_t>(groups.keyCount), 0);
    for (size_t s = 0; s < table.rows.size(); ++s) {
        const int32_t k = groups.keyOfSong[s];
        if (k >= 0) counts[static_cast<size_t>(k)] += PlaysInSpan(table.rows[s], span);
    }
    return counts;
}

void BuildSpanChart(const SongTable& table, const SpanChartRequest& request, ChartList& list) {
    list.Clear();
    // A previous span that starts before slot 1 but ends at 1 or later is still compared: for
    // slots 3 to 6 it is -1 to 2, read as 1 to 2.
    const SlotSpan previous = PreviousSpan(request.span);
    // The movement rule's "first period": nothing before the span to compare with.
    const int32_t periodIndex = previous.last >= 1 ? 2 : 1;
    // When this is false `before` stays empty, so each use of the earlier plays below has to be
    // guarded by it.
    const bool marks = request.movement && periodIndex >= 2;
    const int32_t entries = request.entries;
    const std::vector<SongRow>& songs = table.rows;

    // Both spans' plays of every song in one pass: the slots lie side by side.
    std::vector<int64_t> now(songs.size(), 0), before(marks ? songs.size() : 0, 0);
    const SlotSpan both{request.span.history, previous.first, request.span.last};
    constexpr size_t kAhead = 8;
    for (size_t s = 0; s < songs.size(); ++s) {
#if defined(__GNUC__)
        // Each history lies elsewhere in memory: ask for the one a few songs ahead.
        if (s + kAhead < songs.size()) {
            const std::string& ahead = HistoryOf(songs[s + kAhead], both.history);
            // The byte where reading will begin: slot 5 starts at 2 * (5 - 1) = 8. With marks on,
            // reading begins at the earlier span, otherwise at the requested one.
            const size_t at = 2 * static_cast<size_t>(std::max((marks ? both : request.span).first, 1) - 1);
            // The test keeps the address inside the string when a history is too short to reach
            // the span. The prefetch is only a hint and changes no count.
            if (at < ahead.size()) __builtin_prefetch(ahead.data() + at);
        }
#endif
        now[s] = PlaysInSpan(songs[s], request.span);
        if (marks) before[s] = PlaysInSpan(songs[s], previous);
    }

    if (request.kind == ChartKind::Tracks) {
        std::vector<detail::RankedItem> items;
        for (size_t s = 0; s < now.size(); ++s) {
            // Songs without a play in the span never reach the chart; `order` carries the row
            // index through the sort, so the row writer can find the song again.
            if (now[s] >= 1) items.push_back({now[s], static_cast<int32_t>(s)});
        }
        detail::SortForChart(items, entries);
        std::vector<int32_t> positionBefore;
        // The earlier positions are ranked over all songs, not just those charted now, so a song's
        // old position is its true one. With no items there is nothing to compare and the ranking
        // is spared.
        if (marks && !items.empty()) positionBefore = PositionsByCount(before);
        detail::WriteChartRows(items, entries, list, [&](const detail::RankedItem& item, int64_t position) {
            const size_t s = static_cast<size_t>(item.order);
            const SongRow& song = songs[s];
            // With movement wanted but no earlier span, the rule gets period 1 and position 0
            // instead of an index into the empty vector.
            const MovementImage image = request.movement
                                            ? ChooseMovementImage(periodIndex, marks ? positionBefore[s] : 0, position)
                                            : MovementImage::None;
            detail::AddTrackRow(list, position, image, song, item.count);
        });
        return;
    }

    const SongGroups groups = GroupSongsOf(table, request.kind);
    // Current plays are summed by group but earlier ones by key, because the previous ranking also
    // counts keys that have no group. Both reuse the plays already read above, so no history is
    // read again.
    std::vector<int64_t> counts(groups.names.size(), 0), keyBefore(marks ? groups.keyCount : 0, 0);
    for (size_t s = 0; s < songs.size(); ++s) {
        if (groups.groupOfSong[s] >= 0) counts[static_cast<size_t>(groups.groupOfSong[s])] += now[s];
        if (marks && groups.keyOfSong[s] >= 0) keyBefore[static_cast<size_t>(groups.keyOfSong[s])] += before[s];
    }
    std::vector<detail::RankedItem> items;
    for (size_t g = 0; g < counts.size(); ++g) {
        if (counts[g] >= 1) items.push_back({counts[g], static_cast<int32_t>(g)});
    }
    detail::SortForChart(items, entries);
    std::vector<int32_t> keyPositions;
    if (marks && !items.empty()) keyPositions = PositionsByCount(keyBefore);
    detail::WriteChartRows(items, entries, list, [&](const detail::RankedItem& item, int64_t position) {
        const size_t g = static_cast<size_t>(item.order);
        // Without marks each group row keeps New, whereas a track row gets None when movement is
        // not requested.
        MovementImage image = MovementImage::New;
        if (marks) {
            // Group and key numbers can differ, so the position is found through keyOfGroup: if
            // group 3 was made from key 7, entry 7 is the one to read.
            image = ChooseMovementImage(periodIndex, keyPositions[static_cast<size_t>(groups.keyOfGroup[g])],
                                        position);
        }
        detail::AddGroupRow(list, position, image, groups.names[g], item.count);
    });
}

}  // namespace spintallies
