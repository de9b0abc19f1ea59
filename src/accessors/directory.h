// Directory-service accessors: Active Directory and its server look-up, LDAP, the LDAP and
// standard-schema AD role groups (instances 1 to 5) and the user domains (instances 1 to 40, not
// checked here).
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

// Declares the directory-service accessors from lists, so that a getter and its setter are named
// once and get matching signatures. Each list takes a macro X and applies it to its entries; the
// QOR_DECLARE_ macros supply the X that turns an entry into prototypes. Settings that exist once
// use plain signatures, while role groups and user domains take an index first. The lists stay
// defined after the header, so an including file can expand them with an X of its own.
#define QOR_AD_ACCESSORS(X)                                                                         \
  X(AdEnabled, AdEnable) X(AdGetQorName, AdSetQorName) X(AdGetTimeout, AdSetTimeout)                \
  X(AdGetQorDomain, AdSetQorDomain) X(AdGetType, AdSetType) X(AdGetDcFilter1, AdSetDcFilter1)       \
  X(AdGetDcFilter2, AdSetDcFilter2) X(AdGetDcFilter3, AdSetDcFilter3)                               \
  X(AdGetGcFilter1, AdSetGcFilter1) X(AdGetGcFilter2, AdSetGcFilter2)                               \
  X(AdGetGcFilter3, AdSetGcFilter3) X(AdCertValidationEnabled, AdCertValidationEnable)              \
  X(AdSSOEnabled, AdSSOEnable) X(AdLookUpEnabled, AdLookUpEnable)                                   \
  X(AdUserDomainLookUpEnabled, AdUserDomainLookUpEnable)                                            \
  X(AdGetLookUpDomainName, AdSetLookUpDomainName) X(AdGlbLookUpEnabled, AdGlbLookUpEnable)          \
  X(AdGetRootDomainName, AdSetRootDomainName)                                                       \
  X(LDAPEnabled, LDAPEnable) X(LDAPGetServerName, LDAPSetServerName) X(LDAPGetPort, LDAPSetPort)    \
  X(LDAPGetBaseDN, LDAPSetBaseDN) X(LDAPGetUserAttribute, LDAPSetUserAttribute)                     \
  X(LDAPGetGroupAttribute, LDAPSetGroupAttribute) X(LDAPGetGroupAttrIsDN, LDAPSetGroupAttrIsDN)     \
  X(LDAPGetBindDN, LDAPSetBindDN) X(LDAPGetFilter, LDAPSetFilter)                                   \
  X(LDAPGetCertValidationEnabled, LDAPSetCertValidationEnable)
// Role groups and user domains exist in several instances, so these entries belong with the
// declaring macro that adds the index.
#define QOR_ROLE_ACCESSORS(X)                                                                       \
  X(LDAPGetRoleGroupDN, LDAPSetRoleGroupDN) X(LDAPGetRoleGroupPrivilege, LDAPSetRoleGroupPrivilege) \
  X(SsadGetRoleGroupName, SsadSetRoleGroupName) X(SsadGetRoleGroupDomain, SsadSetRoleGroupDomain)   \
  X(SsadGetRoleGroupPrivilege, SsadSetRoleGroupPrivilege) X(UdGetDomainName, UdSetDomainName)
// Identifiers of the indexed instances have no setter, hence the one-argument X.
#define QOR_ROLE_READ_ONLY(X) X(LDAPGetRoleGroupID) X(SsadGetRoleGroupID) X(UdGetDomainID)

// Position decides the signature: X(AdEnabled, AdEnable) makes AdEnabled the reader with an output
// and a size, and AdEnable the writer taking a text. Swapped names would swap the prototypes.
#define QOR_DECLARE_AD_PAIR(get, set) \
  AccessorStatus get(char* out, uint16_t size); \
  AccessorStatus set(const char* value);
#define QOR_DECLARE_ROLE_PAIR(get, set) \
  AccessorStatus get(uint8_t index, char* out, uint16_t size); \
  AccessorStatus set(uint8_t index, const char* value);
#define QOR_DECLARE_ROLE_GET(get) AccessorStatus get(uint8_t index, char* out, uint16_t size);
// The expansions must stand before the #undef lines below, which remove the declaring macros.
QOR_AD_ACCESSORS(QOR_DECLARE_AD_PAIR)
QOR_ROLE_ACCESSORS(QOR_DECLARE_ROLE_PAIR)
QOR_ROLE_READ_ONLY(QOR_DECLARE_ROLE_GET)
#undef QOR_DECLARE_AD_PAIR
#undef QOR_DECLARE_ROLE_PAIR
#undef QOR_DECLARE_ROLE_GET

// Write only: no getter, never traced, wiped from the record before release.
AccessorStatus LDAPSetBindPassword(const char* value);

// Provider rows, in each class's row order.
std::span<const AccessorEntry> AdAccessorEntries();
std::span<const AccessorEntry> LDAPAccessorEntries();
// Indexed entries hold functions that take an instance number, so they cannot share a table with
// the plain entries above.
std::span<const IndexedAccessorEntry> LDAPRoleGroupAccessorEntries();
std::span<const IndexedAccessorEntry> SsadAccessorEntries();
std::span<const IndexedAccessorEntry> UdAccessorEntries();
