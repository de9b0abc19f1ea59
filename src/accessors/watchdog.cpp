// Watchdog accessors: the recovery action and the two countdowns (100 ms units, shown in seconds).
#include <cstring>
#include <string>

#include "accessor_rows.h"
#include "ipmi_system.h"
#include "system.h"

namespace {
constexpr const char* kAccessorUnit = "watchdog";
constexpr uint16_t kMinOut = 65;

// Checks the buffer before the controller is asked, so a bad call costs no exchange. The record
// counts as filled only when 0 comes back, so the getters return at once on any other status.
AccessorStatus ReadTimer(char* out, uint16_t size, WatchdogTimerRecord* record) {
  if (out == nullptr || size < kMinOut) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorReadInto<&QorIpmi::getWatchdogTimer>(kAccessorUnit, record);
}

AccessorStatus PutSeconds(const uint8_t countdown[2], char* out, uint16_t size) {
  // The low byte comes first: bytes 0x84 0x03 make 900 tenths, shown as "90". The division drops
  // the remainder, so 905 also shows "90" and 9 shows "0".
  const unsigned tenths = countdown[0] | countdown[1] << 8;
  return AccessorPutText(kAccessorUnit, std::to_string(tenths / 10).c_str(), out, size);
}

}  // namespace

AccessorStatus WatchdogGetRecoveryAction(char* out, uint16_t size) {
  WatchdogTimerRecord record;
  if (AccessorStatus rc = ReadTimer(out, size, &record)) return rc;
  static const char* const kActions[] = {"None", "Reboot", "Power Off", "Power Cycle"};
  // Keeps the index inside kActions, whose last entry is 3. This path writes nothing to out, so
  // the buffer keeps what the caller had in it.
  if (record.timerActions >= 4) {
    ACCESSOR_FAIL(ACCESSOR_OUT_OF_RANGE);
    return ACCESSOR_OK;  // an unknown action is not a failure: nothing is shown
  }
  return AccessorPutText(kAccessorUnit, kActions[record.timerActions], out, size);
}

AccessorStatus WatchdogGetInitialCountdown(char* out, uint16_t size) {
  WatchdogTimerRecord record;
  if (AccessorStatus rc = ReadTimer(out, size, &record)) return rc;
  return PutSeconds(record.initialCountdown, out, size);
}

AccessorStatus WatchdogGetPresentCountdown(char* out, uint16_t size) {
  WatchdogTimerRecord record;
  if (AccessorStatus rc = ReadTimer(out, size, &record)) return rc;
  return PutSeconds(record.presentCountdown, out, size);
}

std::span<const AccessorEntry> WatchdogAccessorEntries() {
  // Static, because the returned span only points at the rows. The null setters make all three
  // read-only.
  static const AccessorEntry kEntries[] = {
      {"RecoveryAction", WatchdogGetRecoveryAction, nullptr},
      {"InitialCountdown", WatchdogGetInitialCountdown, nullptr},
      {"PresentCountdown", WatchdogGetPresentCountdown, nullptr},
  };
  return kEntries;
}
