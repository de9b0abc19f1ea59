/*
 * Runs virtual-media property writes and method calls while holding the lock from
 * VirtMedAcquireLock. Both entry points answer CIM_RESOURCE_IN_USE when they cannot get it, and
 * once they have it they pass through one release before returning. Methods are found by exact
 * name, first in kMethods and then as "ResetKey".
 */
#include "vm_provider.h"

#include <cstring>

#include "base_provider.h"
#include "tracelog.h"
#include "vm.h"

CimStatus MeVirtMedSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value) {
  if (VirtMedAcquireLock() != ACCESSOR_OK) return CIM_RESOURCE_IN_USE;
  QOR_TRACE_DEBUG("Before PROVIDER: Set status %x\n", 0u);
  const CimStatus rc = MeSetProperty(p, path, property, value);
  QOR_TRACE_DEBUG("After PROVIDER: Set status %x\n", rc);
  VirtMedReleaseLock();
  return rc;
}

namespace {

struct VirtMedMethod {
  const char* name;
  AccessorStatus (*run)();
};
constexpr VirtMedMethod kMethods[] = {
    {"ConnectImageServer", VirtMedImageServerConnect},
    {"DisconnectImageServer", VirtMedImageServerDisconnect},
    {"DisconnectDevices", VirtMedDisconnectDevices},
};

// The caller must hold the lock. For a method from the table the return value says only that it
// was found and run; its own result goes to *methodStatus. An unknown name leaves that at 0.
CimStatus Locked(const char* method, uint32_t* methodStatus) {
  *methodStatus = 0;
  for (const VirtMedMethod& m : kMethods) {
    if (strcmp(method, m.name) != 0) continue;
    *methodStatus = m.run();
    return CIM_SUCCESS;
  }
  // The reset writes the card's status word into the method status.
  if (strcmp(method, "ResetKey") == 0) return VirtMedResetKey(methodStatus);
  return CIM_NOT_SUPPORTED;
}

}  // namespace

// The methods take no parameters and give no output.
CimStatus MeVirtMedInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                                uint32_t outputSize, char* output, uint32_t* methodStatus) {
  if (p == nullptr || path == nullptr || method == nullptr || methodStatus == nullptr || input != nullptr ||
      outputSize != 0 || output != nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  // Tested before the lock is requested, so a refused caller never takes it.
  if (ProviderLacks(p, OBJMGR_PRIV_VIRTUAL_MEDIA)) return CIM_ACCESS_DENIED;
  if (VirtMedAcquireLock() != ACCESSOR_OK) return CIM_RESOURCE_IN_USE;
  const CimStatus rc = Locked(method, methodStatus);
  VirtMedReleaseLock();
  return rc;
}
