// Class OEM_ZELKOR_LDAP_ROLE: the five LDAP role groups, keyed by LDAPRoleGroupId.
#include "directory.h"
#include "keyed_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "validators.h"

namespace {
constexpr QualifierTableEntry oemLDAPRoleClassQualifierTable[] = {
    QualDescription("A class to manage Open LDAP Role Group configurations"), QualVersion(), QualEnd()};
// The bounds 1 and 5 are repeated as numbers in kMember, and both places have to change if the
// number of role groups does.
constexpr QualifierTableEntry oemLDAPRoleClassPropRoleGroupIdQualTable[] = {QualKey(), QualRead(), QualMin("1"),
                                                                            QualMax("5"), QualEnd()};
constexpr QualifierTableEntry oemLDAPRoleClassPropRoleGroupDNQualTable[] = {QualMaxLen("1024"), QualEnd()};
// 511 is 2 to the power of 9, less 1, so every combination of the nine lowest bits is within range
// and 512 is the first value outside it.
constexpr QualifierTableEntry oemLDAPRoleClassPropRoleGroupPriviledgeQualTable[] = {QualMin("0"), QualMax("511"),
                                                                                    QualEnd()};

constexpr ClassPropertyTableEntry oemLDAPRoleClassPropertyTable[] = {
    {"LDAPRoleGroupId", "", STR_TYPE_UINT8, oemLDAPRoleClassPropRoleGroupIdQualTable},
    {"LDAPRoleGroupDN", "", STR_TYPE_STRING, oemLDAPRoleClassPropRoleGroupDNQualTable},
    {"LDAPRoleGroupPrivilege", "", STR_TYPE_UINT32, oemLDAPRoleClassPropRoleGroupPriviledgeQualTable},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_LDAP_ROLE";
// The keyed members for IKE, IPsec and CSR data leave pathArea and longValues at their defaults.
// This class has a string of up to 1024 characters, the role group DN, where the longest string
// limit in the IKE and IPsec classes is 40.
constexpr KeyedMember kMember = {
    .keyName = "LDAPRoleGroupId",
    .first = 1,
    .last = 5,
    .rangeTrace = "Invalid LDAP RoleGroupID specifiedin Object Path: ",
    .table = ProviderPropertyTable<LDAPRoleGroupAccessorEntries>,
    .pathArea = 1024,
    .longValues = true,
};
}  // namespace

QOR_KEYED_MEMBER(kMember, MeLDAPGetRoleGroupId, MeLDAPRoleGroupGetInstance, MeLDAPRoleGroupGetProperty,
                 MeLDAPRoleGroupSetProperty, MeLDAPRoleGroupModifyInstance)

namespace {
constexpr OemClassDef kClassDef = {kClass, oemLDAPRoleClassQualifierTable, oemLDAPRoleClassPropertyTable};
// KeyedSlots returns a complete record, so the validator is assigned after the call. The lambda
// runs at compile time because kProviderDef is constexpr and copies the result.
constexpr ProviderRecord kSlots = [] {
  ProviderRecord r = KeyedSlots(MeLDAPRoleGroupGetInstance, MeLDAPRoleGroupGetProperty, MeLDAPRoleGroupSetProperty,
                                MeLDAPRoleGroupModifyInstance);
  r.PropertyValidate = MeLdapRolePropValidate;
  return r;
}();
// The table comes from kMember, which keeps the provider on the same accessor rows as the keyed
// functions.
constexpr MeProviderDef kProviderDef = {kClass, kMember.table, kSlots};
}  // namespace

QOR_CLASS_FUNCTIONS(LDAPRole, LDAPRole, kClassDef, kProviderDef)
