// Extended-configuration transport (blocks by token and index over the maker's OEM-group request)
// and the controller log caches built on it.
#pragma once
#include <cstdint>

#include "logcache.h"
#include "qorext_frame.h"

struct QorIpmiPrivateData;

// Reads the block of (token, index) and stores its record (the block without its header) in buffer.
// 0; 4 null arguments; 5 record longer than bufferSize; 10 a header whose length is below its own
// count; 11 failed exchange (or the token rules: 15, 17, 18, or 0 with lastExtCfgStatus kept).
uint32_t getQorExtCfgParam(QorIpmiPrivateData* priv, uint8_t token, uint8_t index, uint16_t bufferSize,
                           uint16_t* bytesRead, uint8_t* buffer);
// Writes one block (header + record) in a single request. 0; 2 no memory; 4 null arguments or a record
// longer than 65530 bytes; 11 failed (or the token rules).
uint32_t setQorExtCfgParam(QorIpmiPrivateData* priv, uint8_t token, uint8_t index, uint8_t headerByte,
                           uint16_t fieldMask, uint16_t dataLength, const uint8_t* data);

// Log types: also the index sent with token 0x15.
enum QorLogType : uint32_t {
  QOR_LOG_QOR = 1,    // the controller's QOR log (qorLogCache)
  QOR_LOG_TRACE = 3,  // the controller's trace log (traceLogCache)
};
uint32_t loadLogCache(QorIpmiPrivateData* priv, uint32_t logType);
uint32_t clearLogCache(QorIpmiPrivateData* priv, uint32_t logType);

// Splits a log text into cache lines (the part of loadLogCache after the read).
void QorSplitLogLines(const char* text, uint32_t length, LogLineCache* cache);

constexpr uint32_t QOREXT_ATTEMPTS = 10;          // time-outs: attempts in all
constexpr uint32_t QOREXT_RETRY_SLEEP_MS = 5000;
constexpr uint32_t QOREXT_LOG_ATTEMPTS = 1000;    // whole log reads
constexpr uint32_t QOREXT_LOG_RETRY_SLEEP_MS = 1000;
