// Loader of the hardware-access library.
#include "linux/hxl.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstring>

#include "tracelog.h"

namespace {

// Pairs an exported name with the place of its pointer, so that one loop can fill a table whose
// fields have different function types.
struct HxlSymbol {
  const char* name;
  size_t offset;  // of the pointer within HxlFunctionTable
};

// Makes the string and the offset from the same token, so the name looked up and the field filled
// cannot drift apart. A field must therefore be spelled exactly like the library's symbol.
#define HXL_SYMBOL(name) {#name, offsetof(HxlFunctionTable, name)}
// The order in which the entry points are resolved (not the field order).
constexpr HxlSymbol kLoadOrder[] = {
    HXL_SYMBOL(HXLIPMSetChannelSecurityKeys),
    HXL_SYMBOL(HXLIPMAlertImmediate),
    HXL_SYMBOL(HXLIPMSetUserPayloadAccessData),
    HXL_SYMBOL(HXLIPMSetQORExtendedConfigParameter),
    HXL_SYMBOL(HXLIPMSELCacheDetach),
    HXL_SYMBOL(HXLIPMSELCacheAttach),
    HXL_SYMBOL(HXLIPMSDRCacheDetach),
    HXL_SYMBOL(HXLIPMSDRCacheAttach),
    HXL_SYMBOL(HXLIPMReadFRUData),
    HXL_SYMBOL(HXLIPMGetWatchdogTimer),
    HXL_SYMBOL(HXLIPMGetUserPayloadAccessData),
    HXL_SYMBOL(HXLIPMGetSystemInfoParameter),
    HXL_SYMBOL(HXLIPMSetSystemInfoParameter),
    HXL_SYMBOL(HXLIPMGetSensorReading),
    HXL_SYMBOL(HXLIPMGetSELTime),
    HXL_SYMBOL(HXLIPMGetSELEntryByIndex),
    HXL_SYMBOL(HXLIPMGetSDRByIndex),
    HXL_SYMBOL(HXLIPMGetSDRHandleList),
    HXL_SYMBOL(HXLIPMGetSDR),
    HXL_SYMBOL(HXLIPMGetQORExtendedConfigParameter),
    HXL_SYMBOL(HXLIPMGetNumSDREntries),
    HXL_SYMBOL(HXLIPMGetDeviceID),
    HXL_SYMBOL(HXLIPMGetChassisStatus),
    HXL_SYMBOL(HXLIPMChassisControl),
    HXL_SYMBOL(HXLIPMGetBMCSlaveAddress),
    HXL_SYMBOL(HXLIPMGetIPMIVersion),
    HXL_SYMBOL(HXLIPMGetSessionInfo),
    HXL_SYMBOL(HXLIPMGetSystemGUID),
    HXL_SYMBOL(HXLIPMGetChannelInfo),
    HXL_SYMBOL(HXLIPMGetChannelAccessInfo),
    HXL_SYMBOL(HXLIPMSetChannelAccessInfo),
    HXL_SYMBOL(HXLIPMGetUserName),
    HXL_SYMBOL(HXLIPMSetUserName),
    HXL_SYMBOL(HXLIPMSetUserPassword),
    HXL_SYMBOL(HXLIPMGetUserAccessInfo),
    HXL_SYMBOL(HXLIPMSetUserAccessInfo),
    HXL_SYMBOL(HXLIPMGetSerialConfigurationParameter),
    HXL_SYMBOL(HXLIPMSetSerialConfigurationParameter),
    HXL_SYMBOL(HXLIPMGetLANConfigurationParameter),
    HXL_SYMBOL(HXLIPMSetLANConfigurationParameter),
    HXL_SYMBOL(HXLIPMGetPEFCapabilities),
    HXL_SYMBOL(HXLIPMGetPEFConfiguration),
    HXL_SYMBOL(HXLIPMSetPEFConfiguration),
    HXL_SYMBOL(HXLIPMGetSOLConfigurationParameter),
    HXL_SYMBOL(HXLIPMSetSOLConfigurationParameter),
    HXL_SYMBOL(HXLIPMGetOEMSOLConfigurationParameter),
    HXL_SYMBOL(HXLIPMSetOEMSOLConfigurationParameter),
    HXL_SYMBOL(HXLIPMResetToDefaultConfig),
    HXL_SYMBOL(HXLIPMIFreeGeneric),
    HXL_SYMBOL(HXLIPMClearSEL),
    HXL_SYMBOL(HXLIPMSetSELTime),
    HXL_SYMBOL(HXLIPMGetNumSELEntries),
    HXL_SYMBOL(HXLIPMCommand),
    HXL_SYMBOL(HXLIPMCommandRetry),
};
#undef HXL_SYMBOL
// Stops the build when an entry is added or dropped without changing the count. It compares
// numbers only, so it does not notice a name listed twice in place of another.
static_assert(sizeof(kLoadOrder) / sizeof(kLoadOrder[0]) == HXL_ENTRY_POINT_COUNT);

}  // namespace

// Returns 0 when every symbol was found, 4 for a null table, 3 when the library cannot be opened
// and 5 when a symbol is missing. One missing entry point fails the whole load.
uint32_t loadHxl(HxlFunctionTable* table) {
  if (table == nullptr) return 4;
  // Clears all pointers first, so after a failed open HXLIPMCommand is null and HxlRawRequest
  // refuses the table.
  memset(table, 0, sizeof(*table));

  // RTLD_NOW resolves the library's own undefined symbols at once, so a missing dependency shows
  // up here and not in the middle of a later call.
  table->libraryHandle = dlopen(HXL_LIBRARY_NAME, RTLD_NOW);
  if (table->libraryHandle == nullptr) return 3;

  for (const HxlSymbol& sym : kLoadOrder) {
    // Clears any older error. The check after dlsym reads dlerror and not the address, so a stale
    // message would look like a missing symbol.
    dlerror();
    void* address = dlsym(table->libraryHandle, sym.name);
    if (dlerror() != nullptr) {
      QOR_TRACE_ERROR("loadHxl: Failed to load symbol: %s\n", sym.name);
      dlclose(table->libraryHandle);
      // With the handle null, a later unloadHxl does not close the library a second time.
      table->libraryHandle = nullptr;
      return 5;
    }
    // Copies the address as bytes because the fields are function pointers of differing types and
    // dlsym gives a void pointer.
    memcpy(reinterpret_cast<char*>(table) + sym.offset, &address, sizeof(address));
  }
  return 0;
}

void unloadHxl(HxlFunctionTable* table) {
  if (table == nullptr) return;
  if (table->libraryHandle != nullptr && dlclose(table->libraryHandle) != 0) {
    QOR_TRACE_ERROR("unloadHxl: failed to unload: %s\n\n", HXL_LIBRARY_NAME);
  }
  // Cleared even when dlclose failed, so a repeated call does nothing.
  table->libraryHandle = nullptr;
}

// Sends one raw command and reports in two layers: the return value says whether the arguments
// were accepted (0) or refused (4), and *reply says how the exchange went. A caller has to look at
// both.
uint32_t HxlRawRequest(HxlFunctionTable* hxl, uint8_t netFn, uint8_t command, const uint8_t* data,
                       uint32_t dataLength, uint32_t responseDataLength, HxlRawReply* reply, bool secret) {
  if (reply == nullptr) return 4;
  memset(reply, 0, sizeof(*reply));
  // The two length limits protect the copies into and out of the command blocks further down.
  if (hxl == nullptr || hxl->HXLIPMCommand == nullptr || (data == nullptr && dataLength != 0) ||
      dataLength > HXL_MAX_REQUEST_DATA || responseDataLength > HXL_MAX_RESPONSE_DATA) {
    return 4;
  }
  HxlIpmCommandBlock request = {};
  HxlIpmCommandBlock response = {};
  request.requestType = HXL_REQUEST_TYPE;
  request.responderAddress = HXL_RESPONDER_ADDRESS;
  // The 2 counts the network function and command bytes, so a six-byte poll gives 8. The 3 in the
  // next line adds the completion code: 36 data bytes give 39.
  request.requestLength = 2 + dataLength;
  request.responseLength = 3 + responseDataLength;
  // The network function sits above the two LUN bits: 0x30 becomes 0xC0 with LUN 0.
  request.netFnLun = static_cast<uint8_t>(netFn << 2);
  request.command = command;
  if (dataLength != 0) memcpy(request.data, data, dataLength);

  if (secret) {
    QOR_TRACE_DEBUG("Request message: %u bytes (not shown)\n", request.requestLength);
  } else {
    // The dump starts at netFnLun and runs on over the command and data, so it relies on these
    // fields lying next to each other in the block.
    TraceHexDump(TRACE_DEBUG, "Request message:\n", &request.netFnLun, static_cast<int32_t>(request.requestLength));
  }
  reply->transport = hxl->HXLIPMCommand(&request, &response);
  if (secret) {
    QOR_TRACE_DEBUG("Response message: %u bytes (not shown)\n", request.responseLength);
  } else {
    TraceHexDump(TRACE_DEBUG, "Response message:\n", &response.netFnLun, static_cast<int32_t>(request.responseLength));
  }

  reply->ioctlDataStatus = response.ioctlDataStatus;
  reply->ipmiResponseStatus = response.ipmiResponseStatus;
  reply->netFnLun = response.netFnLun;
  // The completion code is the first byte of the response data, so the payload starts one byte
  // later.
  reply->completionCode = response.data[0];
  // Copies as many bytes as were asked for, whatever length was reported. Bytes the library did
  // not write are still zero from the block's initialisation.
  memcpy(reply->data, response.data + 1, responseDataLength);
  // A library may write the length of the message it received into the response block; 0 there
  // says nothing of the length.
  reply->lengthReported = response.responseLength != 0;
  // Takes off the three leading bytes without wrapping below zero: a reported 20 gives 17, a
  // reported 2 gives 0.
  uint32_t received = response.responseLength > 3 ? response.responseLength - 3 : 0;
  // Capped at the request, so dataLength never points past the bytes copied above.
  reply->dataLength = received < responseDataLength ? received : responseDataLength;
  // Stricter than the ok of the pass-through exchange, as it also needs completion code 0.
  reply->good = reply->transport == HXL_COMMAND_WENT_THROUGH && reply->ipmiResponseStatus == 0 &&
                reply->ioctlDataStatus == 0 && reply->completionCode == 0;
  if (!reply->good) {
    QOR_TRACE_DEBUG("HXLIPMCommand result: %d, ipmiResponseStatus: 0x%X, completion code: 0x%02X, "
                    "ioctlDataStatus: 0x%X\n",
                    reply->transport, reply->ipmiResponseStatus, reply->completionCode, reply->ioctlDataStatus);
  }
  // Reached after a failed transport too; it means only that the library was called and *reply is
  // filled.
  return 0;
}
