/*
 * Scales the times() counter to milliseconds, in steps of ten, and measures elapsed time with it.
 */
#include "tick.h"

#include <sys/times.h>

uint32_t OSGetTickCount() {
  struct tms t;
  return static_cast<uint32_t>(static_cast<uint64_t>(times(&t)) * 10u);
}

uint32_t OSGetTimeDiff(uint32_t start) {
  uint32_t now = OSGetTickCount();
  if (now < start) return (0xFFFFFFFFu - start) + now;
  return now - start;
}
