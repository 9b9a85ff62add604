#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Total local video memory of the renderer of the current OpenGL context, in bytes: the renderer's own query
// where it has one (NVX or ATI memory information, the window system's query), otherwise an estimate.
uint64_t CurrentRendererVideoMemory();
// A software renderer (llvmpipe) or an integrated GPU keeps its textures in system memory: half of the
// physical memory is the share it can take for them.
uint64_t EstimatedVideoMemory();
// The window system's own figure for the renderer of the current context (GLX MESA query renderer); none for
// contexts without one (EGL, and Windows' WGL).
std::optional<uint64_t> WindowSystemVideoMemory();

} // namespace platform
