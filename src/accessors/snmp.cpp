// SNMP agent accessors: enable and the two community names (secrets: the record is wiped and the
// values never traced).
#include "accessor_rows.h"
#include "alert.h"
#include "qorext_records.h"

namespace {
constexpr const char* kAccessorUnit = "snmp";
constexpr AccessorSource kSnmp =
    AccessorGroupSource<&QorIpmi::getQorSnmpGroup, &QorIpmi::setQorSnmpGroup, QorSnmpGroup>(true);
using G = QorSnmpGroup;
// clang-format off
constexpr AccessorRow kEnabled = ACC_FLAG(kSnmp, G, Enabled, 0x1);
constexpr AccessorRow kForGet  = ACC_TEXT(kSnmp, G, CommunityName, 0x2, 33, 33, ACCESSOR_TOO_LONG);
constexpr AccessorRow kForSet  = ACC_TEXT(kSnmp, G, WriteCommunityName, 0x4, 33, 33, ACCESSOR_TOO_LONG);
// clang-format on
}  // namespace

ROW_PAIR(SnmpIsEnabled, SnmpEnable, kEnabled)
ROW_PAIR(SnmpGetCommunityNameForGet, SnmpSetCommunityNameForGet, kForGet)
ROW_PAIR(SnmpGetCommunityNameForSet, SnmpSetCommunityNameForSet, kForSet)

std::span<const AccessorEntry> SnmpAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"Enabled", SnmpIsEnabled, SnmpEnable},
      {"CommunityName", SnmpGetCommunityNameForGet, SnmpSetCommunityNameForGet},
  };
  return kEntries;
}
