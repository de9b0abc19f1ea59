// OS layer: sleeps, millisecond ticks (tick.h), user and file checks, the time zone, an unbuffered key read,
// shell-command execution and an overlap-safe byte copy.
#pragma once
#include <cstdint>

#include "tick.h"

// Sleeps the full time with nanosleep, resuming after signals (at most 11 calls in all).
// 0 when the whole time has passed, non-zero otherwise.
uint32_t OSSleep(uint32_t milliseconds);

// A wait of repeated pauses with one deadline: an hour of its own sleeps (OSSleep, so the virtual
// clock of the tests covers it), at the wait's own pace; the work between the sleeps is not counted.
inline constexpr uint32_t kOSWaitLimitMs = 3600000;
struct OSWait {
  uint32_t paceMs;
  uint64_t sleptMs = 0;
  // Sleeps one pace; false once the wait has slept the whole hour (traced, nothing printed).
  bool Next();
};

// 1 when the effective user is root, else 0.
int OSIsAdmin();

// 1 when path can be opened for reading, else 0.
int OSFileExists(const char* path);

// The local zone's offset from UTC in minutes, east positive.
int32_t OSGetTimezoneOffset();

// 60 when the local zone has a daylight-saving rule, else 0.
int32_t OSGetDaylightOffset();

// One character from standard input, without echo and without waiting for a line.
int getch();

// Runs command through the shell. With output: captures at most outputSize - 1 bytes (terminated)
// and returns 0, or 1 on failure. Without output: returns 1 at once when wait is 0, otherwise the
// command's exit code (1 when the wait fails or the command was stopped or killed).
uint32_t OSExecuteCommand(const char* command, uint32_t wait, char* output, uint32_t outputSize);

// "shutdown -h now" / "shutdown -r now": 0 on exit code 0, else 1.
uint32_t OSShutdownSystem();
uint32_t OSRestartSystem();

// 1 when the process list of /bin/ps contains name, else 0.
int OSProcessRunning(const char* name);

// Copies len bytes, correct for overlapping ranges. Does nothing for a null pointer, len 0,
// dst == src or a range that wraps around the end of the address space.
void MoveMemory(void* dst, const void* src, uint32_t len);
