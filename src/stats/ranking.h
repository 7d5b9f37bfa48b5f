// The one ranking rule of every chart and every previous-period place: more
// plays first, equal counts in entry order, positions 1, 2, 3, ... never
// shared, no place for an entry without a play.
#pragma once

#include <cstdint>
#include <vector>

namespace spintallies {

// An entry with at least one play, as a chart ranks it.
struct RankedItem {
    int64_t count = 0;  // plays, at least 1
    int32_t order = 0;  // the entry's number (table order, or order of making), from 0
};

// Sorts `items` into chart order (count descending, order ascending), as far
// as a chart cut at `entries` rows needs: only the first `entries` items when
// entries is from 1 to less than the item count.
void SortForChart(std::vector<RankedItem>& items, int32_t entries);

// Each entry's position when ranked by its count; 0 for a count below 1.
// Counts into a table for small counts, sorts for large ones.
std::vector<int32_t> PositionsByCount(const std::vector<int64_t>& counts);

}  // namespace spintallies
