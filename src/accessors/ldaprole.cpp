// LDAP role groups 1 to 5: the group DN (a long text) and the privilege mask.
#include "accessor_rows.h"
#include "directory.h"
#include "qorext_records.h"

namespace {
constexpr const char* kAccessorUnit = "ldaprole";
constexpr uint8_t kGroups = 5;

constexpr AccessorSource kRole =
    AccessorIndexedGroupSource<&QorIpmi::getQorLDAPRoleGroupCfg, &QorIpmi::setQorLDAPRoleGroupCfg, QorLDAPRoleGroupCfg>();
using R = QorLDAPRoleGroupCfg;
// No minimum of its own: the DN must fit the output (providers pass 1024 bytes, a DN needs 1026).
constexpr AccessorRow kDN = ACC_TEXT(kRole, R, LDAPRoleGroupDN, 0x1, 0, 1026, ACCESSOR_INVALID);
constexpr AccessorRow kPrivilege = {&kRole, offsetof(R, LDAPRoleGroupPrivilege), AccessorKind::Hex32, 4, 0, 0, 0x2, 11,
                                    AccessorRule::ScanSigned, 0, 11, 0};
}  // namespace

AccessorStatus LDAPGetRoleGroupID(uint8_t index, char* out, uint16_t size) {
  return AccessorIndexGet(kAccessorUnit, index, kGroups, out, size);
}
INDEXED_ROW_PAIR(LDAPGetRoleGroupDN, LDAPSetRoleGroupDN, kDN, kGroups)
INDEXED_ROW_SETTER(LDAPSetRoleGroupPrivilege, kPrivilege, kGroups)
AccessorStatus LDAPGetRoleGroupPrivilege(uint8_t index, char* out, uint16_t size) {
  return AccessorRowGetZeroFilled(kPrivilege, kAccessorUnit, out, size, index, kGroups);
}

std::span<const IndexedAccessorEntry> LDAPRoleGroupAccessorEntries() {
  static const IndexedAccessorEntry kEntries[] = {
      {"LDAPRoleGroupId", LDAPGetRoleGroupID, nullptr},
      {"LDAPRoleGroupDN", LDAPGetRoleGroupDN, LDAPSetRoleGroupDN},
      {"LDAPRoleGroupPrivilege", LDAPGetRoleGroupPrivilege, LDAPSetRoleGroupPrivilege},
  };
  return kEntries;
}
