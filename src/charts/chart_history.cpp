#include "charts/chart_history.h"

#include <algorithm>

#include "charts/group_charts.h"
#include "core/text.h"

namespace spintallies {

namespace {

// The place of entry `at` among `counts`: one more than the entries with more
// plays and the entries before it with as many.
int32_t PlaceOf(const std::vector<int64_t>& counts, size_t at) {
    const int64_t mine = counts[at];
    if (mine < 1) return 0;
    int32_t place = 1;
    for (size_t k = 0; k < counts.size(); ++k) {
        if (counts[k] > mine || (counts[k] == mine && k < at)) ++place;
    }
    return place;
}

// The highest slot any of the songs holds.
int32_t SlotsHeld(const SongTable& table, const std::vector<size_t>& songs, SlotHistory history) {
    size_t most = 0;
    for (size_t s : songs) {
        const SongRow& song = table.rows[s];
        most = std::max(most, (history == SlotHistory::Weeks ? song.WeekHistory : song.MonthHistory).size() / 2);
    }
    return static_cast<int32_t>(most);
}

}  // namespace

SerialDay FirstDayOfWeek(SerialDay startDate, int32_t week) {
    const SerialDay sunday = startDate - (WeekdayOf(startDate) - 1);
    return sunday + 7 * (week - 1);
}

SerialDay FirstDayOfMonth(SerialDay startDate, int32_t month) {
    const CivilDate start = CivilFromSerial(startDate);
    const int32_t months = start.year * 12 + (start.month - 1) + (month - 1);
    return SerialFromCivil(months / 12, months % 12 + 1, 1);
}

SerialDay LastDayOfMonth(SerialDay startDate, int32_t month) { return FirstDayOfMonth(startDate, month + 1) - 1; }

std::vector<HistoryMatch> FindHistoryMatches(const SongTable& table, const HistoryQuery& query) {
    std::vector<HistoryMatch> matches;
    if (query.subject == SpanSubject::Tracks) {
        for (size_t s = 0; s < table.rows.size(); ++s) {
            const SongRow& song = table.rows[s];
            if (!EqualNoCase8(song.Title, query.title)) continue;
            if (query.artistGiven && !EqualNoCase8(song.Artist, query.artist)) continue;
            if (query.albumGiven && !EqualNoCase8(song.Album, query.album)) continue;
            matches.push_back({static_cast<int32_t>(s), song.Artist, song.Title, song.Album, song.Title});
        }
        return matches;
    }
    const SongGroups groups = GroupSongsOf(table, query.subject);
    std::vector<bool> taken(groups.names.size(), false);
    for (size_t s = 0; s < table.rows.size(); ++s) {
        const int32_t g = groups.groupOfSong[s];
        if (g < 0 || taken[static_cast<size_t>(g)]) continue;
        const SongRow& song = table.rows[s];
        const bool match = query.subject == SpanSubject::Artists
                               ? EqualNoCase8(song.Artist, query.artist)
                               : EqualNoCase8(song.Album, query.album) &&
                                     (!query.artistGiven || EqualNoCase8(song.Artist, query.artist));
        if (!match) continue;
        taken[static_cast<size_t>(g)] = true;
        matches.push_back({g, song.Artist, "", query.subject == SpanSubject::Albums ? song.Album : "",
                           groups.names[static_cast<size_t>(g)]});
    }
    return matches;
}

ChartHistory MakeChartHistory(const SongTable& table, SpanSubject subject, const HistoryMatch& match) {
    ChartHistory history;
    SongGroups groups;
    std::vector<size_t> members;
    if (subject == SpanSubject::Tracks) {
        members.push_back(static_cast<size_t>(match.index));
    } else {
        groups = GroupSongsOf(table, subject);
        for (size_t s = 0; s < table.rows.size(); ++s) {
            if (groups.groupOfSong[s] == match.index) members.push_back(s);
        }
    }
    for (size_t s : members) history.totalPlays += table.rows[s].TotalPlays;

    // Each period in which the entry has a play, and its place in that period's chart.
    auto walk = [&](SlotHistory kind, std::vector<PeriodEntry>& out) {
        const int32_t slots = SlotsHeld(table, members, kind);
        for (int32_t k = 1; k <= slots; ++k) {
            const SlotSpan span{kind, k, k};
            int64_t plays = 0;
            for (size_t s : members) plays += PlaysInSpan(table.rows[s], span);
            if (plays < 1) continue;
            const std::vector<int64_t> counts =
                subject == SpanSubject::Tracks ? SongCounts(table, span) : GroupCounts(table, groups, span);
            PeriodEntry entry;
            entry.index = k;
            entry.plays = plays;
            entry.position = PlaceOf(counts, static_cast<size_t>(match.index));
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
