// Raw requests of the maker's OEM and chassis operations as data: one row per request (netFn,
// command, data template, response data length), sent through HxlRawRequest with the bytes that
// vary patched in. The reply dumps and the failure traces of these operations live here too.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "linux/hxl.h"
#include "qoripmi.h"

struct OemRawRow {
  uint8_t netFn;
  uint8_t command;
  uint8_t dataLength;    // request length - 2
  uint8_t data[16];      // the template
  uint8_t responseData;  // response length - 3 (the data bytes after the completion code)
};

// Sends `row` with data[position] = value for each patch; reply->good judges the whole exchange.
// Returns 4 (nothing sent) for a library without the entry point.
uint32_t OemRawSend(HxlFunctionTable* hxl, const OemRawRow& row,
                    std::initializer_list<std::pair<uint8_t, uint8_t>> patch, HxlRawReply* reply);

// The exchange went through with both statuses 0 (the completion code not judged).
inline bool OemRawDelivered(const HxlRawReply& reply) {
  return reply.transport == HXL_COMMAND_WENT_THROUGH && reply.ipmiResponseStatus == 0 && reply.ioctlDataStatus == 0;
}

// Little-endian fields of the reply data.
inline uint32_t OemRawField(const HxlRawReply& reply, unsigned at, unsigned width) {
  uint32_t value = 0;
  for (unsigned i = 0; i < width; ++i) value |= static_cast<uint32_t>(reply.data[at + i]) << (8 * i);
  return value;
}

// "<label>" then one "DEBUG: %s [%d]:  %02x\n" line per reply byte from the netFn/LUN byte on.
void OemRawDumpReply(const char* module, int line, const char* label, const OemRawRow& row, const HxlRawReply& reply,
                     unsigned bytes);
// The same for the request bytes from the netFn/LUN byte on (the SD card's write requests).
void OemRawDumpRequest(const char* module, int line, const OemRawRow& row,
                       std::initializer_list<std::pair<uint8_t, uint8_t>> patch);
// "HXLIPCommand failed." and the four status lines at level 16, with the completion-code line named.
void OemRawTraceFailure(const char* module, int line, const HxlRawReply& reply, const char* completionName);

HxlFunctionTable* OemLibraryOf(QorIpmi* table);

#define OEM_DUMP_REPLY(label, row, reply, bytes) OemRawDumpReply(__FILE_NAME__, __LINE__, label, row, reply, bytes)
#define OEM_DUMP_REQUEST(row, ...) OemRawDumpRequest(__FILE_NAME__, __LINE__, row, {__VA_ARGS__})
#define OEM_TRACE_FAILURE(reply, name) OemRawTraceFailure(__FILE_NAME__, __LINE__, reply, name)
