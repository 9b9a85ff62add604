/*
 * Finds the true size of the offscreen driver's pbuffer by asking EGL for the width and height of
 * the current draw surface.
 */
#include "platform/gpu/OffscreenSurface.h"

#include <string_view>

#include <SDL.h>
#include <epoxy/egl.h>

namespace platform {

std::optional<std::pair<int, int>> OffscreenSurfaceSize() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // Any other driver, or no EGL, gives none before any EGL call.
    if (!driver || std::string_view(driver) != "offscreen" || !epoxy_has_egl()) return std::nullopt;
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint width = 0, height = 0;
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
        !eglQuerySurface(display, surface, EGL_WIDTH, &width) ||
        !eglQuerySurface(display, surface, EGL_HEIGHT, &height))
        return std::nullopt;
    return std::pair(int(width), int(height));
}

} // namespace platform
