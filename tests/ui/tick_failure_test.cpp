#include "ui/model/tick_failure.h"

#include <gtest/gtest.h>

namespace spintallies {
namespace {

using Shown = std::optional<std::string>;

struct Tick {
    Shown failure;
    bool saved = false;
    bool savedOutside = false;  // Apply wrote prefs.dat before this tick
    Shown expected;
};

struct Case {
    const char* name;
    std::vector<Tick> ticks;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TickFailureTest : public ::testing::TestWithParam<Case> {};

TEST_P(TickFailureTest, ShowsOnceUntilASave) {
    TickFailureReport report;
    int i = 0;
    for (const Tick& t : GetParam().ticks) {
        if (t.savedOutside) NoteSaveSucceeded(report);
        EXPECT_EQ(TickFailureToShow(report, t.failure, t.saved), t.expected) << "tick " << i;
        ++i;
    }
}

const Shown a = std::string("local.dat: cannot be written"), b = std::string("statistics full");

INSTANTIATE_TEST_SUITE_P(
    Cases, TickFailureTest,
    ::testing::Values(
        Case{"quiet_ticks", {{{}, false, false, {}}, {{}, true, false, {}}}},
        Case{"shown_once_while_it_lasts", {{a, false, false, a}, {a, false, false, {}}, {a, false, false, {}}}},
        Case{"another_failure_is_not_shown_either", {{a, false, false, a}, {b, false, false, {}}}},
        Case{"again_after_a_recorded_play", {{a, false, false, a}, {{}, true, false, {}}, {a, false, false, a}}},
        Case{"again_after_prefs_saved", {{a, false, false, a}, {a, false, true, a}, {a, false, false, {}}}},
        Case{"quiet_tick_does_not_reset", {{a, false, false, a}, {{}, false, false, {}}, {b, false, false, {}}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
