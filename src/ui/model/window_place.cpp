/*
 * Tries the remembered corner against each screen in turn and centres the window when none shows
 * enough of it.
 */
#include "ui/model/window_place.h"

#include <algorithm>

namespace spintallies {

Point MainWindowPlace(const std::optional<Point>& remembered, const std::vector<Place>& screens,
                      const Place& mainScreen, int32_t width, int32_t height) {
    if (remembered) {
        // Enough of the top strip to take hold of it: 40 x 10 pixels.
        constexpr int32_t kHold = 40, kStrip = 10;
        const int32_t left = remembered->x, top = remembered->y;
        for (const Place& s : screens) {
            const int32_t overlapX = std::min(left + width, s.Right()) - std::max(left, s.x);
            // The strip is 10 high, so all of it must be on this one screen: top -1 on a screen
            // starting at 0 leaves 9 and fails.
            const int32_t overlapY = std::min(top + kStrip, s.Bottom()) - std::max(top, s.y);
            if (overlapX >= kHold && overlapY >= kStrip) return *remembered;
        }
    }
    return Point{mainScreen.x + (mainScreen.width - width) / 2, mainScreen.y + (mainScreen.height - height) / 2};
}

}  // namespace spintallies
