// Reset wait: after the controller accepted a reset, show a spinner and probe it every five seconds
// (OEM NetFn 0x30, command 0xD4) until it answers again or the wait runs out.
#pragma once
#include <cstdint>

#include "qoripmi.h"

inline constexpr uint8_t RESET_PROBE_COMMAND = 0xD4;
inline constexpr uint32_t RESET_FIRST_SLEEP_MS = 10000;
inline constexpr uint32_t RESET_TICKS = 180;
inline constexpr uint32_t RESET_TICK_MS = 1000;
inline constexpr uint32_t RESET_PROBE_EVERY = 5;  // ticks
// The probe: data 00 00 00 00 (request length 6), 29 response data bytes (response length 32).
inline constexpr uint32_t RESET_PROBE_RESPONSE_DATA = 29;


// 0 when a probe saw the controller back (good exchange, bit 0 of response data 0 set); 11 when the
// wait ran out without that (4 without a table).
QorIpmiStatus CorvaneStatus(QorIpmi* table);
// The reset wait on the process-wide table g_pQorIpmi.
QorIpmiStatus syscore_CorvaneStatus();
