// Object-manager start-up and shutdown: the state record, the pool plan and the string block.
#include "objmgr.h"

#include <cstring>

#include "managedsys.h"
#include "memmgr.h"
#include "system.h"
#include "tracelog.h"

ObjMgrRecord* pObjMgr = nullptr;

namespace {

constexpr uint32_t kStringBlockSize = 32768;

struct PoolPlanRow {
  uint32_t elementSize;
  uint32_t count;
};

// Added after the record's own pool, in this order. Pools of equal element size form one supply:
// list nodes and handles share the 16-byte elements; class, property and qualifier records share
// the 32-byte ones.
constexpr PoolPlanRow kPoolPlan[] = {
    {16, 64 + 600 + 600 + 64},  // list nodes: classes, properties, qualifiers, providers
    {32, 64},                   // ClassRecord
    {32, 600},                  // PropertyRecord
    {sizeof(ProviderRecord), 64},
    {sizeof(ObjMgrHandle), 8},
    {32, 600},  // QualifierRecord
};

}  // namespace

CimStatus ObjMgrInit() {
  uint32_t start = OSGetTickCount();
  if (MemMgrAddPool(sizeof(ObjMgrRecord), 1) != 0) QOR_TRACE_ASSERT();

  auto* record = static_cast<ObjMgrRecord*>(MemMgrAlloc(sizeof(ObjMgrRecord)));
  if (record == nullptr) {
    QOR_TRACE_ASSERT();
    ObjMgrUninit();
    return CIM_OUT_OF_MEMORY;
  }
  pObjMgr = record;
  std::memset(record, 0, sizeof(*record));
  record->maxClasses = 64;
  record->maxProperties = 600;
  record->maxQualifiers = 600;
  record->maxProviders = 64;
  record->maxHandles = 8;
  record->nameLimit1 = 64;
  record->nameLimit2 = 64;

  for (const PoolPlanRow& row : kPoolPlan) {
    if (MemMgrAddPool(row.elementSize, row.count) != 0) QOR_TRACE_ASSERT();
  }

  record->stringBlock = MemBlockInit(kStringBlockSize);
  if (record->stringBlock == nullptr) {
    QOR_TRACE_ASSERT();
    ObjMgrUninit();
    return CIM_OUT_OF_MEMORY;
  }

  record->magic = OBJMGR_MAGIC;
  if (managedSystemHooks.cimInit != nullptr && managedSystemHooks.cimInit() != CIM_SUCCESS) QOR_TRACE_ASSERT();
  QOR_TRACE_DEBUG("Objmgr Init time: %u msec\n", OSGetTimeDiff(start));
  return CIM_SUCCESS;
}

CimStatus ObjMgrUninit() {
  if (pObjMgr == nullptr) return CIM_SUCCESS;
  // A record left by a failed start stays until the memory manager goes.
  if (pObjMgr->magic != OBJMGR_MAGIC) return CIM_BAD_RECORD;

  if (managedSystemHooks.cimUninit != nullptr) managedSystemHooks.cimUninit();
  if (managedSystemHooks.oemUninit != nullptr) managedSystemHooks.oemUninit();
  MemBlockUninit(pObjMgr->stringBlock);
  pObjMgr->stringBlock = nullptr;
  pObjMgr->magic = 0;
  MemMgrFree(pObjMgr);
  pObjMgr = nullptr;
  return CIM_SUCCESS;
}

char* ObjMgrStoreString(const char* text) {
  if (pObjMgr == nullptr || text == nullptr) return nullptr;
  size_t length = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(MemBlockGet(pObjMgr->stringBlock, static_cast<uint32_t>(length)));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}
