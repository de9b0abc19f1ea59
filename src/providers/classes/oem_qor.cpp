// OEM_ZELKOR_QOR: the controller itself (identity, firmware, clock, TFTP update, time zone).
#include "base_provider.h"
#include "method_providers.h"
#include "oem_classes.h"
#include "provider.h"
#include "qor.h"

namespace {

// Publishes the controller's identity, versions, clock settings and update server, and connects
// them to a mix of shared and special functions. Instance reads and property writes use the
// general functions, while property reads and method calls have versions of their own. The general
// functions serve this class through the accessor table in its provider definition.
constexpr const char* kClass = "OEM_ZELKOR_QOR";

constexpr QualifierTableEntry oemQorClassPropQualifierTable[] = {
    QualDescription("A class to manage Qorenta Controllers"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemQorClassPropQorNameQualTable[] = {QualRead(), QualMaxLen("15"), QualEnd()};
constexpr QualifierTableEntry oemQorClassPropDescQualTable[] = {QualRead(), QualMaxLen("255"), QualEnd()};
constexpr QualifierTableEntry oemQorClassPropProductInfoQualTable[] = {QualRead(), QualMaxLen("63"), QualEnd()};
constexpr QualifierTableEntry oemQorClassPropReadOnlyQualTable[] = {QualRead(), QualEnd()};
constexpr QualifierTableEntry oemQorClassPropFirmwareVersionQualTable[] = {QualRead(), QualMaxLen("16"), QualEnd()};
constexpr QualifierTableEntry oemQorClassPropBuildVersionQualTable[] = {QualRead(), QualMaxLen("16"), QualEnd()};
// The code is not the number in the product name: 5 reads as CORVEX 4, 6 as CORVEX 5 and 7 as
// CORVEX M/C. Codes and names pair by position, so both lists must keep their order.
constexpr QualifierTableEntry oemQorClassPropQorTypeQualTable[] = {
    QualRead(), QualValueMap("5,6,7"), QualValues("CORVEX 4,CORVEX 5,CORVEX M/C"), QualEnd()};
// Taken as minutes, the range runs from 12 hours behind (12 x 60 = 720) to 13 hours ahead (13 x 60
// = 780). The negative half is why the row uses a signed type.
constexpr QualifierTableEntry oemQorClassPropTimezoneOffsetQualTable[] = {QualMin("-720"), QualMax("780"), QualEnd()};
// Allows at most one hour, again in minutes, and has no negative side, so an unsigned eight-bit
// type is enough.
constexpr QualifierTableEntry oemQorClassPropDaylightOffsetQualTable[] = {QualMin("0"), QualMax("60"), QualEnd()};

constexpr ClassPropertyTableEntry oemQorClassPropertyTable[] = {
    {"Name", "CORVEX 5", STR_TYPE_STRING, oemQorClassPropQorNameQualTable},
    {"Description", "", STR_TYPE_STRING, oemQorClassPropDescQualTable},
    {"ProductInfo", "", STR_TYPE_STRING, oemQorClassPropProductInfoQualTable},
    {"HardwareVersion", "", STR_TYPE_STRING, oemQorClassPropReadOnlyQualTable},
    {"FirmwareVersion", "", STR_TYPE_STRING, oemQorClassPropFirmwareVersionQualTable},
    {"BuildVersion", "", STR_TYPE_STRING, oemQorClassPropBuildVersionQualTable},
    {"FirmwareUpdated", "", STR_TYPE_STRING, oemQorClassPropReadOnlyQualTable},
    {"QorTime", "", STR_TYPE_STRING, oemQorClassPropReadOnlyQualTable},
    {"QorType", "5", STR_TYPE_UINT32, oemQorClassPropQorTypeQualTable},
    {"TftpEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"TftpIpAddress", "", STR_TYPE_IPADDRESS, nullptr},
    {"TftpPath", "", STR_TYPE_STRING, nullptr},
    {"TimezoneOffset", "0", STR_TYPE_INT32, oemQorClassPropTimezoneOffsetQualTable},
    {"DaylightOffset", "0", STR_TYPE_UINT8, oemQorClassPropDaylightOffsetQualTable},
    {"AsrEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    PropEnd(),
};

// The lambda is called on the spot, which lets the record be filled step by step and still be a
// compile-time constant. It starts empty, so creation, deletion, whole-instance changes and a
// property validator are not installed.
constexpr ProviderRecord kSlots = [] {
  ProviderRecord r{};
  r.GetInstance = MeGetInstance;
  r.GetProperty = MeQorGetProperty;
  r.SetProperty = MeSetProperty;
  r.InvokeMethod = MeQorInvokeMethod;
  return r;
}();

constexpr OemClassDef kClassDef = {kClass, oemQorClassPropQualifierTable, oemQorClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<QorAccessorEntries>, kSlots};

}  // namespace

QOR_CLASS_FUNCTIONS(Qor, Qor, kClassDef, kProviderDef)
