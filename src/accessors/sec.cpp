// Client address range filter and login-failure blocking accessors: one fixed group.
#include <cstring>

#include "accessor_rows.h"
#include "qorext_records.h"
#include "services.h"
#include "strlib.h"

namespace {
// Reads and writes the client address filter and the login-failure blocking settings as text, all
// of them held in one controller record. Each setting is a constexpr row tying a field of
// QorOobSecurity and a bit of its own to the shared source kOob, and the row macros turn most rows
// straight into accessors. The two address setters go through SetAddress, which checks the text
// before AccessorRowSet gets it. SecAccessorEntries lists the accessors by property name.
constexpr const char* kAccessorUnit = "sec";
constexpr uint16_t kTextLimit = 32;

constexpr AccessorSource kOob =
    AccessorGroupSource<&QorIpmi::getQorOobSecurity, &QorIpmi::setQorOobSecurity, QorOobSecurity>();
using O = QorOobSecurity;
// Minimum outputs: one more than the samples "192.168.0.1", "255.255.255.255", "0", "0" and "5".
// clang-format off
constexpr AccessorRow kRangeOn  = ACC_FLAG(kOob, O, RangeEnabled, 0x1);
constexpr AccessorRow kAddress  = {&kOob, offsetof(O, RangeAddress), AccessorKind::Address4, 4, 0, 0, 0x2, 12, AccessorRule::Address, 0, 0, 0};
constexpr AccessorRow kMask     = {&kOob, offsetof(O, RangeMask), AccessorKind::Address4, 4, 0, 0, 0x4, 16, AccessorRule::Address, 0, 0, 0};
constexpr AccessorRow kBlockOn  = ACC_FLAG(kOob, O, BlockingEnabled, 0x8);
constexpr AccessorRow kCount    = ACC_NUM(kOob, O, FailureCount, 0x10, 2, Number, 1, 0, kAccessorNoMax, kTextLimit);
constexpr AccessorRow kWindow   = ACC_NUM(kOob, O, FailureWindow, 0x20, 2, Number, 4, 0, kAccessorNoMax, kTextLimit);
constexpr AccessorRow kPenalty  = ACC_NUM(kOob, O, PenaltyTime, 0x40, 2, Number, 4, 0, kAccessorNoMax, kTextLimit);
// clang-format on

// Shorter than 32 characters and a dotted address (a refusal there is not logged), then four numbers
// of at most 255.
AccessorStatus SetAddress(const AccessorRow& row, const char* value) {
  // The null test comes first because strlen must not be given a null pointer. A text of 31
  // characters goes on to the address test, one of 32 is refused.
  if (value == nullptr || strlen(value) >= kTextLimit) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!StrIsIpAddress(value)) return ACCESSOR_INVALID;
  return AccessorRowSet(row, kAccessorUnit, value);
}
}  // namespace

// The address and mask rows below take only a getter from the macros, since their setters need the
// extra checks in SetAddress.
ROW_PAIR(SecEnforcedClientIpEnabled, SecEnforcedClientIpEnable, kRangeOn)
ROW_GETTER(SecGetEnforcedClientIp, kAddress)
ROW_GETTER(SecGetEnforcedClientIpMask, kMask)
ROW_PAIR(SecGetEnforcedIpBlockEnabled, SecSetEnforcedIpBlockEnable, kBlockOn)
ROW_PAIR(SecGetEnforcedIpBlockFailcount, SecSetEnforcedIpBlockFailcount, kCount)
ROW_PAIR(SecGetEnforcedIpBlockFailWindow, SecSetEnforcedIpBlockFailWindow, kWindow)
ROW_PAIR(SecGetEnforcedIpBlockPenaltyTime, SecSetEnforcedIpBlockPenaltyTime, kPenalty)

AccessorStatus SecSetEnforcedClientIp(const char* value) { return SetAddress(kAddress, value); }
AccessorStatus SecSetEnforcedClientIpMask(const char* value) { return SetAddress(kMask, value); }

std::span<const AccessorEntry> SecAccessorEntries() {
  // The table is static because the returned span only points at it and must stay valid after the
  // return.
  static const AccessorEntry kEntries[] = {
      {"IpRangeEnabled", SecEnforcedClientIpEnabled, SecEnforcedClientIpEnable},
      {"IpRangeAddress", SecGetEnforcedClientIp, SecSetEnforcedClientIp},
      {"IpRangeMask", SecGetEnforcedClientIpMask, SecSetEnforcedClientIpMask},
      {"IpBlockEnabled", SecGetEnforcedIpBlockEnabled, SecSetEnforcedIpBlockEnable},
      {"IpBlockFailCount", SecGetEnforcedIpBlockFailcount, SecSetEnforcedIpBlockFailcount},
      {"IpBlockFailWindow", SecGetEnforcedIpBlockFailWindow, SecSetEnforcedIpBlockFailWindow},
      {"IpBlockPenaltyTime", SecGetEnforcedIpBlockPenaltyTime, SecSetEnforcedIpBlockPenaltyTime},
  };
  return kEntries;
}
