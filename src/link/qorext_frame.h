// Framing of extended-configuration blocks: the 5-byte block header, the chunk plan of a read and
// the per-token rules that turn a failed exchange into a status. Pure functions.
#pragma once
#include <cstdint>

#include "hxl_api.h"

// The 5-byte header at offset 0 of every parameter block, little-endian.
struct QorExtCfgHeader {
  uint16_t length;      // total bytes of the block, these 5 included
  uint8_t headerByte;   // 1 in every block the program writes
  uint16_t fieldMask;   // on a write, bit n selects the n-th field of the group record
};
constexpr uint32_t QOREXT_HEADER_SIZE = 5;
constexpr uint32_t QOREXT_READ_CHUNK = 16;
constexpr uint32_t QOREXT_MAX_DATA = 65535 - QOREXT_HEADER_SIZE;  // 65530: the block length fits u16

void QorExtCfgEncodeHeader(const QorExtCfgHeader& header, uint8_t out[QOREXT_HEADER_SIZE]);
QorExtCfgHeader QorExtCfgDecodeHeader(const uint8_t in[QOREXT_HEADER_SIZE]);

// Bytes to ask for next while `remaining` record bytes are still expected.
constexpr uint32_t QorExtCfgNextChunk(uint32_t remaining) {
  return remaining < QOREXT_READ_CHUNK ? remaining : QOREXT_READ_CHUNK;
}

// Tokens the transport treats specially.
constexpr uint8_t QOREXT_TOKEN_LOG = 0x15;
constexpr uint8_t QOREXT_TOKEN_KEEP_CC = 0x2B;      // 0x81-0x85 are kept and the exchange succeeds
constexpr uint8_t QOREXT_TOKEN_KEEP_ANY_CC = 0x2E;  // any write failure is kept and succeeds

// Outcome of a failed exchange under the token rules: the status to return and, when `keep` is set,
// the completion-code byte to store in `lastExtCfgStatus` (the status is then 0).
struct QorExtCfgRuling {
  uint32_t status;
  bool keep;
  uint8_t keptByte;
};
QorExtCfgRuling QorExtCfgRuleHeaderRead(uint8_t token, uint32_t libraryStatus);
QorExtCfgRuling QorExtCfgRuleWrite(uint8_t token, uint32_t libraryStatus);
