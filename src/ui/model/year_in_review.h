// "Year in review…" in the window menu: the report of the current year as one
// page in the temporary folder, opened in the default browser. Both windows
// hand in their temporary folder and their way to open a file in the browser;
// what is written, where, and what is told when it fails is decided here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/file_io.h"
#include "stats/song_table.h"

namespace spintallies {

// The page's file name for a year: "SpinTallies-2025-in-review.html". The same
// year's page replaces the one written before.
std::string YearInReviewFileName(int32_t year);

// The year whose page "Year in review…" writes on `today`: the year of today
// when it has plays, else the latest year before it that has (in January,
// last year's), else the year of today.
int32_t YearToReview(const SongTable& table, SerialDay today);

// What is told when no browser opened the page written at `path`: where it is.
std::string PageNotOpenedText(const std::string& path);

// Opens the file at a path in the default browser; false when nothing could.
using OpenInBrowser = std::function<bool(const std::string& path)>;

// Writes the report of YearToReview from `table` to `folder` and opens
// it. Returns the message to show when the page cannot be made or written, or
// no browser opens it; nothing when the browser has it.
std::optional<std::string> OpenYearInReview(const SongTable& table, SerialDay today, const std::string& folder,
                                            FileSystem& files, const OpenInBrowser& open);

}  // namespace spintallies
