// OEM_ZELKOR_SMCLP: the SM-CLP access point (switch, sessions, idle time-out).
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"

namespace {

// Declares the SM-CLP settings in two records, one for the schema and one for the accessor table
// with the unchanged single-instance operations.
constexpr const char* kClass = "OEM_ZELKOR_SMCLP";

constexpr QualifierTableEntry oemSmclpClassPropQualifierTable[] = {
    QualDescription("A class to manage SM-CLP access point configurations"), QualVersion(), QualEnd()};
// Both session rows share this table, so an added limit would apply to MaxSessions and
// ActiveSessions alike.
constexpr QualifierTableEntry oemSmclpClassPropReadOnlyQualTable[] = {QualRead(), QualEnd()};

// IdleTimeout has no qualifier table, so no range is declared beyond its UINT16 type.
constexpr ClassPropertyTableEntry oemSmclpClassPropertyTable[] = {
    {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"MaxSessions", "4", STR_TYPE_UINT8, oemSmclpClassPropReadOnlyQualTable},
    {"ActiveSessions", "0", STR_TYPE_UINT8, oemSmclpClassPropReadOnlyQualTable},
    {"IdleTimeout", "60", STR_TYPE_UINT16, nullptr},
    PropEnd(),
};

constexpr OemClassDef kClassDef = {kClass, oemSmclpClassPropQualifierTable, oemSmclpClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<SmclpAccessorEntries>, BaseSingleInstanceSlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(Smclp, Smclp, kClassDef, kProviderDef)
