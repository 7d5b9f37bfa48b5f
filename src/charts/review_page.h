// The year in review drawn as one page.
#pragma once

#include <string>

#include "charts/year_review.h"
#include "core/clock.h"

namespace spintallies {

// The whole page: one HTML file with its styles and pictures inline, no script
// and nothing fetched. `madeOn` is the day shown as the page's date.
std::string RenderReviewPage(const YearReview& review, SerialDay madeOn);

}  // namespace spintallies
