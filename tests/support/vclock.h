// Reader of the virtual clock for tests that link libqorvclock into their process.
#pragma once
extern "C" long long qor_vclock_slept_ns();

namespace qortest {
// Milliseconds slept on the virtual clock so far in this process.
inline long long VirtualSleptMs() { return qor_vclock_slept_ns() / 1000000; }
}  // namespace qortest
