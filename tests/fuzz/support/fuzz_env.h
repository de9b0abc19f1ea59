// The process around a fuzz target: what the code under test sleeps is skipped, and every name
// lookup resolves to a loopback peer of this process (or fails), so no input reaches the network.
#pragma once
#include <cstdint>

namespace fuzz {

// While one lives on a thread, that thread's sleeps (nanosleep) return at once.
class SkipSleeps {
 public:
  SkipSleeps();
  ~SkipSleeps();
  SkipSleeps(const SkipSleeps&) = delete;
  SkipSleeps& operator=(const SkipSleeps&) = delete;
};

// Opens a listening loopback socket; from then on every host name resolves to it (any port).
// Without it every lookup fails.
void StartLoopbackPeer();
// Accepts and closes the connections made to the peer so far.
void DrainLoopbackPeer();

}  // namespace fuzz
