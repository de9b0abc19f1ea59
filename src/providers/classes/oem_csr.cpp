// OEM_ZELKOR_CSR: the subject of the controller's certificate signing request, and its methods.
#include "base_provider.h"
#include "cert/cert_provider.h"
#include "cert.h"
#include "oem_classes.h"
#include "provider.h"
#include "validators.h"

namespace {

constexpr const char* kClass = "OEM_ZELKOR_CSR";

constexpr QualifierTableEntry oemCsrClassQualifierTable[] = {
    QualDescription("A class to manage CSR certificates"), QualVersion(), QualEnd()};
// The default "1024" in the KeySize row below has to stay one of these two listed values. A new
// key size needs an entry here before a client can be told of it.
constexpr QualifierTableEntry oemCsrClassPropKeySizeQualTable[] = {QualValueMap("1024,2048"), QualEnd()};
constexpr QualifierTableEntry oemCsrClassPropCertStringsQualTable[] = {QualMaxLen("254"), QualEnd()};
constexpr QualifierTableEntry oemCsrClassPropCountryCodeQualTable[] = {QualMaxLen("2"), QualEnd()};

// PropEnd() marks the end of the rows, and no row count is passed along with the table, so new
// rows go above it.
constexpr ClassPropertyTableEntry oemCsrClassPropertyTable[] = {
    {"KeySize", "1024", STR_TYPE_UINT16, oemCsrClassPropKeySizeQualTable},
    {"CommonName", "", STR_TYPE_STRING, oemCsrClassPropCertStringsQualTable},
    {"OrgName", "", STR_TYPE_STRING, oemCsrClassPropCertStringsQualTable},
    {"OrgUnit", "", STR_TYPE_STRING, oemCsrClassPropCertStringsQualTable},
    {"Locality", "", STR_TYPE_STRING, oemCsrClassPropCertStringsQualTable},
    {"StateName", "", STR_TYPE_STRING, oemCsrClassPropCertStringsQualTable},
    {"CountryCode", "", STR_TYPE_STRING, oemCsrClassPropCountryCodeQualTable},
    {"Email", "", STR_TYPE_STRING, oemCsrClassPropCertStringsQualTable},
    PropEnd(),
};

// Starts from an empty record instead of a base set, so a slot that is not named here stays empty.
// Instance creation and deletion are among those left out.
constexpr ProviderRecord Slots() {
  ProviderRecord r{};
  r.PropertyValidate = MeCsrPropertyValidate;
  r.GetInstance = MeGetInstance;
  r.ModifyInstance = MeModifyInstance;
  r.GetProperty = MeGetProperty;
  r.SetProperty = MeSetProperty;
  r.InvokeMethod = MeCsrInvokeMethod;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemCsrClassQualifierTable, oemCsrClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<CsrAccessorEntries>, Slots()};

}  // namespace

// Stands outside the unnamed namespace because functions defined inside it would have internal
// linkage and could not be reached from other source files.
QOR_CLASS_FUNCTIONS(Csr, Csr, kClassDef, kProviderDef)
