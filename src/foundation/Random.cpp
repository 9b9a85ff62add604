/*
 * Keeps one shared 32-bit state: Below advances it on every draw, Randomize seeds it from the
 * clock, and State and SetState save and restore it.
 */
#include "foundation/Random.h"

#include <chrono>

namespace Random {

namespace {
uint32_t state = 0;
}

uint32_t State() { return state; }

void SetState(uint32_t value) { state = value; }

void Randomize() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    state = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

uint32_t Below(uint32_t range) {
    state = state * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(state) * range) >> 32);
}

} // namespace Random
