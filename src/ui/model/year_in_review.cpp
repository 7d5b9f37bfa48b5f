/*
 * Offers the years that have plays and turns the one chosen into an HTML page. The choices and the
 * one picked at first both come from YearsWithPlays; opening and saving share WritePage, which
 * turns a thrown error into the message to show. The browser is asked only after the page has been
 * written.
 */
#include "ui/model/year_in_review.h"

#include <exception>

#include "app/review_journal.h"
#include "charts/review_page.h"
#include "charts/year_review.h"
#include "core/text.h"
#include "import/play_times.h"

namespace spintallies {

std::string YearInReviewFileName(int32_t year) { return "SpinTallies-" + ToDecimal(year) + "-in-review.html"; }

int32_t YearToReview(const SongTable& table, SerialDay today) {
    const int32_t thisYear = CivilFromSerial(today).year;
    // Years after today's are passed over: with plays in 2026 and 2024 and today in 2025, the
    // answer is 2024.
    for (int32_t year : YearsWithPlays(table)) {
        if (year <= thisYear) return year;  // newest first
    }
    return thisYear;
}

std::string PageNotOpenedText(const std::string& path) {
    return "The year in review is in " + path + ", but no browser could open it.";
}

std::vector<ReviewChoice> ReviewChoices(const SongTable& table) {
    std::vector<ReviewChoice> choices;
    for (int32_t year : YearsWithPlays(table)) choices.push_back({year, false});
    // Year 0 is only a filler here; the caption and the file name look at allTime first.
    if (!choices.empty()) choices.push_back({0, true});
    return choices;
}

size_t ReviewChoiceToShow(const std::vector<ReviewChoice>& choices, const SongTable& table, SerialDay today) {
    const ReviewChoice wanted{YearToReview(table, today), false};
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == wanted) return i;
    }
    // Reached for an empty list, where 0 is no valid index, and when the years with plays all lie
    // after today's, where it is the first entry.
    return 0;
}

std::string ReviewChoiceCaption(const ReviewChoice& choice) {
    return choice.allTime ? std::string("All time") : ToDecimal(choice.year);
}

std::string ReviewFileName(const ReviewChoice& choice) {
    return choice.allTime ? std::string("SpinTallies-all-time-in-review.html") : YearInReviewFileName(choice.year);
}

namespace {

// Writes the page; the message when it cannot be.
std::optional<std::string> WritePage(const SongTable& table, const std::string& dataFolder, const ReviewChoice& choice,
                                     SerialDay today, const std::string& path, FileSystem& files) {
    // The time zone, the review, the rendering and the write are all inside, so a std::exception
    // from one of them comes back as text rather than leaving the function.
    try {
        const SystemTimeZone zone;
        const YearReview review =
            MakeFolderReview(table, choice.year, choice.allTime, dataFolder, files, zone, kProgramLockWait);
        files.ReplaceWhole(path, RenderReviewPage(review, today));
    } catch (const std::exception& e) {
        return "The year in review could not be written: " + std::string(e.what());
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> OpenYearInReview(const SongTable& table, const std::string& dataFolder,
                                            const ReviewChoice& choice, SerialDay today, const std::string& folder,
                                            FileSystem& files, const OpenInBrowser& open) {
    // The name depends on the choice alone, so opening the same year again writes to the same path
    // in this folder.
    const std::string path = PathInFolder(WithoutTrailingSeparators(folder), ReviewFileName(choice));
    if (std::optional<std::string> failed = WritePage(table, dataFolder, choice, today, path, files)) return failed;
    // The page stays where it was written when no browser opens it; the message names that path.
    if (!open(path)) return PageNotOpenedText(path);
    return std::nullopt;
}

std::optional<std::string> OpenYearInReview(const SongTable& table, const std::string& dataFolder, SerialDay today,
                                            const std::string& folder, FileSystem& files, const OpenInBrowser& open) {
    return OpenYearInReview(table, dataFolder, ReviewChoice{YearToReview(table, today), false}, today, folder, files,
                            open);
}

std::optional<std::string> SaveYearInReview(const SongTable& table, const std::string& dataFolder,
                                            const ReviewChoice& choice, SerialDay today, const std::string& path,
                                            FileSystem& files) {
    return WritePage(table, dataFolder, choice, today, path, files);
}

}  // namespace spintallies
