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

// 0 loaded; 3 the library file could not be opened; 4 null table; 5 an entry point is missing.
uint32_t loadHxl(HxlFunctionTable* table);
void unloadHxl(HxlFunctionTable* table);
