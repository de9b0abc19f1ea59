// Class OEM_ZELKOR_ActiveDirectory: the Active Directory settings and the directory-server look-up.
#include "base_provider.h"
#include "directory.h"
#include "oem_classes.h"
#include "provider.h"

namespace {
// This table and those below are static constants, so the pointers to them in the property rows
// and in kClassDef stay valid for the whole run.
constexpr QualifierTableEntry oemAdClassQualifierTable[] = {
    QualDescription("A class to manage Active Directory configurations"),
    QualVersion(),
    QualEnd()};
constexpr QualifierTableEntry oemAdClassPropQorNameQualTable[] = {QualMaxLen("254"), QualEnd()};
// The 120 given for Timeout in the property table lies inside this range; keep it there when
// changing either.
constexpr QualifierTableEntry oemAdClassPropTimeoutQualTable[] = {QualMin("15"), QualMax("300"), QualEnd()};
constexpr QualifierTableEntry oemAdClassPropQorDomainQualTable[] = {QualMaxLen("254"), QualEnd()};
constexpr QualifierTableEntry oemAdClassPropTypeQualTable[] = {QualMin("1"), QualMax("2"), QualEnd()};
constexpr QualifierTableEntry oemAdClassPropDomainControllerQualTable[] = {QualMaxLen("254"), QualEnd()};
constexpr QualifierTableEntry oemAdClassPropGlobalCatalogQualTable[] = {QualMaxLen("254"), QualEnd()};

// Each row gives the name, a value written as text even for numbers and booleans, the type, and
// the property's qualifiers or nullptr for none. The three DomainController rows share one
// qualifier table and the three GlobalCatalog rows another, so a new length limit reaches all
// three at once.
constexpr ClassPropertyTableEntry oemAdClassPropertyTable[] = {
    {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"QorName", "", STR_TYPE_STRING, oemAdClassPropQorNameQualTable},
    {"Timeout", "120", STR_TYPE_UINT32, oemAdClassPropTimeoutQualTable},
    {"QorDomain", "", STR_TYPE_STRING, oemAdClassPropQorDomainQualTable},
    {"Type", "1", STR_TYPE_UINT32, oemAdClassPropTypeQualTable},
    {"DomainController1", "", STR_TYPE_STRING, oemAdClassPropDomainControllerQualTable},
    {"GlobalCatalog1", "", STR_TYPE_STRING, oemAdClassPropGlobalCatalogQualTable},
    {"DomainController2", "", STR_TYPE_STRING, oemAdClassPropDomainControllerQualTable},
    {"GlobalCatalog2", "", STR_TYPE_STRING, oemAdClassPropGlobalCatalogQualTable},
    {"DomainController3", "", STR_TYPE_STRING, oemAdClassPropDomainControllerQualTable},
    {"GlobalCatalog3", "", STR_TYPE_STRING, oemAdClassPropGlobalCatalogQualTable},
    {"CertValidEnabled", "1", STR_TYPE_BOOLEAN, nullptr},
    {"SSOEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"ADDSrvLookUpEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"ADDSrvLookUpUserDomain", "0", STR_TYPE_BOOLEAN, nullptr},
    {"ADDSrvLookUpDomainName", "", STR_TYPE_STRING, nullptr},
    {"GSrvLookUpEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"GSrvRootDomainName", "", STR_TYPE_STRING, nullptr},
    PropEnd()};

// Used by both definitions below, so class and provider carry the same name. The ActiveDirectory
// row of ManagedSystemTable spells it separately and must agree.
constexpr const char* kClass = "OEM_ZELKOR_ActiveDirectory";
constexpr OemClassDef kClassDef = {kClass, oemAdClassQualifierTable, oemAdClassPropertyTable};
// The property table is given as a function, not as a finished table. The single-instance slots
// are taken unchanged.
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<AdAccessorEntries>, BaseSingleInstanceSlots()};
}  // namespace

// Stands outside the unnamed namespace because ManagedSystemTable, in another source file, refers
// to OemAdInit, OemAdUninit, MeAdInit and MeAdUninit.
QOR_CLASS_FUNCTIONS(Ad, Ad, kClassDef, kProviderDef)
