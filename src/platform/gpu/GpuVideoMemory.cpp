#include "platform/gpu/GpuVideoMemory.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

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
    if (glXGetCurrentContext() != nullptr) {
        Display* display = glXGetCurrentDisplay();
        unsigned int megabytes = 0;
        if (display && epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_query_renderer") &&
            glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_VIDEO_MEMORY_MESA, &megabytes))
            return uint64_t(megabytes) * 1024 * 1024;
    }
    // No query: an EGL context, or a driver without these extensions.
    return EstimatedVideoMemory();
}

uint64_t EstimatedVideoMemory() {
    return uint64_t(SDL_GetSystemRAM()) * 1024 * 1024 / 2;
}

} // namespace platform
