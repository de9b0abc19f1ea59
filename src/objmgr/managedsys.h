// The managed-system table: one row per class, naming the functions that register the class and
// its provider. Classes are registered one row at a time, on the first lookup that misses.
// The table and the class-set hooks belong to the providers; whoever starts the object manager
// hands them in (before MapInit), so the object manager never links the providers.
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

// The table the registration walks; null (nothing registers, every lookup gives 6) until installed.
extern const ManagedSystemEntry* pManagedSystemTable;
extern uint32_t bManagedSystemInitialized;

// The class set's start-up and clean-up, run by ObjMgrInit (cimInit) and ObjMgrUninit (cimUninit,
// then oemUninit); an empty hook is skipped.
struct ManagedSystemHooks {
  CimStatus (*cimInit)();
  CimStatus (*cimUninit)();
  CimStatus (*oemUninit)();
};
extern ManagedSystemHooks managedSystemHooks;

CimStatus ManagedSystemInitClassAndProvider(const char* className);
CimStatus ManagedSystemUninitClassAndProvider(const char* className);
CimStatus ManagedSystemInit();
CimStatus ManagedSystemUninit();
