// Telnet service accessors: one group; the port conversion keeps 16 bits, no errno test.
#include "accessor_rows.h"
#include "qorext_records.h"
#include "services.h"

namespace {
// Exposes the telnet settings as text getters and setters. A row ties one field of the
// configuration record to its mask, smallest output and number rule; the row macros turn rows into
// functions, and the table at the end lists those functions under property names. The shared row
// code does the reading, parsing and writing.
constexpr const char* kAccessorUnit = "telnet";
// AccessorRowSet refuses a text whose length reaches this limit, so 63 characters still pass.
constexpr uint16_t kTextLimit = 64;

constexpr AccessorSource kTelnet =
    AccessorGroupSource<&QorIpmi::getQorTelnetCfg, &QorIpmi::setQorTelnetCfg, QorTelnetCfg>();
using T = QorTelnetCfg;
// clang-format off
constexpr AccessorRow kEnabled   = ACC_FLAG(kTelnet, T, Enabled, 0x1);
constexpr AccessorRow kMax       = ACC_NUM(kTelnet, T, MaxSessions, 0x2, 2, Number, 1, 0, kAccessorNoMax, kTextLimit);
// Read only: AccessorRowSet refuses such a row, so it gets a getter alone and a null setter in the
// table.
constexpr AccessorRow kActive    = ACC_UINT(kTelnet, T, ActiveSessions, 0, 2, ReadOnly, 0);
constexpr AccessorRow kIdle      = ACC_NUM(kTelnet, T, IdleTimeout, 0x8, 3, Number, 4, 0, kAccessorNoMax, kTextLimit);
constexpr AccessorRow kPort      = ACC_NUM(kTelnet, T, PortNumber, 0x10, 3, Number, 2, 0, kAccessorNoMax, kTextLimit);
constexpr AccessorRow kBackspace = ACC_FLAG(kTelnet, T, _7fBackspaceEnabled, 0x20);
// clang-format on
}  // namespace

ROW_PAIR(TelnetEnabled, TelnetEnable, kEnabled)
ROW_PAIR(TelnetGetMaxConnections, TelnetSetMaxConnections, kMax)
ROW_GETTER(TelnetGetActiveConnections, kActive)
ROW_PAIR(TelnetGetIdleTimeout, TelnetSetIdleTimeout, kIdle)
ROW_PAIR(TelnetGetPortNumber, TelnetSetPortNumber, kPort)
ROW_PAIR(Telnet7fBackspaceEnabled, Telnet7fBackspaceEnable, kBackspace)

std::span<const AccessorEntry> TelnetAccessorEntries() {
  // Static storage, because the returned span points into this array after the function has ended.
  static const AccessorEntry kEntries[] = {
      {"Enabled", TelnetEnabled, TelnetEnable},
      {"MaxSessions", TelnetGetMaxConnections, TelnetSetMaxConnections},
      {"ActiveSessions", TelnetGetActiveConnections, nullptr},
      {"IdleTimeout", TelnetGetIdleTimeout, TelnetSetIdleTimeout},
      {"PortNumber", TelnetGetPortNumber, TelnetSetPortNumber},
      {"7fBackspaceEnabled", Telnet7fBackspaceEnabled, Telnet7fBackspaceEnable},
  };
  return kEntries;
}
