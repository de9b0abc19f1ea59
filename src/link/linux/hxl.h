// Loader of the hardware-access library: opens it at run time and resolves its entry points.
#pragma once
#include <cstdint>

#include "hxl_api.h"

// One per controller interface table; allocated zero-filled by QorIpmiInit.
struct HxlFunctionTable {
  void* libraryHandle;  // null when the library is not loaded
#define HXL_TABLE_FIELD(name, result, ...) HxlFn_##name name;
  HXL_ENTRY_POINTS(HXL_TABLE_FIELD)
#undef HXL_TABLE_FIELD
};
static_assert(sizeof(HxlFunctionTable) == sizeof(void*) * (1 + HXL_ENTRY_POINT_COUNT));

// A raw request's judged answer. `data` holds the response data after the completion code, zero
// beyond the bytes asked for, so no caller reads past the reply.
inline constexpr uint32_t HXL_MAX_REQUEST_DATA = 38;   // block bytes 34-71
inline constexpr uint32_t HXL_MAX_RESPONSE_DATA = 37;  // block bytes 35-71
struct HxlRawReply {
  int16_t transport;            // result of HXLIPMCommand: 1 = went through
  uint32_t ioctlDataStatus;
  uint32_t ipmiResponseStatus;
  uint8_t netFnLun;
  uint8_t completionCode;
  uint8_t data[HXL_MAX_RESPONSE_DATA];
  bool lengthReported;          // the library wrote a responseLength (0: it did not say)
  uint32_t dataLength;          // when reported: response data bytes received (responseLength - 3), at most those asked
  bool good;                    // went through, both statuses 0 and completion code 0
};

// One raw request through HXLIPMCommand: fills the request block (type 11, responder 0x20, the
// lengths), traces the message bytes at level 16 (only their count when `secret`), and judges the
// answer. 0 when the request was sent (see reply->good); 4 for missing arguments, a library without
// the entry point or lengths beyond the block (nothing sent).
uint32_t HxlRawRequest(HxlFunctionTable* hxl, uint8_t netFn, uint8_t command, const uint8_t* data,
                       uint32_t dataLength, uint32_t responseDataLength, HxlRawReply* reply, bool secret = false);

// 0 loaded; 3 the library file could not be opened; 4 null table; 5 an entry point is missing.
uint32_t loadHxl(HxlFunctionTable* table);
void unloadHxl(HxlFunctionTable* table);
