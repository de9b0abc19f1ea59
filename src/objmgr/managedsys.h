// The managed-system table: one row per class, naming the functions that register the class and
// its provider. Classes are registered one row at a time, on the first lookup that misses.
#pragma once
#include <cstdint>

#include "objmgr.h"

struct ManagedSystemEntry {
  const char* className;  // null ends the table
  CimStatus (*classInit)();
  CimStatus (*classUninit)();
  CimStatus (*providerInit)();
  CimStatus (*providerUninit)();
};

extern const ManagedSystemEntry ManagedSystemTable[];
// The table the registration walks; ManagedSystemTable unless a caller installs another one.
extern const ManagedSystemEntry* pManagedSystemTable;
extern uint32_t bManagedSystemInitialized;

CimStatus ManagedSystemInitClassAndProvider(const char* className);
CimStatus ManagedSystemUninitClassAndProvider(const char* className);
CimStatus ManagedSystemInit();
CimStatus ManagedSystemUninit();

// Class-set clean-up run by ObjMgrUninit.
CimStatus CimClassesUninit();
CimStatus OemClassesUninit();
