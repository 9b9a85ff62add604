#pragma once

#include <SDL.h>

#include <cstdlib>

// One hidden OpenGL window on SDL's offscreen driver (EGL on llvmpipe), shared by every device test of the
// program, so device tests need no display. It lives until the process ends: the driver does not free all
// of a drawn-on window's memory when the window is destroyed.
inline SDL_Window* OffscreenWindow() {
    static SDL_Window* window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        return SDL_CreateWindow("test", 0, 0, 320, 200, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }();
    return window;
}
