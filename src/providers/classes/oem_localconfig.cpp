// OEM_ZELKOR_LocalConfig: the two local-configuration lock-outs.
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"

namespace {

constexpr const char* kClass = "OEM_ZELKOR_LocalConfig";

constexpr QualifierTableEntry oemLocalConfigClassPropQualifierTable[] = {
    QualDescription("A class to manage Local configurations"), QualVersion(), QualEnd()};

// Both values are negative switches: "0" leaves local configuration available, and a true value
// locks it out.
constexpr ClassPropertyTableEntry oemLocalConfigClassPropertyTable[] = {
    {"tqb_conf_Disable", "0", STR_TYPE_BOOLEAN, nullptr},
    {"local_cfg_disable", "0", STR_TYPE_BOOLEAN, nullptr},
    PropEnd(),
};

constexpr OemClassDef kClassDef = {kClass, oemLocalConfigClassPropQualifierTable, oemLocalConfigClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<LocalConfigAccessorEntries>,
                                        BaseSingleInstanceSlots()};

}  // namespace

// The two names differ here, while the other classes pass the same one twice. They become part of
// function names, so changing either breaks its callers.
QOR_CLASS_FUNCTIONS(LocalConfigurity, LocalConfig, kClassDef, kProviderDef)
