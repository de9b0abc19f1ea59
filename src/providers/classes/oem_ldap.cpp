// Class OEM_ZELKOR_LDAP: the generic LDAP settings.
#include "base_provider.h"
#include "directory.h"
#include "oem_classes.h"
#include "provider.h"

namespace {
constexpr QualifierTableEntry oemLDAPClassQualifierTable[] = {
    QualDescription("A class to manage Open LDAP configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemLDAPClassPropServerQualTable[] = {QualMaxLen("1024"), QualEnd()};
// The default port 636 is the usual one for LDAP over TLS. The lower bound excludes 0, and the
// upper one is the limit of the 16-bit type.
constexpr QualifierTableEntry oemLDAPClassPropPortQualTable[] = {QualMin("1"), QualMax("65535"), QualEnd()};
// The limit equals that of the attribute table below, but the tables are separate, so the length
// for BaseDN and BindDN can change without touching the two attribute names.
constexpr QualifierTableEntry oemLDAPClassPropDNQualTable[] = {QualMaxLen("254"), QualEnd()};
constexpr QualifierTableEntry oemLDAPClassPropAttributeQualTable[] = {QualMaxLen("254"), QualEnd()};
// BindPassword has its own table because of the write qualifier, which no other row here carries.
// Do not merge it with the other 254-character tables, or that mark is lost or spreads to them.
constexpr QualifierTableEntry oemLDAPClassPropPasswordQualTable[] = {
    QualWrite(), QualMaxLen("254"), QualEnd()};
constexpr QualifierTableEntry oemLDAPClassPropDomainSearchFilterQualTable[] = {QualMaxLen("1024"), QualEnd()};

// GroupAttrIsDN and CertValidationEnabled start as "1", unlike Enabled, so certificate validation
// is on by default.
constexpr ClassPropertyTableEntry oemLDAPClassPropertyTable[] = {
    {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"ServerName", "", STR_TYPE_STRING, oemLDAPClassPropServerQualTable},
    {"Port", "636", STR_TYPE_UINT16, oemLDAPClassPropPortQualTable},
    {"BaseDN", "", STR_TYPE_STRING, oemLDAPClassPropDNQualTable},
    {"UserAttribute", "", STR_TYPE_STRING, oemLDAPClassPropAttributeQualTable},
    {"GroupAttribute", "", STR_TYPE_STRING, oemLDAPClassPropAttributeQualTable},
    {"GroupAttrIsDN", "1", STR_TYPE_BOOLEAN, nullptr},
    {"BindDN", "", STR_TYPE_STRING, oemLDAPClassPropDNQualTable},
    {"BindPassword", "", STR_TYPE_STRING, oemLDAPClassPropPasswordQualTable},
    {"SearchFilter", "", STR_TYPE_STRING, oemLDAPClassPropDomainSearchFilterQualTable},
    {"CertValidationEnabled", "1", STR_TYPE_BOOLEAN, nullptr},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_LDAP";
constexpr OemClassDef kClassDef = {kClass, oemLDAPClassQualifierTable, oemLDAPClassPropertyTable};
// Nothing is added to the base slots, so this class brings no property validator of its own.
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<LDAPAccessorEntries>,
                                        BaseSingleInstanceSlots()};
}  // namespace

QOR_CLASS_FUNCTIONS(LDAP, LDAP, kClassDef, kProviderDef)
