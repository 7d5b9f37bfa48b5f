// The part every chart build shares: putting the counted entries into chart
// order and writing them row by row, with the repaints of a level-by-level walk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "charts/chart_list.h"
#include "core/text.h"
#include "stats/song_table.h"

namespace spintallies::detail {

struct RankedItem {
    int64_t count = 0;  // plays in the period, at least 1
    int32_t order = 0;  // table order (songs) or order of making (groups), from 0
};

// Sorts `items` (collected in order) into chart order, count descending and
// order ascending, as far as a chart cut at `entries` rows needs: only the
// first `entries` items when entries is from 1 to less than the item count.
inline void SortForChart(std::vector<RankedItem>& items, int32_t entries) {
    auto before = [](const RankedItem& a, const RankedItem& b) {
        return a.count != b.count ? a.count > b.count : a.order < b.order;
    };
    if (entries >= 1 && static_cast<size_t>(entries) < items.size()) {
        std::partial_sort(items.begin(), items.begin() + entries, items.end(), before);
    } else {
        std::sort(items.begin(), items.end(), before);
    }
}

// Positions from 1 for the entries with a total of at least 1 (totals
// descending, equal totals in entry order, never shared), 0 for the others.
inline std::vector<int32_t> PositionsOf(const std::vector<int64_t>& totals) {
    std::vector<int32_t> positions(totals.size(), 0);
    std::vector<RankedItem> items;
    for (size_t k = 0; k < totals.size(); ++k) {
        if (totals[k] >= 1) items.push_back({totals[k], static_cast<int32_t>(k)});
    }
    SortForChart(items, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        positions[static_cast<size_t>(items[i].order)] = static_cast<int32_t>(i + 1);
    }
    return positions;
}

// Writes the sorted items as rows: addRow(item, position) for each, position
// from 1, and stops right after the row at position `entries` (never for
// entries of 0 or less). Walks the count levels from the highest count down to
// 1 and repaints the list after each level it finishes, also after levels that
// list nothing, but not after the level where the cut falls.
template <class AddRow>
void WriteChartRows(const std::vector<RankedItem>& sorted, int32_t entries, ChartList& list,
                    AddRow addRow) {
    if (sorted.empty()) return;
    const int64_t end = static_cast<int64_t>(entries) + 1;
    int64_t level = sorted.front().count;
    int64_t position = 1;
    for (const RankedItem& item : sorted) {
        for (; level > item.count; --level) list.Refresh();
        addRow(item, position);
        ++position;
        if (position == end) return;
    }
    for (; level >= 1; --level) list.Refresh();
}

// The row of a track chart at `position`: the position and its image, then
// Artist, Title, Album and the plays.
inline void AddTrackRow(ChartList& list, int64_t position, MovementImage image, const SongRow& song,
                        int64_t plays) {
    const int row = static_cast<int>(position);
    list.AddRow(ToDecimal(position), image);
    list.SetCell(row, 1, song.Artist);
    list.SetCell(row, 2, song.Title);
    list.SetCell(row, 3, song.Album);
    list.SetCell(row, 4, ToDecimal(plays));
}

// The row of an artist or album chart at `position`: the position and its
// image, then the group's name and its plays.
inline void AddGroupRow(ChartList& list, int64_t position, MovementImage image, const std::string& name,
                        int64_t plays) {
    const int row = static_cast<int>(position);
    list.AddRow(ToDecimal(position), image);
    list.SetCell(row, 1, name);
    list.SetCell(row, 2, ToDecimal(plays));
}

}  // namespace spintallies::detail
