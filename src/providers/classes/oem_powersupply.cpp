// OEM_ZELKOR_PowerSupply: power supplies 1 to 8, keyed by PowerSupplyIndex; read-only (no write
// operation at all).
#include "keyed_provider.h"
#include "oem_classes.h"
#include "power.h"
#include "provider.h"

namespace {

// Publishes the state of each power supply and serves it through generated functions that look up
// the index and read an instance or a property. One keyed record supplies the key name, the range
// and the accessor table to all three. The write and method slots are left null, which matches the
// read mark on each property.
constexpr const char* kClass = "OEM_ZELKOR_PowerSupply";

constexpr QualifierTableEntry oemPowerSupplyClassPropQualifierTable[] = {
    QualDescription("A class to manage power supplies"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemPowerSupplyClassPropIndexQualTable[] = {QualKey(), QualRead(), QualEnd()};
constexpr QualifierTableEntry oemPowerSupplyClassPropReadOnlyQualTable[] = {QualRead(), QualEnd()};
// Gives the status words without a value map, so this table ties no code to a word; the property
// itself is declared as text.
constexpr QualifierTableEntry oemPowerSupplyClassSupplyStatusQualTable[] = {
    QualRead(), QualValues("Present,Absent,Failure,Predictive Failure"), QualEnd()};
constexpr QualifierTableEntry oemPowerSupplyClassFwVerQualTable[] = {QualRead(), QualEnd()};

constexpr ClassPropertyTableEntry oemPowerSupplyClassPropertyTable[] = {
    {"PowerSupplyIndex", "0", STR_TYPE_UINT16, oemPowerSupplyClassPropIndexQualTable},
    {"PowerSupplyIpPower", "0", STR_TYPE_UINT16, oemPowerSupplyClassPropReadOnlyQualTable},
    {"PowerSupplyOpPower", "0", STR_TYPE_UINT16, oemPowerSupplyClassPropReadOnlyQualTable},
    {"PowerSupplyStatus", "0", STR_TYPE_STRING, oemPowerSupplyClassSupplyStatusQualTable},
    {"PowerSupplyFwVer", "Unknown", STR_TYPE_STRING, oemPowerSupplyClassFwVerQualTable},
    {"PowerSupplyCurrDraw", "0", STR_TYPE_UINT16, oemPowerSupplyClassPropReadOnlyQualTable},
    {"PowerSupplyType", "0", STR_TYPE_STRING, oemPowerSupplyClassPropReadOnlyQualTable},
    PropEnd(),
};

// The range of 1 to 8 is enforced from this record alone: unlike other indexed classes, the key's
// qualifiers publish no minimum or maximum.
constexpr KeyedMember kMember = {
    .keyName = "PowerSupplyIndex",
    .first = 1,
    .last = 8,
    .rangeTrace = "Invalid PSU Sensor ID specifiedin Object Path: ",
    .table = ProviderPropertyTable<PowerSupplyAccessorEntries>,
};

}  // namespace

// The separate macros are used because the combined one also takes names for set and modify
// functions, which this class does not have.
QOR_KEYED_GET_INDEX(MePowerSupplyGroupId, kMember)
QOR_KEYED_GET_INSTANCE(MePowerSupplyGetInstance, kMember)
QOR_KEYED_GET_PROPERTY(MePowerSupplyGetProperty, kMember)

namespace {
constexpr OemClassDef kClassDef = {kClass, oemPowerSupplyClassPropQualifierTable, oemPowerSupplyClassPropertyTable};
// Takes the accessor table from kMember, so the definition and the keyed functions cannot end up
// with different tables.
constexpr MeProviderDef kProviderDef = {
    kClass, kMember.table, KeyedSlots(MePowerSupplyGetInstance, MePowerSupplyGetProperty, nullptr, nullptr, nullptr)};
}  // namespace

QOR_CLASS_FUNCTIONS(PowerSupply, PowerSupply, kClassDef, kProviderDef)
