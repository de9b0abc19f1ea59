#include "coredump.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "execution_context.h"
#include "frame.h"
#include "objmgr.h"
#include "output.h"
#include "tracelog.h"

namespace {

constexpr const char* kQor = "OEM_ZELKOR_QOR";
// The method status of a controller that holds no dump.
constexpr uint32_t kNoDump = 5;

// The checks both commands make before their method: a context and no options.
bool Refused(QorctlExecutionContext* context, int32_t argc, QorctlLegacyStatus* status) {
  if (context == nullptr) {
    QOR_TRACE_ASSERT();
    *status = LEGACY_SYNTAX;
    return true;
  }
  if (argc >= 2) {
    QorctlError("%s", kQorctlNoOptionsMessage);
    *status = LEGACY_SYNTAX;
    return true;
  }
  return false;
}

// Runs one method of the controller class: true when it ran with the method status 0 or 5; else
// false with the message printed and *status set (9 missing privileges, 2 another failed call, 1 a
// failing method).
bool Invoked(QorctlExecutionContext* context, const char* method, char* input, uint32_t* methodStatus,
             QorctlLegacyStatus* status) {
  const CimStatus call = context->objMgr->InvokeMethod(context->handle, kQor, method, input, 0, nullptr, methodStatus);
  if (call == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    *status = LEGACY_PRIVILEGE;
    return false;
  }
  if (call != CIM_SUCCESS) QOR_TRACE_ERROR("%s: call status %u, method status %u\n", method, call, *methodStatus);
  if (call != CIM_SUCCESS || (*methodStatus != 0 && *methodStatus != kNoDump)) {
    QorctlError("%s", kQorctlUnableMessage);
    *status = call != CIM_SUCCESS ? LEGACY_SYNTAX : LEGACY_FAILED;
    return false;
  }
  return true;
}

}  // namespace

QorctlLegacyStatus QorctlCoredump(QorctlExecutionContext* context, int32_t argc, char** /*argv*/) {
  QorctlLegacyStatus status = LEGACY_SUCCESS;
  if (Refused(context, argc, &status)) return status;
  std::unique_ptr<char, decltype(&free)> dump(static_cast<char*>(calloc(1, kQorctlCoredumpSize)), free);
  if (dump == nullptr) {
    QorctlError("%s", kQorctlNoMemoryMessage);
    return LEGACY_OUT_OF_MEMORY;
  }
  // The buffer's address at full pointer width; the provider reads it back the same way.
  char input[64] = {};
  snprintf(input, sizeof input, "Buffer=%" PRIuPTR ",Length=%" PRIu32, reinterpret_cast<uintptr_t>(dump.get()),
           kQorctlCoredumpSize);
  uint32_t methodStatus = 0;
  if (!Invoked(context, "GetCoredump", input, &methodStatus, &status)) return status;
  dump.get()[kQorctlCoredumpSize - 1] = '\0';
  if (methodStatus == kNoDump || dump.get()[0] == '\0') {
    QorctlPrint("There is no coredump currently available.");
    return LEGACY_SUCCESS;
  }
  QorctlPrint("%s", dump.get());
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus QorctlCoredumpdelete(QorctlExecutionContext* context, int32_t argc, char** /*argv*/) {
  QorctlLegacyStatus status = LEGACY_SUCCESS;
  if (Refused(context, argc, &status)) return status;
  uint32_t methodStatus = 0;
  if (!Invoked(context, "DeleteCoredump", nullptr, &methodStatus, &status)) return status;
  QorctlPrint("Coredump request completed successfully");
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus QorctlCoredumpHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("coredump -- %s", "display the last QOR coredump");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl coredump\n");
  return 0;
}

QorctlLegacyStatus QorctlCoredumpdeleteHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("coredumpdelete -- %s", "delete the last QOR coredump");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl coredumpdelete\n");
  return 0;
}
