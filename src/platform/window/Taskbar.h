#pragma once

#include <optional>

namespace platform {

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The strip of the first display that the desktop keeps for its panels (task bar, docks): the part of the
// display's bounds outside its usable bounds, as one full-width rectangle along the top or the bottom edge
// whose height is the difference of the two heights. None while the video subsystem is not started. On
// Windows the outer rectangle of the shell's task bar window; none when there is no task bar.
std::optional<ScreenRect> TaskbarRect();

} // namespace platform
