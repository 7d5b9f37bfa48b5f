// How the chart list shows a name too long for its column, and the whole row
// as a tip. Each window measures texts in its own font; what is cut, where,
// and when a row gets a tip is decided here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/model/chart_view.h"

namespace spintallies {

// What ends a shortened text: "…" (U+2026).
inline constexpr char32_t kEllipsis = U'\u2026';

// The width in pixels of a text drawn in the list's font.
using TextWidth = std::function<int32_t(std::u32string_view)>;

// Whether a text may be cut just before its character `at` (0 < at < size):
// never inside a letter, so not before a combining mark, a joiner, a variation
// selector or another character that belongs to the one before it, nor right
// after a zero-width joiner.
bool MayCutBefore(std::u32string_view text, size_t at);

// What a cell `room` pixels wide shows of `text`: the whole text when it fits;
// otherwise the longest start that fits together with "…", cut where
// MayCutBefore allows and without the spaces before the cut. Just "…" when no
// letter fits beside it; nothing when even "…" does not fit.
std::u32string FitCellText(std::u32string_view text, int32_t room, const TextWidth& width);

// The tip of a chart row: each column but an empty one on a line of its own,
// its caption, ": " and the whole text ("Position: 3", "Artist: …",
// "Plays: 12"; "Pos" and "Pld" are spelt out). `cells` are the row's texts in
// stored form, the position first, as the chart wrote them; the tip is UTF-8.
// A row gets a tip only when one of its cells shows shortened: with
// `anyCellCut` false the tip is empty and none is shown.
std::string RowTip(const std::vector<ChartColumn>& columns, const std::vector<std::string>& cells,
                   bool anyCellCut);

}  // namespace spintallies
