// OEM_ZELKOR_Watchdog: the watchdog's recovery action and countdowns; read-only.
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "accessors/system.h"

namespace {

// Publishes three watchdog properties, each qualified as read-only, and wires them to the base
// provider over the WatchdogAccessorEntries table. A read of the whole instance goes through
// MeGetInstance, which calls the GetProperty slot row by row.
constexpr const char* kClass = "OEM_ZELKOR_Watchdog";

constexpr QualifierTableEntry oemWatchdogClassPropQualifierTable[] = {
    QualDescription("A class to manage watchdog configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemWatchdogClassPropReadOnlyQualTable[] = {QualRead(), QualEnd()};

constexpr ClassPropertyTableEntry oemWatchdogClassPropertyTable[] = {
    {"RecoveryAction", "No Action", STR_TYPE_STRING, oemWatchdogClassPropReadOnlyQualTable},
    {"InitialCountdown", "0", STR_TYPE_UINT16, oemWatchdogClassPropReadOnlyQualTable},
    {"PresentCountdown", "0", STR_TYPE_UINT16, oemWatchdogClassPropReadOnlyQualTable},
    PropEnd(),
};

// SetProperty and ModifyInstance stay installed from the base set; MeSetProperty answers
// CIM_NOT_SUPPORTED for a row without a setter. Enumeration stays too, but its stubs refuse.
constexpr ProviderRecord kSlots = [] {
  ProviderRecord r = BaseProviderSlots();
  r.CreateInstance = nullptr;
  r.DeleteInstance = nullptr;
  return r;
}();

constexpr OemClassDef kClassDef = {kClass, oemWatchdogClassPropQualifierTable, oemWatchdogClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<WatchdogAccessorEntries>, kSlots};

}  // namespace

QOR_CLASS_FUNCTIONS(Watchdog, Watchdog, kClassDef, kProviderDef)
