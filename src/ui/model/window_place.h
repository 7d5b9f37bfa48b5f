// Where the main window opens: centred on the main screen the first time,
// and afterwards where the person left it, as long as that place still shows
// on a screen (a screen since taken away does not leave it out of reach).
#pragma once

#include <optional>
#include <vector>

#include "ui/model/keys.h"
#include "ui/model/skin_geometry.h"

namespace spintallies {

// The window's top-left corner for a window of `width` x `height`: the place
// remembered when at least a corner's worth of its top strip (where it is
// dragged) lies on one of `screens`, else centred on `mainScreen` (the area
// free of panels).
Point MainWindowPlace(const std::optional<Point>& remembered, const std::vector<Place>& screens,
                      const Place& mainScreen, int32_t width, int32_t height);

}  // namespace spintallies
