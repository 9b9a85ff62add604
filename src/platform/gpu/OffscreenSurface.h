#pragma once

#include <optional>
#include <utility>

namespace platform {

// SDL's offscreen driver gives a window an EGL pbuffer that keeps the size the window was created with,
// whatever size the window is given later. Its true size comes from EGL, asked once: every EGL call costs a
// system call. None with any other driver, and on Windows, where the offscreen driver has no EGL.
std::optional<std::pair<int, int>> OffscreenSurfaceSize();

} // namespace platform
