#include "stats/ranking.h"

#include <algorithm>

namespace spintallies {

namespace {

// Ranks by counting, with a table as long as the largest count.
std::vector<int32_t> PositionsByCounting(const std::vector<int64_t>& counts, int64_t most) {
    // nextPlace[c]: the place of the next entry with c plays, from the number
    // of entries with each count: one past those with more and the earlier
    // ones with as many.
    std::vector<int32_t> nextPlace(static_cast<size_t>(most) + 1, 0);
    for (int64_t c : counts) {
        if (c >= 1) ++nextPlace[static_cast<size_t>(c)];
    }
    int32_t place = 1;
    for (int64_t c = most; c >= 1; --c) {
        const int32_t held = nextPlace[static_cast<size_t>(c)];
        nextPlace[static_cast<size_t>(c)] = place;
        place += held;
    }
    std::vector<int32_t> places(counts.size(), 0);
    for (size_t k = 0; k < counts.size(); ++k) {
        if (counts[k] >= 1) places[k] = nextPlace[static_cast<size_t>(counts[k])]++;
    }
    return places;
}

std::vector<int32_t> PositionsBySorting(const std::vector<int64_t>& counts) {
    std::vector<int32_t> positions(counts.size(), 0);
    std::vector<RankedItem> items;
    for (size_t k = 0; k < counts.size(); ++k) {
        if (counts[k] >= 1) items.push_back({counts[k], static_cast<int32_t>(k)});
    }
    SortForChart(items, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        positions[static_cast<size_t>(items[i].order)] = static_cast<int32_t>(i + 1);
    }
    return positions;
}

}  // namespace

void SortForChart(std::vector<RankedItem>& items, int32_t entries) {
    auto before = [](const RankedItem& a, const RankedItem& b) {
        return a.count != b.count ? a.count > b.count : a.order < b.order;
    };
    if (entries >= 1 && static_cast<size_t>(entries) < items.size()) {
        std::partial_sort(items.begin(), items.begin() + entries, items.end(), before);
    } else {
        std::sort(items.begin(), items.end(), before);
    }
}

std::vector<int32_t> PositionsByCount(const std::vector<int64_t>& counts) {
    int64_t most = 0;
    for (int64_t c : counts) most = std::max(most, c);
    // Large counts among few entries: sorting beats a table of every count.
    if (most > 8 * static_cast<int64_t>(counts.size()) + 1024) return PositionsBySorting(counts);
    return PositionsByCounting(counts, most);
}

}  // namespace spintallies
