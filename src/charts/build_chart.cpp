#include "charts/build_chart.h"

#include <algorithm>

#include "charts/song_groups.h"
#include "stats/ranking.h"

namespace spintallies {

namespace {

// What one build counts and compares with.
struct ChartRule {
    ChartKind kind = ChartKind::Tracks;
    SlotSpan span;
    bool totalPlays = false;  // count each song's TotalPlays (the current all time) instead of the span
    const std::vector<int64_t>* given = nullptr;  // each row's plays, counted elsewhere, instead of the span
    bool movement = true;     // images at all: without, no row has one
    int32_t periodIndex = 1;  // 1: new throughout
    // Tracks: the place kept in the table for the previous period; null: the
    // ranking of the span before is worked out.
    const int32_t SongRow::*storedPlace = nullptr;
    int32_t entries = 50;
};

// The rule of a current chart; false for a period that is not one.
bool RuleOfCurrent(const Periods& periods, const ChartRequest& request, ChartRule& rule) {
    rule.kind = request.kind;
    rule.entries = request.entries;
    switch (request.period) {
        case ChartPeriod::Week: {
            const int32_t week = std::max(periods.WeekIndex, 1);
            rule.span = {SlotHistory::Weeks, week, week};
            rule.periodIndex = week;
            rule.storedPlace = &SongRow::LastWeekPosition;
            return true;
        }
        case ChartPeriod::Month: {
            const int32_t month = std::max(periods.MonthIndex, 1);
            rule.span = {SlotHistory::Months, month, month};
            rule.periodIndex = month;
            rule.storedPlace = &SongRow::LastMonthPosition;
            return true;
        }
        case ChartPeriod::AllTime:
            rule.totalPlays = true;
            rule.movement = false;
            return true;
        default: return false;
    }
}

ChartRule RuleOfSpan(const SpanChartRequest& request) {
    ChartRule rule;
    rule.kind = request.kind;
    rule.span = request.span;
    rule.movement = request.movement;
    // The movement rule's "first period": nothing before the span to compare with.
    rule.periodIndex = PreviousSpan(request.span).last >= 1 ? 2 : 1;
    rule.entries = request.entries;
    return rule;
}

// The rows of the ranked entries: positions from 1, cut at `entries`.
void Rank(std::vector<RankedItem>& items, int32_t entries, Chart& chart) {
    SortForChart(items, entries);
    if (entries >= 1 && static_cast<size_t>(entries) <= items.size()) {
        items.resize(static_cast<size_t>(entries));
        chart.cut = true;
    }
    chart.rows.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        chart.rows[i].position = static_cast<int32_t>(i + 1);
        chart.rows[i].plays = items[i].count;
    }
}

Chart Build(const SongTable& table, const ChartRule& rule) {
    Chart chart;
    chart.kind = rule.kind;
    const std::vector<SongRow>& songs = table.rows;
    const bool tracks = rule.kind == ChartKind::Tracks;
    const bool marks = rule.movement && rule.periodIndex >= 2;
    const SlotSpan previous = PreviousSpan(rule.span);
    SongGroups groups;
    if (!tracks) groups = GroupSongsOf(table, rule.kind);

    // Every song's plays in the span, and for a track chart in the span before
    // when its ranking is needed, in one pass: the slots lie side by side. A
    // group chart reads the span before only when it has a row to mark.
    const bool rankBefore = marks && !(tracks && rule.storedPlace != nullptr);
    std::vector<int64_t> now(songs.size(), 0), before(rankBefore && tracks ? songs.size() : 0, 0);
    const SlotSpan read = rankBefore && tracks ? SlotSpan{rule.span.history, previous.first, rule.span.last} : rule.span;
    constexpr size_t kAhead = 8;
    for (size_t s = 0; s < songs.size(); ++s) {
        if (rule.totalPlays) {
            now[s] = songs[s].TotalPlays;
            continue;
        }
        if (rule.given != nullptr) {
            now[s] = s < rule.given->size() ? (*rule.given)[s] : 0;
            continue;
        }
#if defined(__GNUC__)
        // Each history lies elsewhere in memory: ask for the one a few songs ahead.
        if (s + kAhead < songs.size()) {
            const std::string_view ahead = HistoryOf(songs[s + kAhead], read.history);
            const size_t at = 2 * static_cast<size_t>(std::max(read.first, 1) - 1);
            if (at < ahead.size()) __builtin_prefetch(ahead.data() + at);
        }
#endif
        now[s] = PlaysInSpan(songs[s], rule.span);
        if (rankBefore && tracks) before[s] = PlaysInSpan(songs[s], previous);
    }

    std::vector<RankedItem> items;
    if (tracks) {
        for (size_t s = 0; s < now.size(); ++s) {
            if (now[s] >= 1) items.push_back({now[s], static_cast<int32_t>(s)});
        }
        Rank(items, rule.entries, chart);
        std::vector<int32_t> placeBefore;
        if (rankBefore && !items.empty()) placeBefore = PositionsByCount(before);
        for (size_t i = 0; i < items.size(); ++i) {
            const size_t s = static_cast<size_t>(items[i].order);
            const SongRow& song = songs[s];
            ChartRow& row = chart.rows[i];
            row.song = static_cast<int32_t>(s);
            row.artist = song.Artist;
            row.title = song.Title;
            row.album = song.Album;
            if (rule.movement) {
                const int32_t was = rule.storedPlace != nullptr ? song.*rule.storedPlace
                                    : marks                     ? placeBefore[s]
                                                                : 0;
                row.image = ChooseMovementImage(rule.periodIndex, was, row.position);
            }
        }
        return chart;
    }

    std::vector<int64_t> counts(groups.names.size(), 0);
    for (size_t s = 0; s < songs.size(); ++s) {
        if (groups.groupOfSong[s] >= 0) counts[static_cast<size_t>(groups.groupOfSong[s])] += now[s];
    }
    for (size_t g = 0; g < counts.size(); ++g) {
        if (counts[g] >= 1) items.push_back({counts[g], static_cast<int32_t>(g)});
    }
    Rank(items, rule.entries, chart);
    std::vector<int32_t> keyPlaces;
    if (rankBefore && !items.empty()) keyPlaces = PositionsByCount(KeyCounts(table, groups, previous));
    for (size_t i = 0; i < items.size(); ++i) {
        const size_t g = static_cast<size_t>(items[i].order);
        ChartRow& row = chart.rows[i];
        row.group = static_cast<int32_t>(g);
        row.name = groups.names[g];
        // No mark without movement: an all-time row has nothing to have moved against.
        row.image = rule.movement ? MovementImage::New : MovementImage::None;
        if (marks) {
            row.image = ChooseMovementImage(
                rule.periodIndex, keyPlaces[static_cast<size_t>(groups.keyOfGroup[g])], row.position);
        }
    }
    return chart;
}

}  // namespace

MovementImage ChooseMovementImage(int32_t periodIndex, int64_t previous, int64_t position) {
    if (periodIndex <= 1 || previous == 0) return MovementImage::New;
    if (previous > position) return MovementImage::Up;
    if (previous == position) return MovementImage::Same;
    return MovementImage::Down;
}

Chart MakeChart(const SongTable& table, const Periods& periods, const ChartRequest& request) {
    ChartRule rule;
    if (!RuleOfCurrent(periods, request, rule)) {
        Chart none;
        none.kind = request.kind;
        return none;
    }
    return Build(table, rule);
}

Chart MakeChart(const SongTable& table, const SpanChartRequest& request) { return Build(table, RuleOfSpan(request)); }

Chart MakeChart(const SongTable& table, ChartKind kind, const std::vector<int64_t>& plays, int32_t entries) {
    ChartRule rule;
    rule.kind = kind;
    rule.given = &plays;
    rule.movement = false;
    rule.entries = entries;
    return Build(table, rule);
}

void BuildChart(const SongTable& table, const Periods& periods, const ChartRequest& request, ChartList& list) {
    switch (request.kind) {
        case ChartKind::Tracks:
            if (request.period == ChartPeriod::Week || request.period == ChartPeriod::Month ||
                request.period == ChartPeriod::AllTime) {
                list.Clear();
                WriteChart(MakeChart(table, periods, request), list);
            }
            break;
        case ChartKind::Artists:
        case ChartKind::Albums:
            list.Clear();
            WriteChart(MakeChart(table, periods, request), list);
            break;
    }
}

void ShowTracks(const SongTable& table, const Periods& periods, ChartPeriod period, int32_t entries,
                ChartList& list) {
    WriteChart(MakeChart(table, periods, {ChartKind::Tracks, period, entries}), list);
}

void ShowGroupChart(const SongTable& table, const Periods& periods, ChartKind kind, ChartPeriod period,
                    int32_t entries, ChartList& list) {
    list.Clear();
    WriteChart(MakeChart(table, periods, {kind, period, entries}), list);
}

void BuildSpanChart(const SongTable& table, const SpanChartRequest& request, ChartList& list) {
    list.Clear();
    WriteChart(MakeChart(table, request), list);
}

}  // namespace spintallies
