// The year in review as every front end makes it: from the counts, and, where
// the data folder keeps a play journal, when and how long the person listened.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "charts/year_review.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "core/time_zone.h"
#include "stats/song_table.h"

namespace spintallies {

// MakeYearReview of `table`, with the plays of the journal in `folder` (the
// data folder, without a trailing separator) for the review's days it holds:
// from the day it began, or every day when it holds every play local.dat
// counts.
// A folder without a journal gives the review of the counts alone. Throws
// SpinTalliesError (Io, Busy, Format) naming the file when local.dat or the
// journal cannot be read.
YearReview MakeFolderReview(const SongTable& table, int32_t year, bool allTime, const std::string& folder,
                            FileSystem& files, const TimeZoneRules& zone,
                            std::chrono::milliseconds lockWait = kCommandLockWait);

}  // namespace spintallies
