// OEM_ZELKOR_Sensor: One sensor, keyed by its index.
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "sensor/sensor_provider.h"

namespace {

// Declares the sensor class: identity, status, reading and threshold properties for one sensor.
// The schema goes through kClassDef as in the other classes, but kProviderDef has no accessor
// table. Reading an instance or a property goes to the sensor functions set in SensorSlots, and
// the remaining operations come from the base provider.
constexpr const char* kClass = "OEM_ZELKOR_Sensor";

constexpr QualifierTableEntry oemSensorClassPropQualifierTable[] = {QualDescription("A class to manage sensors"),
                                                                    QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemSensorClassPropIndexQualTable[] = {QualKey(), QualRead(), QualEnd()};
constexpr QualifierTableEntry oemSensorClassPropReadOnlyQualTable[] = {QualRead(), QualEnd()};
// The two lists pair by position: 0 is Threshold and 1 is Discrete. The space after the comma is
// part of the second text, so a split on commas alone leaves it in front of the word.
constexpr QualifierTableEntry oemSensorClassPropFormatQualTable[] = {QualRead(), QualValueMap("0,1"),
                                                                     QualValues("Threshold, Discrete"), QualEnd()};

// Reading and the four thresholds are strings, which lets them hold "Unknown" as well as a number.
constexpr ClassPropertyTableEntry oemSensorClassPropertyTable[] = {
    {"Index", "0", STR_TYPE_UINT32, oemSensorClassPropIndexQualTable},
    {"Name", "Unknown", STR_TYPE_STRING, oemSensorClassPropReadOnlyQualTable},
    {"Status", "0", STR_TYPE_UINT8, oemSensorClassPropReadOnlyQualTable},
    {"Type", "0", STR_TYPE_UINT8, oemSensorClassPropReadOnlyQualTable},
    {"Format", "0", STR_TYPE_UINT8, oemSensorClassPropFormatQualTable},
    {"StatusText", "Unknown", STR_TYPE_STRING, oemSensorClassPropReadOnlyQualTable},
    {"TypeText", "Unknown", STR_TYPE_STRING, oemSensorClassPropReadOnlyQualTable},
    {"Reading", "Unknown", STR_TYPE_STRING, oemSensorClassPropReadOnlyQualTable},
    {"WarningThresholdMin", "Unknown", STR_TYPE_STRING, oemSensorClassPropReadOnlyQualTable},
    {"WarningThresholdMax", "Unknown", STR_TYPE_STRING, oemSensorClassPropReadOnlyQualTable},
    {"FailThresholdMin", "Unknown", STR_TYPE_STRING, oemSensorClassPropReadOnlyQualTable},
    {"FailThresholdMax", "Unknown", STR_TYPE_STRING, oemSensorClassPropReadOnlyQualTable},
    {"State", "Unknown", STR_TYPE_STRING, oemSensorClassPropReadOnlyQualTable},
    {"StateValue", "0", STR_TYPE_UINT32, nullptr},
    PropEnd(),
};

// The base set is copied first and two slots are replaced afterwards; in the other order the copy
// would overwrite them.
constexpr ProviderRecord SensorSlots() {
  ProviderRecord r = BaseProviderSlots();
  r.GetInstance = MeSensorGetInstance;
  r.GetProperty = MeSensorGetProperty;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemSensorClassPropQualifierTable, oemSensorClassPropertyTable};
// The null table goes with the two replaced slots. An operation still taken from the base finds no
// accessor table in this record.
constexpr MeProviderDef kProviderDef = {kClass, nullptr, SensorSlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(Sensor, Sensor, kClassDef, kProviderDef)
