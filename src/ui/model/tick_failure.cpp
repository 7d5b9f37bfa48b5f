/*
 * Lets the first failure through and holds back later ones until a save; a save clears told before
 * the same tick's failure is weighed.
 */
#include "ui/model/tick_failure.h"

namespace spintallies {

std::optional<std::string> TickFailureToShow(TickFailureReport& report, const std::optional<std::string>& failure,
                                             bool saved) {
    if (saved) report.told = false;
    if (!failure || report.told) return std::nullopt;
    report.told = true;
    return failure;
}

void NoteSaveSucceeded(TickFailureReport& report) { report.told = false; }

}  // namespace spintallies
