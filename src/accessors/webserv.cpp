// Web server accessors: one group; numbers shorter than 64 characters, ports 1 to 65535.
#include "accessor_rows.h"
#include "qorext_records.h"
#include "services.h"
#include "tracelog.h"

namespace {
constexpr const char* kAccessorUnit = "webserv";
constexpr uint16_t kTextLimit = 64;

// All rows below work on this one group, and each writable row carries a bit of its own: 0x1, 0x2,
// 0x8, 0x10 or 0x20. A new writable field needs a bit that no other row has.
constexpr AccessorSource kWeb =
    AccessorGroupSource<&QorIpmi::getQorWebServerCfg, &QorIpmi::setQorWebServerCfg, QorWebServerCfg>();
using W = QorWebServerCfg;
// Minimum outputs: one more than the length of each property's sample ("4", "0", "60", "80", "443").
// clang-format off
constexpr AccessorRow kEnabled = ACC_FLAG(kWeb, W, Enabled, 0x1);
constexpr AccessorRow kMax     = ACC_NUM(kWeb, W, MaxSessions, 0x2, 2, Number, 4, 0, 255, kTextLimit);
// The 0 in the bit's place goes with ReadOnly: the count has a getter but no setter.
constexpr AccessorRow kActive  = ACC_UINT(kWeb, W, ActiveSessions, 0, 2, ReadOnly, 0);
// The number itself has no upper bound; the text limit still bounds the input.
constexpr AccessorRow kIdle    = ACC_NUM(kWeb, W, IdleTimeout, 0x8, 3, Number, 2, 0, kAccessorNoMax, kTextLimit);
// The lower bound of 1 refuses port 0, and 65535 is the highest 16-bit port number.
constexpr AccessorRow kHttp    = ACC_NUM(kWeb, W, HttpPortNumber, 0x10, 3, Number, 4, 1, 65535, kTextLimit);
constexpr AccessorRow kHttps   = ACC_NUM(kWeb, W, HttpsPortNumber, 0x20, 4, Number, 4, 1, 65535, kTextLimit);
// clang-format on
}  // namespace

ROW_PAIR(WebserverEnabled, WebserverEnable, kEnabled)
ROW_PAIR(WebserverGetMaxConnections, WebserverSetMaxConnections, kMax)
ROW_GETTER(WebserverGetActiveConnections, kActive)
ROW_PAIR(WebserverGetIdleTimeout, WebserverSetIdleTimeout, kIdle)
ROW_PAIR(WebserverGetHttpPortNumber, WebserverSetHttpPortNumber, kHttp)
ROW_GETTER(WebserverGetHttpsPortNumber, kHttps)

AccessorStatus WebserverSetHttpsPortNumber(const char* value) {
  QOR_TRACE_DEBUG("HTTPS port about to be set\n");
  // The status is held in rc so that the second trace line follows a failed set too; the outcome
  // is in rc, not in the trace.
  const AccessorStatus rc = AccessorRowSet(kHttps, kAccessorUnit, value);
  QOR_TRACE_DEBUG("HTTPS port set\n");
  return rc;
}

std::span<const AccessorEntry> WebserverAccessorEntries() {
  // Static storage keeps the returned span valid. The null setter of ActiveSessions must be tested
  // for before a call through the table.
  static const AccessorEntry kEntries[] = {
      {"Enabled", WebserverEnabled, WebserverEnable},
      {"MaxSessions", WebserverGetMaxConnections, WebserverSetMaxConnections},
      {"ActiveSessions", WebserverGetActiveConnections, nullptr},
      {"IdleTimeout", WebserverGetIdleTimeout, WebserverSetIdleTimeout},
      {"HttpPortNumber", WebserverGetHttpPortNumber, WebserverSetHttpPortNumber},
      {"HttpsPortNumber", WebserverGetHttpsPortNumber, WebserverSetHttpsPortNumber},
  };
  return kEntries;
}
