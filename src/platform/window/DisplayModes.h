#pragma once

#include <vector>

// The display's modes, described with the original's format codes (22 is X8R8G8B8, 0 unknown).
namespace platform {

struct DisplayMode {
    int width = 0, height = 0;
    int refreshRate = 0;
    int format = 0;
};

// The current mode of the first display; a zero mode when there is no video.
DisplayMode DesktopDisplayMode();
// Every mode the first display reports. A display that reports no usable mode (SDL's offscreen driver lists a
// single 0 × 0 mode) has the desktop mode as its one mode.
std::vector<DisplayMode> DisplayModes();
int DisplayCount();

} // namespace platform
