// Raw requests of the OEM and chassis operations: sending a row, dumps and failure traces.
#include "oem_raw.h"

#include <cstring>

#include "ipmi_std.h"
#include "tracelog.h"

// Works on a local copy of the row's data, because rows are shared constants that other requests
// reuse.
uint32_t OemRawSend(HxlFunctionTable* hxl, const OemRawRow& row,
                    std::initializer_list<std::pair<uint8_t, uint8_t>> patch, HxlRawReply* reply) {
  uint8_t data[sizeof(row.data)];
  memcpy(data, row.data, sizeof(data));
  for (auto [position, value] : patch) {
    // Patches beyond the row's length are dropped, and callers rely on it: a single-request power
    // reading patches position 1 even for rows with no data, such as the chassis status.
    if (position < row.dataLength) data[position] = value;
  }
  return HxlRawRequest(hxl, row.netFn, row.command, data, row.dataLength, row.responseData, reply);
}

// Rebuilds the reply as header plus data so that one index runs over both: bytes 0 to 2 are the
// header, and data byte n is message byte n + 3.
void OemRawDumpReply(const char* module, int line, const char* label, const OemRawRow& row, const HxlRawReply& reply,
                     unsigned bytes) {
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %s\n", module, line, label);
  uint8_t message[3 + HXL_MAX_RESPONSE_DATA] = {reply.netFnLun, row.command, reply.completionCode};
  memcpy(message + 3, reply.data, HXL_MAX_RESPONSE_DATA);
  // Keeps a larger count from reading past the local array.
  if (bytes > sizeof(message)) bytes = sizeof(message);
  for (unsigned i = 0; i < bytes; ++i) TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]:  %02x\n", module, line, message[i]);
}

// The first byte shifts netFn above the two LUN bits, leaving LUN 0: netFn 0x30 becomes 0xC0.
void OemRawDumpRequest(const char* module, int line, const OemRawRow& row,
                       std::initializer_list<std::pair<uint8_t, uint8_t>> patch) {
  uint8_t message[2 + sizeof(row.data)] = {static_cast<uint8_t>(row.netFn << 2), row.command};
  memcpy(message + 2, row.data, sizeof(row.data));
  for (auto [position, value] : patch) {
    // Same bound as in OemRawSend, so with equal patches the dump shows the data bytes that would
    // be sent.
    if (position < row.dataLength) message[2 + position] = value;
  }
  for (unsigned i = 0; i < 2u + row.dataLength; ++i)
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]:  %02x\n", module, line, message[i]);
}

// completionName replaces the label of the completion-code line alone; the other lines have fixed
// text.
void OemRawTraceFailure(const char* module, int line, const HxlRawReply& reply, const char* completionName) {
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: HXLIPCommand failed.\n\n", module, line);
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: HXLIPMCommand Return Value = %d\n", module, line, reply.transport);
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: IPMI Res Status       = %d\n", module, line,
                  static_cast<int>(reply.ipmiResponseStatus));
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %s = %d\n", module, line, completionName, reply.completionCode);
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: IOCTL Data Status     = %d\n", module, line,
                  static_cast<int>(reply.ioctlDataStatus));
}

// A null table yields a null library, which lets callers cover both cases with one test of the
// result.
HxlFunctionTable* OemLibraryOf(QorIpmi* table) {
  return table == nullptr ? nullptr : StdLibraryOf(table->pPrivateData);
}
