// OEM_ZELKOR_SOL: serial over LAN.
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"
#include "method_providers.h"

namespace {
// Declares the serial over LAN settings as constant tables and adds a method handler of their own.
// Allowed values are kept in qualifier tables, which the property rows point to. Property access
// uses the single-instance operations with the accessor table, while method calls go to the
// handler set in SolSlots.
constexpr QualifierTableEntry oemSolClassPropQualifierTable[] = {
    QualDescription("A class to manage SOL configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemSolClassPropBaudRateQualTable[] = {
    QualValueMap("9600,19200,57600,115200"), QualEnd()};
// Numbers and names pair by position: 2 is User, 3 is Operator and 4 is Admin. Insert or remove
// items in both lists together.
constexpr QualifierTableEntry oemSolClassPropPrivLimitQualTable[] = {
    QualValueMap("2,3,4"), QualValues("User,Operator,Admin"), QualEnd()};
// The range is that of a UINT8 without zero, and the default of 10 lies inside it.
constexpr QualifierTableEntry oemSolClassPropAccumInterQualTable[] = {
    QualMin("1"), QualMax("255"), QualEnd()};
constexpr QualifierTableEntry oemSolClassPropSendThreshQualTable[] = {
    QualMin("1"), QualMax("255"), QualEnd()};

constexpr ClassPropertyTableEntry oemSolClassPropertyTable[] = {
    {"Enabled", "1", STR_TYPE_BOOLEAN, nullptr},
    {"BaudRate", "115200", STR_TYPE_STRING, oemSolClassPropBaudRateQualTable},
    {"ChannelPrivLimit", "2", STR_TYPE_UINT8, oemSolClassPropPrivLimitQualTable},
    {"AccumulateInterval", "10", STR_TYPE_UINT8, oemSolClassPropAccumInterQualTable},
    {"SendThreshold", "100", STR_TYPE_UINT8, oemSolClassPropSendThreshQualTable},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_SOL";
constexpr ProviderRecord SolSlots() {
  ProviderRecord r = BaseSingleInstanceSlots();
  r.InvokeMethod = MeSolInvokeMethod;
  return r;
}
constexpr OemClassDef kClassDef = {kClass, oemSolClassPropQualifierTable, oemSolClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<SolAccessorEntries>, SolSlots()};
}  // namespace

QOR_CLASS_FUNCTIONS(Sol, Sol, kClassDef, kProviderDef)
