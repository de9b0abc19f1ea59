// The OS layer's millisecond tick, below the trace log that stamps every line with it: the one clock
// that every wait of the program reads.
#pragma once
#include <cstdint>

// Milliseconds of the clock-tick counter of times() (ticks x 10), wrapping at 32 bits.
uint32_t OSGetTickCount();

// Milliseconds since start, across one wrap of the tick counter.
uint32_t OSGetTimeDiff(uint32_t start);
