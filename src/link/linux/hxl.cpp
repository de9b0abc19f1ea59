// Loader of the hardware-access library.
#include "linux/hxl.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstring>

#include "tracelog.h"

namespace {

struct HxlSymbol {
  const char* name;
  size_t offset;  // of the pointer within HxlFunctionTable
};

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
static_assert(sizeof(kLoadOrder) / sizeof(kLoadOrder[0]) == HXL_ENTRY_POINT_COUNT);

}  // namespace

uint32_t loadHxl(HxlFunctionTable* table) {
  if (table == nullptr) return 4;
  memset(table, 0, sizeof(*table));

  table->libraryHandle = dlopen(HXL_LIBRARY_NAME, RTLD_NOW);
  if (table->libraryHandle == nullptr) return 3;

  for (const HxlSymbol& sym : kLoadOrder) {
    dlerror();
    void* address = dlsym(table->libraryHandle, sym.name);
    if (dlerror() != nullptr) {
      QOR_TRACE_ERROR("loadHxl: Failed to load symbol: %s\n", sym.name);
      dlclose(table->libraryHandle);
      table->libraryHandle = nullptr;
      return 5;
    }
    memcpy(reinterpret_cast<char*>(table) + sym.offset, &address, sizeof(address));
  }
  return 0;
}

void unloadHxl(HxlFunctionTable* table) {
  if (table == nullptr) return;
  if (table->libraryHandle != nullptr && dlclose(table->libraryHandle) != 0) {
    QOR_TRACE_ERROR("unloadHxl: failed to unload: %s\n\n", HXL_LIBRARY_NAME);
  }
  table->libraryHandle = nullptr;
}
