// The SD card's status word and its two message tables, shared by the SD-card and partition
// providers and by the legacy SD-card commands; and the two flags of the configuration-file engine
// that those providers read.
#pragma once
#include <cstdint>
#include <span>

#include "provider.h"

struct MemvolMessage {
  uint32_t code;
  const char* message;
};

// The partition service's completion codes (the word's low 16 bits).
extern const MemvolMessage arrstMemvolTavorError[10];
// The card's status codes (the word's high 16 bits).
extern const MemvolMessage arrstMemvolError[39];

// The message of a code in a table, or null.
const char* MemvolMessageOf(std::span<const MemvolMessage> table, uint32_t code);

// What a status word means after a successful accessor call: the result (0, or CIM_REPORTED for a
// refusal) and the message to show (null: none). `sdSet` is the card write, where card status 3 or 4 (already in the state asked
// for) is success too.
struct MemvolVerdict {
  CimStatus status;
  const char* message;
};
MemvolVerdict MemvolDecodeStatusWord(uint32_t word, bool sdSet);

// The decoding with its traces; the message goes to the user through QorctlError.
CimStatus MemvolReportStatusWord(uint32_t word, bool sdSet);

// 1 while the legacy engine applies a configuration file (config -f) / writes one (getconfig -f).
extern uint8_t file_flag;
extern uint8_t file_flag_getconfig;
