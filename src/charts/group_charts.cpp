#include "charts/group_charts.h"

#include <algorithm>
#include <array>
#include <optional>

#include "charts/chart_fill.h"
#include "charts/track_charts.h"
#include "core/text.h"
#include "stats/packed_count.h"

namespace spintallies {

namespace {

// The lower-case of every byte, as LowerCase8 has it, so that keys can be
// lower-cased into a reused buffer.
const std::array<char, 256>& LowerTable() {
    static const std::array<char, 256> table = [] {
        std::string all(256, '\0');
        for (int b = 0; b < 256; ++b) all[static_cast<size_t>(b)] = static_cast<char>(b);
        const std::string lower = LowerCase8(all);
        std::array<char, 256> t{};
        std::copy(lower.begin(), lower.end(), t.begin());
        return t;
    }();
    return table;
}

void AppendLower(std::string& out, std::string_view text) {
    const std::array<char, 256>& lower = LowerTable();
    for (char c : text) out += lower[static_cast<unsigned char>(c)];
}

// The song's group key, lower-cased, into `out`.
void LowerKeyOf(GroupKind kind, const SongRow& song, std::string& out) {
    out.clear();
    if (kind == GroupKind::Artist) {
        AppendLower(out, song.Artist);
    } else {
        AppendLower(out, song.Album);
        out += " - ";
        AppendLower(out, song.Artist);
    }
}

std::string KeyOf(GroupKind kind, const SongRow& song) {
    return kind == GroupKind::Artist ? song.Artist : AlbumKey(song.Album, song.Artist);
}

// The song's plays in `period` as the charts count them.
int64_t PlaysIn(const AppState& state, const SongRow& song, int32_t period) {
    switch (period) {
        case kPeriodWeek: return PeriodCount(song.WeekHistory, std::max(state.periods.WeekIndex, 1));
        case kPeriodMonth:
            return PeriodCount(song.MonthHistory, std::max(state.periods.MonthIndex, 1));
        case kPeriodAllTime: return song.TotalPlays;
        default: return 0;
    }
}

int32_t CurrentIndexOf(const AppState& state, int32_t period) {
    if (period == kPeriodWeek) return state.periods.WeekIndex;
    if (period == kPeriodMonth) return state.periods.MonthIndex;
    return 0;
}

}  // namespace

std::string AlbumKey(std::string_view album, std::string_view artist) {
    std::string key;
    key.reserve(album.size() + 3 + artist.size());
    key.append(album).append(" - ").append(artist);
    return key;
}

GroupTable GroupSongs(const AppState& state, GroupKind kind) {
    GroupTable table;
    table.kind = kind;
    table.period = state.CurrentChartPeriod;
    std::unordered_map<std::string, int32_t> groupByLowerKey;
    groupByLowerKey.reserve(state.table.rows.size());
    std::string key;
    for (const SongRow& song : state.table.rows) {
        LowerKeyOf(kind, song, key);
        auto found = groupByLowerKey.find(key);
        if (found != groupByLowerKey.end()) {
            table.groups[static_cast<size_t>(found->second)].GroupTotal +=
                PlaysIn(state, song, table.period);
            continue;
        }
        const std::string& required = kind == GroupKind::Artist ? song.Artist : song.Album;
        if (required.empty()) continue;
        groupByLowerKey.emplace(key, static_cast<int32_t>(table.groups.size()));
        table.groups.push_back({KeyOf(kind, song), PlaysIn(state, song, table.period)});
    }
    return table;
}

int32_t PreviousGroupRanking::PositionOf(std::string_view name) const {
    std::string key;
    AppendLower(key, name);
    auto found = entryByLowerKey.find(key);
    return found == entryByLowerKey.end() ? 0 : positionOfEntry[static_cast<size_t>(found->second)];
}

PreviousGroupRanking RankPreviousGroups(const AppState& state, GroupKind kind, int32_t period) {
    PreviousGroupRanking ranking;
    const int32_t previous = CurrentIndexOf(state, period) - 1;
    if (previous < 1) return ranking;

    std::vector<int64_t> totals;
    ranking.entryByLowerKey.reserve(state.table.rows.size());
    std::string key;
    for (const SongRow& song : state.table.rows) {
        LowerKeyOf(kind, song, key);
        const std::string& history = period == kPeriodWeek ? song.WeekHistory : song.MonthHistory;
        auto found = ranking.entryByLowerKey.find(key);
        if (found != ranking.entryByLowerKey.end()) {
            totals[static_cast<size_t>(found->second)] += PeriodCount(history, previous);
            continue;
        }
        if (kind == GroupKind::Artist && song.Artist.empty()) continue;
        ranking.entryByLowerKey.emplace(key, static_cast<int32_t>(totals.size()));
        totals.push_back(PeriodCount(history, previous));
    }

    std::vector<detail::RankedItem> items;
    for (size_t e = 0; e < totals.size(); ++e) {
        if (totals[e] >= 1) items.push_back({totals[e], static_cast<int32_t>(e)});
    }
    detail::SortForChart(items, 0);
    ranking.positionOfEntry.assign(totals.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        ranking.positionOfEntry[static_cast<size_t>(items[i].order)] = static_cast<int32_t>(i + 1);
    }
    return ranking;
}

int32_t LastPeriodGroupPosition(const AppState& state, std::string_view name) {
    GroupKind kind;
    if (state.CurrentChartKind == kKindArtist) {
        kind = GroupKind::Artist;
    } else if (state.CurrentChartKind == kKindAlbum) {
        kind = GroupKind::Album;
    } else {
        return 0;
    }
    return RankPreviousGroups(state, kind, state.CurrentChartPeriod).PositionOf(name);
}

void FillGroupChart(const AppState& state, const GroupTable& table, ChartList& list) {
    list.Clear();
    std::vector<detail::RankedItem> items;
    for (size_t g = 0; g < table.groups.size(); ++g) {
        if (table.groups[g].GroupTotal >= 1) {
            items.push_back({table.groups[g].GroupTotal, static_cast<int32_t>(g)});
        }
    }
    const int32_t entries = state.settings.Entries;
    detail::SortForChart(items, entries);

    const int32_t periodIndex = CurrentIndexOf(state, table.period);
    std::optional<PreviousGroupRanking> previous;  // ranked at the first row that needs it
    detail::WriteChartRows(items, entries, list, [&](const detail::RankedItem& item, int64_t position) {
        const Group& group = table.groups[static_cast<size_t>(item.order)];
        int image = kImageNew;
        if ((table.period == kPeriodWeek || table.period == kPeriodMonth) && periodIndex >= 2) {
            if (!previous) previous = RankPreviousGroups(state, table.kind, table.period);
            image = ChooseMovementImage(periodIndex, previous->PositionOf(group.GroupName), position);
        }
        const int row = static_cast<int>(position);
        list.AddRow(ToDecimal(position), image);
        list.SetCell(row, 1, group.GroupName);
        list.SetCell(row, 2, ToDecimal(group.GroupTotal));
    });
}

void ShowArtistChart(const AppState& state, ChartList& list) {
    FillGroupChart(state, GroupSongs(state, GroupKind::Artist), list);
}

void ShowAlbumChart(const AppState& state, ChartList& list) {
    FillGroupChart(state, GroupSongs(state, GroupKind::Album), list);
}

}  // namespace spintallies
