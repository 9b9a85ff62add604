#include "platform/gpu/OffscreenSurface.h"

namespace platform {

std::optional<std::pair<int, int>> OffscreenSurfaceSize() {
    // Windows draws into real windows only (the tests run a hidden one under Wine), whose size is their own.
    return std::nullopt;
}

} // namespace platform
