// BMC connectivity check: a read of the managed system's power state through the object manager.
#include "bmcconnect.h"

#include "output.h"
#include "qorctl.h"
#include "system.h"
#include "tracelog.h"

// Uses a read of the system's power state as a probe: if the read succeeds the BMC link counts as
// working, and the value itself is dropped. The setter stores an authentication context that the
// check hands to the object manager just before the read, so it has to be set before the check to
// take effect.
const char* const kQorctlStandaloneFile = "/var/tmp/qor_standalone";
AuthContext* pAuthContext = nullptr;

namespace {

constexpr const char kNoBmcNote[] =
    "===============================================================================\n"
    "IMPORTANT NOTE!\n"
    "The QOR is unable to communicate with the BMC. This condition may\n"
    "occur because of (1) no BMC is present, (2) missing or disfunctional\n"
    "IPMI-related software components. Many QOR features depend on BMC\n"
    "connectivity in order to work properly, and you may see failures\n"
    "as a result.\n"
    "===============================================================================";

}  // namespace

uint32_t QorctlSetAuthContext(AuthContext* context) {
  // Only the pointer is kept, so the context must outlive the last check that uses it.
  pAuthContext = context;
  return 0;
}

uint32_t QorctlCheckBMCConnectivity(QorctlExecutionContext* context) {
  if (context == nullptr || context->objMgr == nullptr) {
    QOR_TRACE_ASSERT();
    return 1;
  }
  if (OSFileExists(kQorctlStandaloneFile)) return 0;
  context->objMgr->SetAuthContext(context->handle, pAuthContext);
  char state[32] = {};
  const CimStatus status =
      context->objMgr->GetProperty(context->handle, "OEM_ZELKOR_System", "PowerStatus", sizeof state, state);
  // Told apart from the other failures because missing privileges say nothing about whether a BMC
  // is present, which is what the note below is about.
  if (status == CIM_ACCESS_DENIED) {
    QorctlError("Insufficient user privileges to perform operation.");
    return 9;
  }
  if (status == CIM_SUCCESS) return 0;
  QorctlPrint("%s", kNoBmcNote);
  return 1;
}
