#pragma once

#include <cstdint>

#include "platform/system/LocalTime.h"

// The game clock: milliseconds since the game started with pauses and loading phases left out, and the clock
// value that accompanies it. All arithmetic is modulo 2^32.

// Tick of the start of the game, moved forward by every pause and every loading phase.
extern uint32_t GameStartTick;
// Tick at which the current loading phase was first seen by a frame; 0 while none is being timed.
extern uint32_t LoadingStartTick;
// The low 32 bits of the milliseconds from 1970-01-01 00:00 to the local date and time of the first clock
// read; 0 until then.
extern int32_t EpochMillis;
// The last computed clock value.
extern uint32_t ClockValue;

// The millisecond tick of the game clock: the platform's tick, or with a fixed step the tick that moves only
// when a frame turn ends.
uint32_t GameTick();
// From now on the tick starts where the platform's tick stands and advances by exactly step milliseconds per
// AdvanceFixedStep.
void UseFixedStep(uint32_t step);
// The end of a frame turn; moves the tick only with a fixed step.
void AdvanceFixedStep();

// The game time in milliseconds; refreshes ClockValue.
int32_t ReadGameTime();

// The low 32 bits of the whole milliseconds between 1970-01-01 00:00 and the date and time, in either
// direction.
int32_t EpochMillisOf(const platform::DateTime& when);
