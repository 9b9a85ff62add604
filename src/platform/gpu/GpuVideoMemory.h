#pragma once

#include <cstdint>

namespace platform {

// Total local video memory of the renderer of the current OpenGL context, in bytes: the renderer's own query
// where it has one (NVX or ATI memory information, GLX MESA query renderer), otherwise an estimate.
uint64_t CurrentRendererVideoMemory();
// A software renderer (llvmpipe) or an integrated GPU keeps its textures in system memory: half of the
// physical memory is the share it can take for them.
uint64_t EstimatedVideoMemory();

} // namespace platform
