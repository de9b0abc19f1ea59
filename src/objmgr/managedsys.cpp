// Lazy and eager registration of classes and providers through the managed-system table.
#include "managedsys.h"

#include <cstring>

// Finds rows by class name in an installed table and runs their callbacks, for one class or for
// the whole table. Within a row, set-up registers the class before its provider, and teardown goes
// the other way round. The whole-table calls share a flag that is set once all rows have succeeded
// and that teardown checks before it walks the table.
const ManagedSystemEntry* pManagedSystemTable = nullptr;
ManagedSystemHooks managedSystemHooks = {nullptr, nullptr, nullptr};
uint32_t bManagedSystemInitialized = 0;

// The match is exact and case-sensitive. The walk stops at the row with a null className, so an
// installed table must end with one.
static const ManagedSystemEntry* ManagedSystemFindRow(const char* className) {
  if (className == nullptr || pManagedSystemTable == nullptr) return nullptr;
  for (const ManagedSystemEntry* row = pManagedSystemTable; row->className != nullptr; ++row) {
    if (std::strcmp(row->className, className) == 0) return row;
  }
  return nullptr;
}

CimStatus ManagedSystemInitClassAndProvider(const char* className) {
  const ManagedSystemEntry* row = ManagedSystemFindRow(className);
  if (row == nullptr) return CIM_NOT_FOUND;
  CimStatus status = row->classInit();
  if (status == CIM_SUCCESS) status = row->providerInit();
  return status;
}

CimStatus ManagedSystemUninitClassAndProvider(const char* className) {
  const ManagedSystemEntry* row = ManagedSystemFindRow(className);
  if (row == nullptr) return CIM_NOT_FOUND;
  // If the provider's teardown fails, its status is returned and the class stays registered.
  CimStatus status = row->providerUninit();
  if (status == CIM_SUCCESS) status = row->classUninit();
  return status;
}

CimStatus ManagedSystemInit() {
  if (pManagedSystemTable == nullptr) return CIM_FAILED;
  for (const ManagedSystemEntry* row = pManagedSystemTable; row->className != nullptr; ++row) {
    CimStatus status = row->classInit();
    if (status == CIM_SUCCESS) status = row->providerInit();
    if (status != CIM_SUCCESS) return status;
  }
  bManagedSystemInitialized = 1;
  return CIM_SUCCESS;
}

CimStatus ManagedSystemUninit() {
  if (bManagedSystemInitialized && pManagedSystemTable != nullptr) {
    for (const ManagedSystemEntry* row = pManagedSystemTable; row->className != nullptr; ++row) {
      row->providerUninit();
      row->classUninit();
    }
  }
  bManagedSystemInitialized = 0;
  return CIM_SUCCESS;
}
