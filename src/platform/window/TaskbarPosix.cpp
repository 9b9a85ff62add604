/*
 * Computes the panel strip of the first display from SDL's full and usable bounds.
 */
#include "platform/window/Taskbar.h"

#include <SDL.h>

namespace platform {

std::optional<ScreenRect> TaskbarRect() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return std::nullopt;
    SDL_Rect bounds{}, usable{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0 || SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return std::nullopt;
    int height = bounds.h - usable.h;
    // Usable bounds that start below the display's top put the strip at the top; otherwise it is
    // at the bottom. For example, bounds of 1920 × 1080 with usable bounds at y 0 and 1040 high
    // give a 40-high strip from (0, 1040) to (1920, 1080).
    if (usable.y > bounds.y) return ScreenRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + height};
    return ScreenRect{bounds.x, bounds.y + bounds.h - height, bounds.x + bounds.w, bounds.y + bounds.h};
}

} // namespace platform
