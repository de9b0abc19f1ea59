// The OS layer's millisecond tick, below the trace log that stamps every line with it and the
// timings it reports, and the deadlines of the waits that a peer paces (the remote transport):
// all on this one clock, which the virtual clock of the tests moves as well. The waits of repeated
// pauses do not read it: OSWait (system.h) counts its own sleeps.
#pragma once
#include <cstdint>

// Milliseconds of the clock-tick counter of times() (ticks x 10), wrapping at 32 bits.
uint32_t OSGetTickCount();

// Milliseconds since start, across one wrap of the tick counter.
uint32_t OSGetTimeDiff(uint32_t start);

// A deadline on the tick: passed once limitMs have gone by since it was set.
struct OSDeadline {
  uint32_t startMs;
  uint32_t limitMs;
  static OSDeadline In(uint32_t limitMs) { return OSDeadline{OSGetTickCount(), limitMs}; }
  // Milliseconds left, 0 once passed.
  uint32_t LeftMs() const {
    const uint32_t gone = OSGetTimeDiff(startMs);
    return gone >= limitMs ? 0 : limitMs - gone;
  }
  bool Passed() const { return LeftMs() == 0; }
};
