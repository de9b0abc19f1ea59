// OEM_ZELKOR_System: the managed system (identity, power state, network ports); read-only.
#include "base_provider.h"
#include "method_providers.h"
#include "oem_classes.h"
#include "provider.h"
#include "accessors/system.h"

namespace {

// Declares the managed system's properties, all with the same read-only qualifier table. The rows
// form the schema in kClassDef, and the accessor table in kProviderDef stands beside it under the
// same class name. The base operations are kept except for method calls, which go to the system's
// own handler.
constexpr const char* kClass = "OEM_ZELKOR_System";

constexpr QualifierTableEntry oemSystemClassPropQualifierTable[] = {
    QualDescription("A class to manage SYSTEM configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemSystemClassPropReadOnlyQualTable[] = {QualRead(), QualEnd()};
// A short alias for the table, so the rows below fit two to a line. It is a pointer to the same
// entries, not a copy.
constexpr const QualifierTableEntry* kRO = oemSystemClassPropReadOnlyQualTable;

constexpr ClassPropertyTableEntry oemSystemClassPropertyTable[] = {
    {"Description", "", STR_TYPE_STRING, kRO},  {"Reseller", "", STR_TYPE_STRING, kRO},
    {"BiosVersion", "", STR_TYPE_STRING, kRO},  {"PowerStatus", "", STR_TYPE_STRING, kRO},
    {"UnitTag", "", STR_TYPE_STRING, kRO},      {"ShortUnitCode", "", STR_TYPE_STRING, kRO},
    {"HostName", "", STR_TYPE_STRING, kRO},     {"OSName", "", STR_TYPE_STRING, kRO},
    {"NumberOfNics", "0", STR_TYPE_UINT8, kRO}, {"Oem", "0", STR_TYPE_BOOLEAN, kRO},
    {"Eth1Mac", "0", STR_TYPE_BOOLEAN, kRO},    {"iSCSI1", "0", STR_TYPE_BOOLEAN, kRO},
    {"Eth2Mac", "0", STR_TYPE_BOOLEAN, kRO},    {"iSCSI2", "0", STR_TYPE_BOOLEAN, kRO},
    {"Eth3Mac", "0", STR_TYPE_BOOLEAN, kRO},    {"iSCSI3", "0", STR_TYPE_BOOLEAN, kRO},
    {"Eth4Mac", "0", STR_TYPE_BOOLEAN, kRO},    {"iSCSI4", "0", STR_TYPE_BOOLEAN, kRO},
    {"SystemRevision", "", STR_TYPE_UINT8, kRO}, PropEnd(),
};

// The read qualifiers describe properties only. Method calls take this separate slot, so a class
// with read-only properties can still act on a request.
constexpr ProviderRecord kSlots = [] {
  ProviderRecord r = BaseProviderSlots();
  r.InvokeMethod = MeSystemInvokeMethod;
  return r;
}();

constexpr OemClassDef kClassDef = {kClass, oemSystemClassPropQualifierTable, oemSystemClassPropertyTable};
// The accessor table comes from SystemAccessorEntries, apart from the schema rows, so adding a
// property means looking at both.
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<SystemAccessorEntries>, kSlots};

}  // namespace

QOR_CLASS_FUNCTIONS(System, System, kClassDef, kProviderDef)
