// SEL logging options: each access runs one configuration command line on the controller through
// the command pass-through; nothing is cached.
#include <cstdio>
#include <cstring>

#include "accessor.h"
#include "accessor_rows.h"
#include "logging.h"
#include "qoripmi.h"

namespace {
constexpr const char* kAccessorUnit = "sellogging";
constexpr size_t kBuffer = 512;

struct SelLoggingOption {
  const char* read;
  const char* write;  // the value replaces %s
};
constexpr SelLoggingOption kEventFilter = {
    "qorctl getconfig -g cfgLogging -o cfgLoggingSELOEMEventFilterEnable",
    "qorctl config -g cfgLogging -o cfgLoggingSELOEMEventFilterEnable %s"};
constexpr SelLoggingOption kCircular = {"qorctl getconfig -g cfgLogging -o cfgLoggingSELCircularLogging",
                                        "qorctl config -g cfgLogging -o cfgLoggingSELCircularLogging %s"};

uint32_t Run(const char* command, char* reply) {
  return QorIpmiCall<&QorIpmi::KcsPtQorProcessCmd>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, command, reply,
                                                   static_cast<uint32_t>(kBuffer));
}

// The reply less its last two characters, within the output; a reply holding "ERROR: " is a
// failure, nothing written.
AccessorStatus Get(const SelLoggingOption& option, char* out, uint16_t size) {
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  char command[kBuffer] = {};
  char reply[kBuffer] = {};
  snprintf(command, sizeof command, "%s", option.read);
  if (Run(command, reply) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  reply[kBuffer - 1] = '\0';
  if (strstr(reply, "ERROR: ") != nullptr) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  const size_t length = strlen(reply);
  reply[length < 2 ? 0 : length - 2] = '\0';
  return AccessorPutText(kAccessorUnit, reply, out, size);
}

// Exactly "0" or "1" reaches the command line; a refusal by the interpreter gives 2.
AccessorStatus Set(const SelLoggingOption& option, const char* value) {
  if (!ValidateBooleanValue(value)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  char command[kBuffer] = {};
  char reply[kBuffer] = {};
  snprintf(command, sizeof command, option.write, value);
  if (Run(command, reply) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  reply[kBuffer - 1] = '\0';
  if (strstr(reply, "ERROR: ") != nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return ACCESSOR_OK;
}

}  // namespace

AccessorStatus LoggingSELOEFEnabled(char* out, uint16_t size) { return Get(kEventFilter, out, size); }
AccessorStatus LoggingSELOEFEnable(const char* value) { return Set(kEventFilter, value); }
AccessorStatus LoggingSELSLEnabled(char* out, uint16_t size) { return Get(kCircular, out, size); }
AccessorStatus LoggingSELSLEnable(const char* value) { return Set(kCircular, value); }

std::span<const AccessorEntry> SelLoggingAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"EventFilter", LoggingSELOEFEnabled, LoggingSELOEFEnable},
      {"CircularLogging", LoggingSELSLEnabled, LoggingSELSLEnable},
  };
  return kEntries;
}
