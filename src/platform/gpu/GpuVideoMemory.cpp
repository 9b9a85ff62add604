#include "platform/gpu/GpuVideoMemory.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace platform {

uint64_t CurrentRendererVideoMemory() {
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kilobytes = 0;
        glGetIntegerv(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, &kilobytes);
        return uint64_t(kilobytes) * 1024;
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        // Only the free amount is reported; when the device is created it is nearly all of it.
        GLint kilobytes[4] = {};
        glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, kilobytes);
        return uint64_t(kilobytes[0]) * 1024;
    }
    if (std::optional<uint64_t> bytes = WindowSystemVideoMemory()) return *bytes;
    // No query: an EGL or a Windows context, or a driver without these extensions.
    return EstimatedVideoMemory();
}

uint64_t EstimatedVideoMemory() {
    return uint64_t(SDL_GetSystemRAM()) * 1024 * 1024 / 2;
}

} // namespace platform
