// OEM_ZELKOR_SensorRedundancy: The power redundancy (one instance). The policy has "Values" but no "ValueMap": the
// validator judges it.
#include "base_provider.h"
#include "oem_classes.h"
#include "power.h"
#include "provider.h"
#include "validators.h"

namespace {

// Declares the power redundancy class, which has an index, a policy and two read-only values. The
// tables describe the properties, and kClassDef carries them as the schema. SensorRedundancySlots
// adapts the base operations by adding a validator and removing the method handler, and
// kProviderDef joins that result to the accessor table.
constexpr const char* kClass = "OEM_ZELKOR_SensorRedundancy";

constexpr QualifierTableEntry oemSensorRedundancyClassPropQualifierTable[] = {
    QualDescription("A class to manage Sensor Redundancy"), QualVersion(), QualEnd()};
// Minimum and maximum are both 1, so the declared range admits a single index.
constexpr QualifierTableEntry oemSensorRedundancyClassPropIndexQualTable[] = {QualKey(), QualRead(), QualMin("1"),
                                                                              QualMax("1"), QualEnd()};
// The list holds five numbers and then four names, so an item's position is not its value: the
// fourth item is 4, and the fifth is 8.
constexpr QualifierTableEntry oemSensorRedundancyClassPropPolicyQualTable[] = {
    QualValues("0,1,2,4,8,NonRedundant,1+1Redundant,2+1Redundant,2+2Redundant"), QualEnd()};
constexpr QualifierTableEntry oemSensorRedundancyClassPropReadonlyQualTable[] = {QualRead(), QualEnd()};

constexpr ClassPropertyTableEntry oemSensorRedundancyClassPropertyTable[] = {
    {"RedundancyIndex", "0", STR_TYPE_UINT32, oemSensorRedundancyClassPropIndexQualTable},
    {"RedundancyPolicy", "0", STR_TYPE_STRING, oemSensorRedundancyClassPropPolicyQualTable},
    {"RedundancyCapabilities", "", STR_TYPE_UINT32, oemSensorRedundancyClassPropReadonlyQualTable},
    {"RedundancyStatus", "", STR_TYPE_UINT32, oemSensorRedundancyClassPropReadonlyQualTable},
    PropEnd(),
};

// Clearing InvokeMethod after the copy drops whatever handler the base supplied, so this class
// offers no method call through its record.
constexpr ProviderRecord SensorRedundancySlots() {
  ProviderRecord r = BaseProviderSlots();
  r.PropertyValidate = MeSensorRedundancyPropertyValidate;
  r.InvokeMethod = nullptr;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemSensorRedundancyClassPropQualifierTable,
                                   oemSensorRedundancyClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<SensorRedundancyAccessorEntries>,
                                        SensorRedundancySlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(SensorRedundancy, SensorRedundancy, kClassDef, kProviderDef)
