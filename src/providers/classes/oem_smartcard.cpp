// Class OEM_ZELKOR_SmartCard: smart-card logon. The "Values" items after the first begin with a
// space, as the controller's own tables have them.
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"

namespace {
constexpr QualifierTableEntry oemSmartCardClassQualifierTable[] = {
    QualDescription("A class to manage Active Directory configurations"),
    QualVersion(),
    QualEnd()};
constexpr QualifierTableEntry oemSmartCardClassPropSCLQualTable[] = {
    QualValueMap("0,1,2"), QualValues("SCL Disabled, SCL Enabled, SCL Enabled with qorctl"), QualEnd()};

constexpr ClassPropertyTableEntry oemSmartCardClassPropertyTable[] = {
    {"SCLEnabled", "0", STR_TYPE_UINT8, oemSmartCardClassPropSCLQualTable},
    {"CRLEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_SmartCard";
constexpr OemClassDef kClassDef = {kClass, oemSmartCardClassQualifierTable, oemSmartCardClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<SmartCardAccessorEntries>,
                                        BaseSingleInstanceSlots()};
}  // namespace

QOR_CLASS_FUNCTIONS(SmartCard, SmartCard, kClassDef, kProviderDef)
