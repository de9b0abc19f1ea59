// Remote syslog accessors: one packed group (enable, UDP port, three server names).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "accessor_rows.h"
#include "logging.h"
#include "qorext_records.h"

namespace {
constexpr const char* kAccessorUnit = "remotesyslog";

constexpr AccessorSource kSysLog =
    AccessorGroupSource<&QorIpmi::getQorRemoteSysLogGroup, &QorIpmi::setQorRemoteSysLogGroup, QorRemoteSysLogGroup>();
using G = QorRemoteSysLogGroup;
// clang-format off
constexpr AccessorRow kEnabled = ACC_FLAG(kSysLog, G, Enabled, 0x1);
constexpr AccessorRow kPort    = ACC_UINT(kSysLog, G, PortNumber, 0x2, 2, Number, 65535);
constexpr AccessorRow kServer1 = ACC_TEXT(kSysLog, G, Server1, 0x4, 2, 513, ACCESSOR_INVALID);
constexpr AccessorRow kServer2 = ACC_TEXT(kSysLog, G, Server2, 0x8, 2, 513, ACCESSOR_INVALID);
constexpr AccessorRow kServer3 = ACC_TEXT(kSysLog, G, Server3, 0x10, 2, 513, ACCESSOR_INVALID);
// clang-format on

}  // namespace

ROW_GETTER(RemoteSysLogGetEnable, kEnabled)
ROW_GETTER(RemoteSysLogGetPortNumber, kPort)
ROW_PAIR(RemoteSysLogGetServer1, RemoteSysLogSetServer1, kServer1)
ROW_PAIR(RemoteSysLogGetServer2, RemoteSysLogSetServer2, kServer2)
ROW_PAIR(RemoteSysLogGetServer3, RemoteSysLogSetServer3, kServer3)

// At most one character: "1" stores 1, anything else (the empty text too) 0.
AccessorStatus RemoteSysLogSetEnable(const char* value) {
  if (value == nullptr || strlen(value) > 1) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowSet(kEnabled, kAccessorUnit, strcmp(value, "1") == 0 ? "1" : "0");
}

// At most five characters and a leading decimal value of at most 65535; "%u" then gives the
// number, whose low 16 bits are stored (no lower bound).
AccessorStatus RemoteSysLogSetPortNumber(const char* value) {
  if (value == nullptr || strlen(value) >= 6) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (strtol(value, nullptr, 10) > 65535) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  unsigned port = 0;
  if (sscanf(value, "%u", &port) != 1) return ACCESSOR_FAIL(ACCESSOR_NUMBER);
  char text[8];
  snprintf(text, sizeof text, "%u", port & 0xFFFFu);
  return AccessorRowSet(kPort, kAccessorUnit, text);
}

std::span<const AccessorEntry> RemoteSyslogAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"Enabled", RemoteSysLogGetEnable, RemoteSysLogSetEnable},
      {"Port", RemoteSysLogGetPortNumber, RemoteSysLogSetPortNumber},
      {"Server 1", RemoteSysLogGetServer1, RemoteSysLogSetServer1},
      {"Server 2", RemoteSysLogGetServer2, RemoteSysLogSetServer2},
      {"Server 3", RemoteSysLogGetServer3, RemoteSysLogSetServer3},
  };
  return kEntries;
}
