/*
 * Reads the first display's modes from SDL, starting the video subsystem on demand. Each SDL mode
 * becomes a DisplayMode whose format field is a numeric code chosen from SDL's pixel format.
 * DisplayModes falls back to the desktop mode when the display lists no mode of positive size.
 */
#include "platform/window/DisplayModes.h"

#include <SDL.h>

namespace platform {

namespace {

bool VideoReady() {
    // Starts the video subsystem only when it is not running yet. A failed start makes every query
    // below return its empty result: a zero mode, no modes or 0 displays.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

int FormatCode(Uint32 format) {
    switch (format) {
    case SDL_PIXELFORMAT_RGB24:
        return 20; // R8G8B8
    case SDL_PIXELFORMAT_ARGB8888:
        return 21; // A8R8G8B8
    case SDL_PIXELFORMAT_RGB888:
        return 22; // X8R8G8B8
    case SDL_PIXELFORMAT_RGB565:
        return 23; // R5G6B5
    case SDL_PIXELFORMAT_RGB555:
        return 24; // X1R5G5B5
    case SDL_PIXELFORMAT_ARGB1555:
        return 25; // A1R5G5B5
    case SDL_PIXELFORMAT_ARGB4444:
        return 26; // A4R4G4B4
    case SDL_PIXELFORMAT_RGB332:
        return 27; // R3G3B2
    case SDL_PIXELFORMAT_RGB444:
        return 30; // X4R4G4B4
    // Any other pixel format, including one SDL reports as unknown, gives 0.
    default:
        return 0;
    }
}

DisplayMode FromSdl(const SDL_DisplayMode& mode) {
    return {mode.w, mode.h, mode.refresh_rate, FormatCode(mode.format)};
}

} // namespace

DisplayMode DesktopDisplayMode() {
    SDL_DisplayMode mode{};
    // A failed query gives the zero mode rather than whatever SDL left in mode.
    if (!VideoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
    return FromSdl(mode);
}

std::vector<DisplayMode> DisplayModes() {
    std::vector<DisplayMode> modes;
    if (!VideoReady()) return modes;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0) modes.push_back(FromSdl(mode));
    }
    if (modes.empty()) {
        DisplayMode desktop = DesktopDisplayMode();
        if (desktop.width > 0 && desktop.height > 0) modes.push_back(desktop);
    }
    return modes;
}

int DisplayCount() {
    return VideoReady() ? SDL_GetNumVideoDisplays() : 0;
}

} // namespace platform
