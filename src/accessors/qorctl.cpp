// Command-line service accessors over the miscellaneous group (each write sends the whole zeroed
// record with one field set).
#include "accessor_rows.h"
#include "qorext_records.h"
#include "services.h"

namespace {
constexpr const char* kAccessorUnit = "qorctl";
constexpr uint16_t kTextLimit = 64;

constexpr AccessorSource kMisc = AccessorGroupSource<&QorIpmi::getQorMisc, &QorIpmi::setQorMisc, QorMisc>();
using M = QorMisc;
// clang-format off
constexpr AccessorRow kEnabled = ACC_FLAG(kMisc, M, CmdServiceEnabled, 0x1);
constexpr AccessorRow kMax     = ACC_NUM(kMisc, M, MaxCmdSessions, 0x4, 2, Number, 1, 0, kAccessorNoMax, kTextLimit);
constexpr AccessorRow kIdle    = ACC_NUM(kMisc, M, CmdIdleTimeout, 0x8, 3, Number, 4, 0, kAccessorNoMax, kTextLimit);
// clang-format on
}  // namespace

ROW_PAIR(QorctlEnabled, QorctlEnable, kEnabled)
ROW_PAIR(QorctlGetMaxConnections, QorctlSetMaxConnections, kMax)
ROW_PAIR(QorctlGetIdleTimeout, QorctlSetIdleTimeout, kIdle)

// The controller does not report the service's sessions.
AccessorStatus QorctlGetActiveConnections(char*, uint16_t) { return ACCESSOR_FAIL(ACCESSOR_INVALID); }

std::span<const AccessorEntry> QorctlAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"Enabled", QorctlEnabled, QorctlEnable},
      {"MaxSessions", QorctlGetMaxConnections, QorctlSetMaxConnections},
      {"ActiveSessions", QorctlGetActiveConnections, nullptr},
      {"IdleTimeout", QorctlGetIdleTimeout, QorctlSetIdleTimeout},
  };
  return kEntries;
}
