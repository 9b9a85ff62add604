#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock, modulo 2^32 (wraps after about 49.7 days, like the Windows tick count).
uint32_t GetTickCount();

} // namespace platform
