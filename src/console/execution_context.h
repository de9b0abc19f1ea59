// The execution context every handler of every command set receives, and the interface type of the
// local tool.
#pragma once
#include <cstdint>
#include <cstdio>

struct ObjMgrInterface;
struct ObjMgrHandle;

// Interface type of the local tool.
constexpr uint32_t QORCTL_INTERFACE_LOCAL = 1;

// Handed to every local handler; the shell's handlers read only interfaceType.
struct QorctlExecutionContext {
  const ObjMgrInterface* objMgr;
  ObjMgrHandle* handle;  // from Connect; may be null
  uint64_t auth01;       // auth words 0 and 1
  uint32_t auth2;        // auth word 2
  uint32_t interfaceType;
  uint32_t auth1;        // auth word 1 again
  FILE* file;            // the open output file while getconfig -f writes one; else null
  const void* applying;  // non-null while config -f applies a configuration file
};
