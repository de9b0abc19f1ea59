// SEL logging options: each access runs one configuration command line on the controller through
// the command pass-through; nothing is cached.
#include <cstdio>
#include <cstring>

#include "accessor.h"
#include "logging.h"

namespace {
constexpr const char* kAccessorUnit = "sellogging";

struct SelLoggingOption {
  const char* read;
  const char* write;  // the value replaces %s
};
constexpr SelLoggingOption kEventFilter = {
    "qorctl getconfig -g cfgLogging -o cfgLoggingSELOEMEventFilterEnable",
    "qorctl config -g cfgLogging -o cfgLoggingSELOEMEventFilterEnable %s"};
constexpr SelLoggingOption kCircular = {"qorctl getconfig -g cfgLogging -o cfgLoggingSELCircularLogging",
                                        "qorctl config -g cfgLogging -o cfgLoggingSELCircularLogging %s"};

// The reply less its last two characters, within the output; a refusal ("ERROR: " or the
// controller's syntax error) is a failure, nothing written.
AccessorStatus Get(const SelLoggingOption& option, char* out, uint16_t size) {
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorCommandGet(kAccessorUnit, option.read, out, size);
}

// Exactly "0" or "1" reaches the command line; a refusal by the interpreter gives 2.
AccessorStatus Set(const SelLoggingOption& option, const char* value) {
  if (!ValidateBooleanValue(value)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  char command[kAccessorCommandRoom] = {};
  snprintf(command, sizeof command, option.write, value);
  return AccessorCommandSet(kAccessorUnit, command);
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
