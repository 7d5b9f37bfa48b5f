#include "ui/model/year_in_review.h"

#include <exception>

#include "charts/review_page.h"
#include "charts/year_review.h"
#include "core/text.h"

namespace spintallies {

std::string YearInReviewFileName(int32_t year) { return "SpinTallies-" + ToDecimal(year) + "-in-review.html"; }

namespace {

// The review of YearToReview, made once.
YearReview ReviewToShow(const SongTable& table, SerialDay today) {
    const int32_t thisYear = CivilFromSerial(today).year;
    const int32_t firstYear = CivilFromSerial(table.StartDate).year;
    for (int32_t year = thisYear; year >= firstYear; --year) {
        YearReview review = MakeYearReview(table, year, false);
        if (review.totalPlays > 0) return review;
    }
    return MakeYearReview(table, thisYear, false);
}

}  // namespace

int32_t YearToReview(const SongTable& table, SerialDay today) { return ReviewToShow(table, today).year; }

std::string PageNotOpenedText(const std::string& path) {
    return "The year in review is in " + path + ", but no browser could open it.";
}

std::optional<std::string> OpenYearInReview(const SongTable& table, SerialDay today, const std::string& folder,
                                            FileSystem& files, const OpenInBrowser& open) {
    const YearReview review = ReviewToShow(table, today);
    const std::string path = PathInFolder(WithoutTrailingSeparators(folder), YearInReviewFileName(review.year));
    try {
        files.ReplaceWhole(path, RenderReviewPage(review, today));
    } catch (const std::exception& e) {
        return "The year in review could not be written: " + std::string(e.what());
    }
    if (!open(path)) return PageNotOpenedText(path);
    return std::nullopt;
}

}  // namespace spintallies
