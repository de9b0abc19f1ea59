// Start and stop of the local back end as one unit: memory manager, controller link, object manager.
#include "map.h"

#include "managedsys.h"
#include "memmgr.h"
#include "objmgr.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "system.h"
#include "tracelog.h"

uint32_t bMapInitialized = 0;

namespace {
constexpr uint32_t kMemMgrFailed = 12300;
constexpr uint32_t kSettleMs = 20;
}  // namespace

uint32_t MapInit() {
  uint32_t start = OSGetTickCount();
  if (bMapInitialized) return 0;

  uint32_t status = MemMgrInit() != 0 ? kMemMgrFailed : 0;
  if (status == 0) status = FwcoreInit();
  if (status == 0) status = ObjMgrInit();
  if (status != 0) {
    // The flag is still clear, so this only logs: what started stays until the process ends.
    MapUninit();
    return status;
  }

  OSSleep(kSettleMs);
  bMapInitialized = 1;
  QOR_TRACE_DEBUG("MAP Initialized, time to init = %u milliseconds\n", OSGetTimeDiff(start));
  return 0;
}

uint32_t MapUninit() {
  uint32_t start = OSGetTickCount();
  if (!bMapInitialized) {
    QOR_TRACE_DEBUG("MAP is not initialized, exiting...\n");
    return 0;
  }
  ManagedSystemUninit();
  ObjMgrUninit();
  FwcoreUninit();
  MemMgrUninit();
  bMapInitialized = 0;
  QOR_TRACE_DEBUG("MAP Uninitialized, time to uninit = %u milliseconds\n", OSGetTimeDiff(start));
  return 0;
}
