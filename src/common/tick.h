// The OS layer's millisecond tick, below the trace log that stamps every line with it and the
// timings it reports. The waits do not read it: OSWait (system.h) counts its own sleeps.
#pragma once
#include <cstdint>

// Milliseconds of the clock-tick counter of times() (ticks x 10), wrapping at 32 bits.
uint32_t OSGetTickCount();

// Milliseconds since start, across one wrap of the tick counter.
uint32_t OSGetTimeDiff(uint32_t start);
