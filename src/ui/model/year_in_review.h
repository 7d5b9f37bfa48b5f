// "Year in review…" in the window menu: a small dialog in which the person
// picks a year that has plays (or all time), then opens its report, one page,
// in the default browser (written to the temporary folder first) or saves it
// where they choose. Both windows hand in their folders and their way to open
// a file in the browser; what is offered, written, where, and what is told
// when it fails is decided here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// A page the dialog offers: one calendar year, or all time.
struct ReviewChoice {
    int32_t year = 0;
    bool allTime = false;
    friend bool operator==(const ReviewChoice& a, const ReviewChoice& b) {
        return a.year == b.year && a.allTime == b.allTime;
    }
};

// The dialog's list: each year with plays, newest first, then all time; empty
// when nothing has been counted (kNothingToReviewText is told instead).
std::vector<ReviewChoice> ReviewChoices(const SongTable& table);
// The choice picked when the dialog opens: YearToReview's (0 for an empty list).
size_t ReviewChoiceToShow(const std::vector<ReviewChoice>& choices, const SongTable& table, SerialDay today);
// Its words in the list: "2025", "All time".
std::string ReviewChoiceCaption(const ReviewChoice& choice);
// Its page's file name: YearInReviewFileName, or "SpinTallies-all-time-in-review.html".
std::string ReviewFileName(const ReviewChoice& choice);

// The dialog's words.
inline constexpr char kYearDialogTitle[] = "Year in review";
inline constexpr char kYearDialogLabel[] = "Year:";
inline constexpr char kYearDialogOpen[] = "Open in browser";
inline constexpr char kYearDialogSave[] = "Save as\u2026";
inline constexpr char kYearDialogClose[] = "Close";
inline constexpr char kNothingToReviewText[] = "Nothing has been counted yet, so there is no year to review.";
// The save chooser's title and its one filter (a caption and its pattern).
inline constexpr char kSaveReviewTitle[] = "Save the year in review";
inline constexpr char kSaveReviewFilterCaption[] = "Web page";
inline constexpr char kSaveReviewFilterPattern[] = "*.html";

// Opens the file at a path in the default browser; false when nothing could.
using OpenInBrowser = std::function<bool(const std::string& path)>;

// Writes the report of `choice` from `table` and the play journal in
// `dataFolder` (MakeFolderReview, hours in the machine's time zone) to
// `folder` under ReviewFileName and opens it. Returns the message to show when
// the page cannot be made or written, or no browser opens it; nothing when the
// browser has it.
std::optional<std::string> OpenYearInReview(const SongTable& table, const std::string& dataFolder,
                                            const ReviewChoice& choice, SerialDay today, const std::string& folder,
                                            FileSystem& files, const OpenInBrowser& open);
// The same for the year of YearToReview.
std::optional<std::string> OpenYearInReview(const SongTable& table, const std::string& dataFolder, SerialDay today,
                                            const std::string& folder, FileSystem& files, const OpenInBrowser& open);

// Writes the report of `choice` to `path` (chosen in the save chooser).
// Returns the message to show when it cannot be written; nothing when it is.
std::optional<std::string> SaveYearInReview(const SongTable& table, const std::string& dataFolder,
                                            const ReviewChoice& choice, SerialDay today, const std::string& path,
                                            FileSystem& files);

}  // namespace spintallies
