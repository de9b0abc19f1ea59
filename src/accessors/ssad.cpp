// Standard-schema Active Directory role groups 1 to 5: name, domain and privilege mask.
#include "accessor_rows.h"
#include "directory.h"
#include "qorext_records.h"

namespace {
// Exposes the role groups as indexed accessors, where the caller passes a group number along with
// the text or buffer. The name, domain and privilege rows share one indexed source, and kGroups is
// handed to each accessor as the bound for the index.
constexpr const char* kAccessorUnit = "ssad";
constexpr uint8_t kGroups = 5;

constexpr AccessorSource kSsad = AccessorIndexedGroupSource<&QorIpmi::getQorSsadCfg, &QorIpmi::setQorSsadCfg, QorSsadCfg>();
using S = QorSsadCfg;
constexpr AccessorRow kName = ACC_TEXT(kSsad, S, RoleGroupName, 0x1, 257, 256, ACCESSOR_INVALID);
constexpr AccessorRow kDomain = ACC_TEXT(kSsad, S, RoleGroupDomain, 0x2, 257, 256, ACCESSOR_INVALID);
// Written out in full because it is a Hex32 value with a signed scan rule. Eleven bytes fit "0x",
// eight hex digits and the terminator.
constexpr AccessorRow kPrivilege = {&kSsad, offsetof(S, RoleGroupPrivilge), AccessorKind::Hex32, 4, 0, 0, 0x4, 11,
                                    AccessorRule::ScanSigned, 0, 11, 0};
}  // namespace

AccessorStatus SsadGetRoleGroupID(uint8_t index, char* out, uint16_t size) {
  // The answer comes from the index itself, so no row or record source is involved.
  return AccessorIndexGet(kAccessorUnit, index, kGroups, out, size);
}
INDEXED_ROW_PAIR(SsadGetRoleGroupName, SsadSetRoleGroupName, kName, kGroups)
INDEXED_ROW_PAIR(SsadGetRoleGroupDomain, SsadSetRoleGroupDomain, kDomain, kGroups)
INDEXED_ROW_SETTER(SsadSetRoleGroupPrivilege, kPrivilege, kGroups)
AccessorStatus SsadGetRoleGroupPrivilege(uint8_t index, char* out, uint16_t size) {
  // Uses the zero-filling read, unlike the name and domain getters, which come from the macro.
  return AccessorRowGetZeroFilled(kPrivilege, kAccessorUnit, out, size, index, kGroups);
}

std::span<const IndexedAccessorEntry> SsadAccessorEntries() {
  static const IndexedAccessorEntry kEntries[] = {
      {"RoleGroupId", SsadGetRoleGroupID, nullptr},
      {"RoleGroupName", SsadGetRoleGroupName, SsadSetRoleGroupName},
      {"RoleGroupDomain", SsadGetRoleGroupDomain, SsadSetRoleGroupDomain},
      {"RoleGroupPrivilge", SsadGetRoleGroupPrivilege, SsadSetRoleGroupPrivilege},
  };
  return kEntries;
}
