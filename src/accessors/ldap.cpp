// LDAP accessors: one group; the server and the search filter are long texts (u16 lengths), the
// bind password is write only and its record is wiped before release.
#include "accessor_rows.h"
#include "directory.h"
#include "qorext_records.h"

namespace {
// Maps the LDAP settings, held together in one QorLDAPCfg record, to text accessors. Each row
// names a field by offset with its own mask bit, and the generated functions move the text between
// the caller and that field. Two sources reach the same record; they differ only in a flag set for
// the secret one.
constexpr const char* kAccessorUnit = "ldap";

constexpr AccessorSource kLdap = AccessorGroupSource<&QorIpmi::getQorLDAPCfg, &QorIpmi::setQorLDAPCfg, QorLDAPCfg>();
// Same getter, setter and record as kLdap; the true argument asks for the wiping. A row for any
// other secret field must use this source.
constexpr AccessorSource kLdapSecret =
    AccessorGroupSource<&QorIpmi::getQorLDAPCfg, &QorIpmi::setQorLDAPCfg, QorLDAPCfg>(true);
using D = QorLDAPCfg;
// clang-format off
constexpr AccessorRow kEnabled      = ACC_FLAG(kLdap, D, Enabled, 0x1);
// The minimum output is one more than the text limit, for the NUL: 1025 + 1 = 1026 here, and 256 +
// 1 = 257 for the shorter texts below.
constexpr AccessorRow kServer       = ACC_TEXT(kLdap, D, ServerName, 0x2, 1026, 1025, ACCESSOR_INVALID);
constexpr AccessorRow kPort         = {&kLdap, offsetof(D, Port), AccessorKind::Unsigned, 2, 0, 0, 0x4, 4,
                                       AccessorRule::ScanUnsigned, 0, 64, 0};
constexpr AccessorRow kBaseDN       = ACC_TEXT(kLdap, D, BaseDN, 0x8, 257, 256, ACCESSOR_INVALID);
constexpr AccessorRow kUserAttr     = ACC_TEXT(kLdap, D, UserAttribute, 0x10, 257, 256, ACCESSOR_INVALID);
constexpr AccessorRow kGroupAttr    = ACC_TEXT(kLdap, D, GroupAttribute, 0x20, 257, 256, ACCESSOR_INVALID);
constexpr AccessorRow kGroupAttrDN  = ACC_FLAG(kLdap, D, GroupAttrIsDN, 0x40);
constexpr AccessorRow kBindDN       = ACC_TEXT(kLdap, D, BindDN, 0x80, 257, 256, ACCESSOR_INVALID);
// The only row over kLdapSecret. It is given to ROW_SETTER alone, so no function here returns the
// password.
constexpr AccessorRow kBindPassword = ACC_TEXT(kLdapSecret, D, BindPassword, 0x100, 257, 256, ACCESSOR_INVALID);
constexpr AccessorRow kFilter       = ACC_TEXT(kLdap, D, SearchFilter, 0x200, 1026, 1025, ACCESSOR_INVALID);
constexpr AccessorRow kCertValid    = ACC_FLAG(kLdap, D, CertValidationEnabled, 0x400);
// clang-format on
}  // namespace

// LDAPEnabled reads and LDAPEnable writes, the opposite of the similar names for IPv6.
ROW_PAIR(LDAPEnabled, LDAPEnable, kEnabled)
ROW_PAIR(LDAPGetServerName, LDAPSetServerName, kServer)
ROW_PAIR(LDAPGetPort, LDAPSetPort, kPort)
ROW_PAIR(LDAPGetBaseDN, LDAPSetBaseDN, kBaseDN)
ROW_PAIR(LDAPGetUserAttribute, LDAPSetUserAttribute, kUserAttr)
ROW_PAIR(LDAPGetGroupAttribute, LDAPSetGroupAttribute, kGroupAttr)
ROW_PAIR(LDAPGetGroupAttrIsDN, LDAPSetGroupAttrIsDN, kGroupAttrDN)
ROW_PAIR(LDAPGetBindDN, LDAPSetBindDN, kBindDN)
ROW_SETTER(LDAPSetBindPassword, kBindPassword)
ROW_PAIR(LDAPGetFilter, LDAPSetFilter, kFilter)
ROW_PAIR(LDAPGetCertValidationEnabled, LDAPSetCertValidationEnable, kCertValid)

std::span<const AccessorEntry> LDAPAccessorEntries() {
  // BindPassword has a null getter, so code that walks this table must test both pointers before
  // calling them.
  static const AccessorEntry kEntries[] = {
      {"Enabled", LDAPEnabled, LDAPEnable},
      {"ServerName", LDAPGetServerName, LDAPSetServerName},
      {"Port", LDAPGetPort, LDAPSetPort},
      {"BaseDN", LDAPGetBaseDN, LDAPSetBaseDN},
      {"UserAttribute", LDAPGetUserAttribute, LDAPSetUserAttribute},
      {"GroupAttribute", LDAPGetGroupAttribute, LDAPSetGroupAttribute},
      {"GroupAttrIsDN", LDAPGetGroupAttrIsDN, LDAPSetGroupAttrIsDN},
      {"BindDN", LDAPGetBindDN, LDAPSetBindDN},
      {"BindPassword", nullptr, LDAPSetBindPassword},
      {"SearchFilter", LDAPGetFilter, LDAPSetFilter},
      {"CertValidationEnabled", LDAPGetCertValidationEnabled, LDAPSetCertValidationEnable},
  };
  return kEntries;
}
