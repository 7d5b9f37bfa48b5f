#include "stats/history_edit.h"

#include <algorithm>
#include <vector>

#include "core/name_storage.h"
#include "core/text.h"
#include "stats/packed_count.h"
#include "stats/periods.h"
#include "stats/song_index.h"

namespace spintallies {

namespace {

// The count of the two bytes at `p` (as DecodeCount reads them).
inline int32_t CountAt(const unsigned char* p) { return p[0] + 255 * (p[1] == 254 ? 0 : p[1]); }

// Two histories added slot by slot into `out`, in the two-byte form of
// PackCount; false (and `overSlot` the first slot that would pass the limit,
// from 1) when a sum cannot be stored. A slot only one of them counts in
// keeps its bytes as they were; a stray half slot at the end reads as nothing.
bool AddHistories(std::string_view a, std::string_view b, std::string& out, int32_t& overSlot) {
    const size_t slotsA = a.size() / 2, slotsB = b.size() / 2;
    // The longer history sets the length; past the end of the shorter one its count is taken as 0.
    const size_t slots = std::max(slotsA, slotsB);
    out.assign(2 * slots, '\0');
    const auto* x = reinterpret_cast<const unsigned char*>(a.data());
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    char* o = out.data();
    for (size_t k = 0; k < slots; ++k, o += 2) {
        const unsigned char* xs = k < slotsA ? x + 2 * k : nullptr;
        const unsigned char* ys = k < slotsB ? y + 2 * k : nullptr;
        const int32_t first = xs != nullptr ? CountAt(xs) : 0;
        const int32_t second = ys != nullptr ? CountAt(ys) : 0;
        // At least one pointer is set for each slot, so `keep` stays null only when both counts
        // are above zero. Copying the bytes matters because zero has more than one form: 0,0 and
        // 0,254 both read as 0.
        const unsigned char* keep = second == 0 && xs != nullptr ? xs : (first == 0 && ys != nullptr ? ys : nullptr);
        if (keep != nullptr) {
            o[0] = static_cast<char>(keep[0]);
            o[1] = static_cast<char>(keep[1]);
            continue;
        }
        const int32_t sum = first + second;
        if (sum > kMaxPackedCount) {
            overSlot = static_cast<int32_t>(k) + 1;
            return false;
        }
        // A sum of 300 gives high 1 and low 45; a sum of 200 gives high 0, stored as 254. The
        // largest sum, 32,639, gives high 127 and low 254, so a real high byte never meets the 254
        // that stands for zero.
        const int32_t high = sum / 255;
        o[0] = static_cast<char>(sum - 255 * high);
        o[1] = static_cast<char>(high == 0 ? 254 : high);
    }
    return true;
}

std::string SongName(const SongRow& row) {
    std::string name = NameToUtf8(row.Artist) + " - " + NameToUtf8(row.Title);
    if (!row.Album.empty()) name += " (" + NameToUtf8(row.Album) + ")";
    return name;
}

// The edit worked out on a copy of the rows, left in `edited`.
HistoryEditPlan Run(const SongTable& table, const NameRule& rule, SongTable& edited) {
    HistoryEditPlan plan;
    if (!IsHistoryEdit(rule)) return plan;
    NameRule prepared = rule;  // its patterns folded once, for every row
    PrepareRule(prepared);
    const bool exclusion = IsExclusion(rule);

    edited.StartDate = table.StartDate;
    edited.rows.reserve(table.rows.size());
    std::vector<bool> renamed;  // of each row of `edited`: it holds a renamed song
    renamed.reserve(table.rows.size());
    for (const SongRow& row : table.rows) {
        NowPlaying names{row.Artist, row.Title, row.Album};
        if (exclusion && ExcludedByRule(prepared, names)) {
            ++plan.songs;
            plan.plays += row.TotalPlays;
            continue;
        }
        const bool changed = !exclusion && RenameByRule(prepared, names) &&
                             (names.Artist != row.Artist || names.Title != row.Title || names.Album != row.Album);
        SongRow moved = row;
        if (changed) {
            ++plan.songs;
            plan.plays += row.TotalPlays;
            moved.Artist = std::move(names.Artist);
            moved.Title = std::move(names.Title);
            moved.Album = std::move(names.Album);
        }
        // Only a rename can make two songs one; an exclusion keeps the rest.
        const int32_t same = exclusion ? -1 : FindSongRow(edited, moved.Artist, moved.Title, moved.Album);
        if (same < 0) {
            edited.rows.push_back(std::move(moved));
            renamed.push_back(changed);
            continue;
        }
        SongRow& into = edited.rows[static_cast<size_t>(same)];
        if (changed || renamed[static_cast<size_t>(same)]) ++plan.merges;
        renamed[static_cast<size_t>(same)] = renamed[static_cast<size_t>(same)] || changed;
        const auto refuse = [&](const std::string& what) {
            plan.refusal = "the plays of " + SongName(row) + " and " + SongName(into) + " in " + what +
                           " would come to more than 32,639, what local.dat holds";
        };
        std::string weeks, months;
        int32_t over = 0;
        if (!AddHistories(into.WeekHistory.View(), moved.WeekHistory.View(), weeks, over)) {
            refuse("week " + std::to_string(over) + " (from " + FormatIsoDate(FirstDayOfWeek(table.StartDate, over)) +
                   ")");
            return plan;
        }
        if (!AddHistories(into.MonthHistory.View(), moved.MonthHistory.View(), months, over)) {
            refuse("month " + std::to_string(over) + " (from " +
                   FormatIsoDate(FirstDayOfMonth(table.StartDate, over)) + ")");
            return plan;
        }
        if (into.TotalPlays + moved.TotalPlays > kMaxPackedCount) {
            refuse("all");
            return plan;
        }
        into.WeekHistory = PackedSlots(std::move(weeks));
        into.MonthHistory = PackedSlots(std::move(months));
        into.TotalPlays += moved.TotalPlays;
    }
    return plan;
}

}  // namespace

HistoryEditPlan PlanHistoryEdit(const SongTable& table, const NameRule& rule) {
    SongTable edited;
    // The edited rows are thrown away; only the counts and a possible refusal are wanted.
    return Run(table, rule, edited);
}

HistoryEditPlan EditHistory(SongTable& table, const Periods& periods, const NameRule& rule) {
    SongTable edited;
    const HistoryEditPlan plan = Run(table, rule, edited);
    // Returns before the table is touched. A rule that matches no song also leaves rows alone that
    // Run joined only because they already shared a name.
    if (!plan.refusal.empty() || plan.songs == 0) return plan;
    table.rows = std::move(edited.rows);
    // The old index was for the rows just replaced. It is reset before the rankings, which have to
    // work from the new rows and their joined counts.
    table.index = SongIndex{};
    RankPreviousWeek(table, periods);
    RankPreviousMonth(table, periods);
    return plan;
}

}  // namespace spintallies
