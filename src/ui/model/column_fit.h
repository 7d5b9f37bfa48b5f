// The chart list's columns fitted to the room the list has for them, so a
// list with a vertical scroll bar shows no horizontal one for the few pixels
// the bar takes.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/model/chart_view.h"

namespace spintallies {

// A column never fitted narrower than this, in pixels.
inline constexpr int32_t kFittedColumnMinWidth = 24;

// `columns` with their widths fitted to `room` pixels: while they are wider
// together, the widest column (of equal ones the later, the last name before
// the count) gives up the pixels over, down to kFittedColumnMinWidth. Columns
// that fit keep their widths; so does every column when the widest cannot
// give enough, and the list then scrolls sideways.
std::vector<ChartColumn> FitColumns(std::vector<ChartColumn> columns, int32_t room);

}  // namespace spintallies
