#include "platform/gpu/GpuVideoMemory.h"

namespace platform {

std::optional<uint64_t> WindowSystemVideoMemory() {
    // WGL has no query of the renderer's memory.
    return std::nullopt;
}

} // namespace platform
