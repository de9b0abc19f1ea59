// SSH service accessors: one group; the port conversion is errno-tested.
#include "accessor_rows.h"
#include "qorext_records.h"
#include "services.h"

namespace {
// Publishes the SSH settings as text accessors over one shared record source. The macros build
// getters and setters from the rows, and the table pairs them under the names used for lookup.
constexpr const char* kAccessorUnit = "ssh";
constexpr uint16_t kTextLimit = 64;

constexpr AccessorSource kSsh = AccessorGroupSource<&QorIpmi::getQorSshCfg, &QorIpmi::setQorSshCfg, QorSshCfg>();
using S = QorSshCfg;
// clang-format off
constexpr AccessorRow kEnabled = ACC_FLAG(kSsh, S, Enabled, 0x1);
constexpr AccessorRow kMax     = ACC_NUM(kSsh, S, MaxSessions, 0x2, 2, Number, 1, 0, kAccessorNoMax, kTextLimit);
// Its mask is 0 and its rule ReadOnly, matching the missing setter: ROW_GETTER defines no setter
// and the table holds nullptr.
constexpr AccessorRow kActive  = ACC_UINT(kSsh, S, ActiveSessions, 0, 2, ReadOnly, 0);
constexpr AccessorRow kIdle    = ACC_NUM(kSsh, S, IdleTimeout, 0x8, 3, Number, 4, 0, kAccessorNoMax, kTextLimit);
// NumberErrno sets this row apart from the other numeric rows, which use Number; changing it would
// change how bad port text is detected.
constexpr AccessorRow kPort    = ACC_NUM(kSsh, S, PortNumber, 0x10, 3, NumberErrno, 2, 0, kAccessorNoMax, kTextLimit);
// clang-format on
}  // namespace

ROW_PAIR(SshEnabled, SshEnable, kEnabled)
ROW_PAIR(SshGetMaxConnections, SshSetMaxConnections, kMax)
ROW_GETTER(SshGetActiveConnections, kActive)
ROW_PAIR(SshGetIdleTimeout, SshSetIdleTimeout, kIdle)
ROW_PAIR(SshGetPortNumber, SshSetPortNumber, kPort)

std::span<const AccessorEntry> SshAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"Enabled", SshEnabled, SshEnable},
      {"MaxSessions", SshGetMaxConnections, SshSetMaxConnections},
      {"ActiveSessions", SshGetActiveConnections, nullptr},
      {"IdleTimeout", SshGetIdleTimeout, SshSetIdleTimeout},
      {"PortNumber", SshGetPortNumber, SshSetPortNumber},
  };
  return kEntries;
}
