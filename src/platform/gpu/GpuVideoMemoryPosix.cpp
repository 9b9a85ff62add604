/*
 * Asks GLX, through the MESA renderer query, for the video memory in megabytes of the current
 * context's renderer and returns it in bytes; without a GLX context or that query, none.
 */
#include "platform/gpu/GpuVideoMemory.h"

#include <epoxy/gl.h>
#include <epoxy/glx.h>

namespace platform {

std::optional<uint64_t> WindowSystemVideoMemory() {
    if (glXGetCurrentContext() != nullptr) {
        Display* display = glXGetCurrentDisplay();
        unsigned int megabytes = 0;
        if (display && epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_query_renderer") &&
            glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_VIDEO_MEMORY_MESA, &megabytes))
            return uint64_t(megabytes) * 1024 * 1024;
    }
    return std::nullopt;
}

} // namespace platform
