// OEM_ZELKOR_CSRData: the controller's two certificate signing request data sets, numbered by
// "cfgQorSecCsrIndex" (1 or 2). The class marks that property read-only and gives it no "Key".
#include "base_provider.h"
#include "cert/cert_provider.h"
#include "keyed_provider.h"
#include "oem_classes.h"
#include "passthrough.h"
#include "provider.h"
#include "validators.h"

namespace {

constexpr const char* kClass = "OEM_ZELKOR_CSRData";

// Accessor status 2 reaches the client as 4, other failures as they are.
constexpr KeyedMember kMember = {
    .keyName = "cfgQorSecCsrIndex",
    .first = 1,
    .last = 2,
    .rangeTrace = nullptr,
    .table = ProviderPropertyTable<CsrDataAccessorEntries>,
    .setRule = KeyedSetRule::InvalidIsFour,
    .getTrace = "objectPath=",
};

constexpr QualifierTableEntry oemCsrDataClassQualifierTable[] = {
    QualDescription("A class to manage CSR certificates"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemCsrDataClassPropReadOnlyQualTable[] = {QualRead(), QualMaxLen("32"), QualEnd()};
// These limits match the ones of OEM_ZELKOR_CSR but are separate tables, so a change to the
// permitted key sizes or lengths has to be made in both classes.
constexpr QualifierTableEntry oemCsrDataClassPropKeySizeQualTable[] = {QualValueMap("1024,2048"), QualEnd()};
constexpr QualifierTableEntry oemCsrDataClassPropCertStringsQualTable[] = {QualMaxLen("254"), QualEnd()};
constexpr QualifierTableEntry oemCsrDataClassPropCountryCodeQualTable[] = {QualMaxLen("2"), QualEnd()};

// The index row starts as "0", which lies outside the range 1 to 2 in kMember, so the default
// names neither data set. The index is typed as a string here, while kMember holds its bounds as
// numbers.
constexpr ClassPropertyTableEntry oemCsrDataClassPropertyTable[] = {
    {"cfgQorSecCsrIndex", "0", STR_TYPE_STRING, oemCsrDataClassPropReadOnlyQualTable},
    {"cfgQorSecCsrKeySize", "1024", STR_TYPE_UINT16, oemCsrDataClassPropKeySizeQualTable},
    {"cfgQorSecCsrCommonName", "", STR_TYPE_STRING, oemCsrDataClassPropCertStringsQualTable},
    {"cfgQorSecCsrOrgName", "", STR_TYPE_STRING, oemCsrDataClassPropCertStringsQualTable},
    {"cfgQorSecCsrOrgUnit", "", STR_TYPE_STRING, oemCsrDataClassPropCertStringsQualTable},
    {"cfgQorSecCsrLocality", "", STR_TYPE_STRING, oemCsrDataClassPropCertStringsQualTable},
    {"cfgQorSecCsrStateName", "", STR_TYPE_STRING, oemCsrDataClassPropCertStringsQualTable},
    {"cfgQorSecCsrCountryCode", "", STR_TYPE_STRING, oemCsrDataClassPropCountryCodeQualTable},
    {"cfgQorSecCsrEmail", "", STR_TYPE_STRING, oemCsrDataClassPropCertStringsQualTable},
    PropEnd(),
};

}  // namespace

// These three lines need kMember from above and have to come before Slots(), which takes the
// property read and write by name. They sit between two unnamed namespaces so that the functions
// get external linkage.
QOR_KEYED_GET_INDEX(MeCsrDataGetId, kMember)
QOR_KEYED_GET_PROPERTY(MeCSRDataGetProperty, kMember)
QOR_KEYED_SET_PROPERTY(MeCSRDataSetProperty, kMember)

namespace {

// The base GetInstance and ModifyInstance reach this member's own read and write through the record.
constexpr ProviderRecord Slots() {
  // The arguments go by position: read instance, read property, write property, modify instance,
  // then the method call. Swapping the base functions with this member's own would break the path
  // from whole-instance requests to the indexed data set.
  ProviderRecord r = KeyedSlots(MeGetInstance, MeCSRDataGetProperty, MeCSRDataSetProperty, MeModifyInstance,
                                MeCsrDataInvokeMethod);
  // KeyedSlots is given no validator, so it is put in afterwards, on the finished record.
  r.PropertyValidate = MeCsrDataPropertyValidate;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemCsrDataClassQualifierTable, oemCsrDataClassPropertyTable};
// Takes the table from kMember so that the provider and the keyed read and write work on the same
// accessor rows.
constexpr MeProviderDef kProviderDef = {kClass, kMember.table, Slots()};

}  // namespace

QOR_CLASS_FUNCTIONS(CsrData, CsrData, kClassDef, kProviderDef)
