// Log accessors: clearing, counting and reading the controller's two text logs line by line, each
// line parsed into its time stamp, source, severity and message.
#pragma once
#include <cstdint>

#include "accessor.h"

enum : uint8_t { LOG_TYPE_TRACE = 1, LOG_TYPE_QOR = 2 };

struct LogRecordText {
  char timestamp[64];
  char source[64];
  char severity[8];
  char description[256];
};

AccessorStatus LogClear(uint8_t logType);
AccessorStatus LogGetNumRecords(uint8_t logType, uint16_t* count);
// Reads lines first .. first + *count - 1 (from 1); *count in: records wanted (at most the line
// count), out: records kept. 1 when first lies past the last line.
AccessorStatus LogGetRecords(uint8_t logType, uint16_t first, uint16_t* count, LogRecordText* records);

AccessorStatus TracelogClear();
AccessorStatus TracelogGetNumRecords(uint16_t* count);
AccessorStatus TracelogGetRecords(uint16_t first, uint16_t* count, LogRecordText* records);
AccessorStatus QorlogClear();
AccessorStatus QorlogGetNumRecords(uint16_t* count);
AccessorStatus QorlogGetRecords(uint16_t first, uint16_t* count, LogRecordText* records);
AccessorStatus LogUpdateLogInfo();
AccessorStatus LogCleanup();

// One log line into a cleared record (severity "255"); false when the time stamp, source or
// message is missing, so the record is not kept.
bool LogParseLine(uint8_t logType, const char* line, LogRecordText* record);
