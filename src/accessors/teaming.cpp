// NIC teaming accessors: bonding mode, link monitoring, ARP monitoring, LACP rate, delays, primary.
#include <cstdlib>
#include <cstring>

#include "accessor_rows.h"
#include "nic.h"
#include "qorext_records.h"

namespace {
// Translates the bonding settings of the network ports between text and one controller record.
// Each setting is a row with its own mask bit, and most accessors come straight from the macros.
// The two mode getters go through BoundedGet to reject unknown values, and the ARP target getter
// clears the caller's buffer itself.
constexpr const char* kAccessorUnit = "teaming";

constexpr AccessorSource kTeaming =
    AccessorGroupSource<&QorIpmi::getQorNicTeamingGroup, &QorIpmi::setQorNicTeamingGroup, QorNicTeamingGroup>();
using G = QorNicTeamingGroup;
// clang-format off
constexpr AccessorRow kMode        = ACC_UINT(kTeaming, G, TeamingMode, 0x1, 2, Number, 6);
// The maximum of 1 here and 6 for kMode are repeated as literals in the getters, so a new mode has
// to be added in both places.
constexpr AccessorRow kPollMode    = ACC_UINT(kTeaming, G, TeamingPollMode, 0x2, 2, Number, 1);
constexpr AccessorRow kArpInterval = ACC_UINT(kTeaming, G, TeamingArpInterval, 0x4, 9, Number, kAccessorNoMax);
constexpr AccessorRow kArpTarget   = ACC_TEXT(kTeaming, G, TeamingArpTarget, 0x8, 256, 256, ACCESSOR_INVALID);
constexpr AccessorRow kLacpRate    = ACC_UINT(kTeaming, G, TeamingLacpRate, 0x10, 3, Number, kAccessorNoMax);
constexpr AccessorRow kDownDelay   = ACC_UINT(kTeaming, G, TeamingDownDelay, 0x20, 9, Number, kAccessorNoMax);
constexpr AccessorRow kUpDelay     = ACC_UINT(kTeaming, G, TeamingUpDelay, 0x40, 9, Number, kAccessorNoMax);
constexpr AccessorRow kMiiMon      = ACC_UINT(kTeaming, G, TeamingMiiMon, 0x80, 9, Number, kAccessorNoMax);
constexpr AccessorRow kPrimary     = ACC_UINT(kTeaming, G, TeamingPrimary, 0x100, 2, Number, kAccessorNoMax);
// clang-format on

// A mode the controller reports outside its known range gives 15 and writes nothing.
AccessorStatus BoundedGet(const AccessorRow& row, unsigned highest, char* out, uint16_t size) {
  // Twelve bytes fit the ten digits of the largest 32-bit number and a terminator.
  char text[12];
  AccessorStatus rc = AccessorRowGet(row, kAccessorUnit, text, sizeof text);
  if (rc != 0) return rc;
  // The value is judged in the local copy, so a reported mode of 7 against a highest of 6 fails
  // before the caller's buffer is written.
  if (strtoul(text, nullptr, 10) > highest) return ACCESSOR_FAIL(ACCESSOR_OUT_OF_RANGE);
  if (size < row.minOut || out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

}  // namespace

AccessorStatus NicGetTeamingMode(char* out, uint16_t size) {
  // Tested ahead of BoundedGet, whose own buffer test comes after the read, so a bad buffer is
  // refused without asking the controller.
  if (out == nullptr || size < kMode.minOut) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return BoundedGet(kMode, 6, out, size);
}
ROW_SETTER(NicSetTeamingMode, kMode)
AccessorStatus NicGetTeamingPollMode(char* out, uint16_t size) {
  if (out == nullptr || size < kPollMode.minOut) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return BoundedGet(kPollMode, 1, out, size);
}
ROW_SETTER(NicSetTeamingPollMode, kPollMode)
ROW_PAIR(NicGetTeamingArpInterval, NicSetTeamingArpInterval, kArpInterval)
ROW_SETTER(NicSetTeamingArpIpTarget, kArpTarget)
ROW_PAIR(NicGetTeamingLacpRate, NicSetTeamingLacpRate, kLacpRate)
ROW_PAIR(NicGetTeamingDownDelay, NicSetTeamingDownDelay, kDownDelay)
ROW_PAIR(NicGetTeamingUpDelay, NicSetTeamingUpDelay, kUpDelay)
ROW_PAIR(NicGetTeamingMiiMon, NicSetTeamingMiiMon, kMiiMon)
ROW_PAIR(NicGetTeamingPrimary, NicSetTeamingPrimary, kPrimary)

// The whole output is cleared before the stored target is copied.
AccessorStatus NicGetTeamingArpIpTarget(char* out, uint16_t size) {
  if (out == nullptr || size < kArpTarget.minOut) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // One byte more than the 256 the row demands of a caller.
  char text[257];
  AccessorStatus rc = AccessorRowGet(kArpTarget, kAccessorUnit, text, sizeof text);
  if (rc != 0) return rc;
  // Clearing waits until the read has succeeded, so an error leaves the caller's buffer as it was.
  // It also wipes the bytes beyond the new text.
  memset(out, 0, size);
  return AccessorPutText(kAccessorUnit, text, out, size);
}
