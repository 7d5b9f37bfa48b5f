// When a window tells the user that a tick failed: a failure is shown once,
// and the next one only after a save (a recorded play in local.dat, the
// options in prefs.dat) has succeeded in between. Ticking goes on either way.
#pragma once

#include <optional>
#include <string>

namespace spintallies {

struct TickFailureReport {
    // A failure has been shown and no save has succeeded since.
    bool told = false;
};

// One tick's failure, if any (a recording the tick gave up on, or anything
// the tick threw), and whether the tick saved local.dat. Returns the text to
// show, or nothing.
std::optional<std::string> TickFailureToShow(TickFailureReport& report, const std::optional<std::string>& failure,
                                             bool saved);

// A save outside the tick succeeded (Apply wrote prefs.dat).
void NoteSaveSucceeded(TickFailureReport& report);

}  // namespace spintallies
