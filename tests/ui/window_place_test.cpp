// Where the main window opens: centred the first time, then where it was left,
// unless that place no longer shows on any screen.
#include <gtest/gtest.h>

#include "ui/model/window_place.h"

namespace spintallies {
namespace {

TEST(MainWindowPlace, CentredFirstThenWhereItWasLeftWhileThatShows) {
    const Place main{0, 0, 1920, 1050};  // the main screen less its panel
    const std::vector<Place> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const struct {
        const char* name;
        std::optional<Point> remembered;
        Point expected;
    } cases[] = {
        {"first time: centred", std::nullopt, {678, 306}},
        {"left on the main screen", Point{100, 200}, {100, 200}},
        {"left on the second screen", Point{2500, 300}, {2500, 300}},
        {"half off the right edge, its strip still to take", Point{3200 - 60, 10}, {3200 - 60, 10}},
        {"off every screen", Point{5000, 100}, {678, 306}},
        {"above every screen", Point{100, -200}, {678, 306}},
        {"its top strip just off the bottom", Point{100, 1075}, {678, 306}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MainWindowPlace(c.remembered, screens, main, 564, 437), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace spintallies
