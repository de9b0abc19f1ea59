// SM-CLP accessors: the service has no record; each accessor only checks its arguments and, when
// they pass, returns 0 without writing or sending anything.
#include <cstring>

#include "accessor_rows.h"
#include "services.h"

namespace {
// Answers for a service that keeps no data, so callers get argument checking and a status but no
// value. A getter that returns ACCESSOR_OK has left the buffer as it was, so its content must not
// be read as a result.
constexpr const char* kAccessorUnit = "smclp";
constexpr size_t kTextLimit = 64;

// The minimum is a digit count plus the terminator: 2 allows one digit, 3 allows two.
AccessorStatus CheckOutput(const char* out, uint16_t size, uint16_t minimum) {
  return out == nullptr || size < minimum ? ACCESSOR_FAIL(ACCESSOR_INVALID) : ACCESSOR_OK;
}
// Tests length, not content: 63 characters pass, 64 fail, and "abc" or an empty string is
// accepted.
AccessorStatus CheckNumber(const char* value) {
  return value == nullptr || strlen(value) >= kTextLimit ? ACCESSOR_FAIL(ACCESSOR_INVALID) : ACCESSOR_OK;
}
}  // namespace

AccessorStatus SmclpEnabled(char* out, uint16_t size) { return CheckOutput(out, size, 2); }
AccessorStatus SmclpEnable(const char* value) {
  return ValidateBooleanValue(value) ? ACCESSOR_OK : ACCESSOR_FAIL(ACCESSOR_INVALID);
}
AccessorStatus SmclpGetMaxConnections(char* out, uint16_t size) { return CheckOutput(out, size, 2); }
AccessorStatus SmclpSetMaxConnections(const char* value) { return CheckNumber(value); }
AccessorStatus SmclpGetActiveConnections(char* out, uint16_t size) { return CheckOutput(out, size, 2); }
AccessorStatus SmclpGetIdleTimeout(char* out, uint16_t size) { return CheckOutput(out, size, 3); }
AccessorStatus SmclpSetIdleTimeout(const char* value) { return CheckNumber(value); }

// The entries sit in a static array because the returned span only points at them.
std::span<const AccessorEntry> SmclpAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"Enabled", SmclpEnabled, SmclpEnable},
      {"MaxSessions", SmclpGetMaxConnections, SmclpSetMaxConnections},
      {"ActiveSessions", SmclpGetActiveConnections, nullptr},
      {"IdleTimeout", SmclpGetIdleTimeout, SmclpSetIdleTimeout},
  };
  return kEntries;
}
