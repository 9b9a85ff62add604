#pragma once

#include <cstdint>

// The runtime's one pseudo-random generator, shared by everything that draws random numbers: a 32-bit linear
// congruential generator (state := state * 134775813 + 1). Its state can be read and set, so a user that needs
// a fixed sequence (the hash permutation) can save it, seed it and put it back.
namespace Random {

uint32_t State();
void SetState(uint32_t state);
// Seeds the state from the clock; done once at start-up.
void Randomize();
// A number in [0, range): the high 32 bits of the advanced state times range.
uint32_t Below(uint32_t range);

} // namespace Random
