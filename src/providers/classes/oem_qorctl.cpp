// OEM_ZELKOR_Qorctl: the command access point (switch, sessions, idle time-out).
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"

namespace {

// Publishes the command access point with its switch, session counts and time-out. The slots come
// from the base record for classes with a single instance, with the common validator put in place,
// and the accessor table supplies the properties.
constexpr const char* kClass = "OEM_ZELKOR_Qorctl";

constexpr QualifierTableEntry oemQorctlClassPropQualifierTable[] = {
    QualDescription("A class to manage QORCTL access point configurations"), QualVersion(), QualEnd()};
// The read mark makes this limit a report and not a setting; its ceiling of 4 is also the row's
// default.
constexpr QualifierTableEntry oemQorctlClassPropMaxSessionQualTable[] = {QualRead(), QualMin("0"), QualMax("4"), QualEnd()};
constexpr QualifierTableEntry oemQorctlClassPropActiveSessionQualTable[] = {QualRead(), QualMin("0"), QualMax("4"),
                                                                            QualEnd()};
// The default of 300 lies inside the range; 0 is below the minimum, so it cannot be used to mean
// no time-out.
constexpr QualifierTableEntry oemQorctlClassPropTimeoutQualTable[] = {QualMin("10"), QualMax("1920"), QualEnd()};

constexpr ClassPropertyTableEntry oemQorctlClassPropertyTable[] = {
    {"Enabled", "", STR_TYPE_BOOLEAN, nullptr},
    {"MaxSessions", "4", STR_TYPE_UINT32, oemQorctlClassPropMaxSessionQualTable},
    {"ActiveSessions", "0", STR_TYPE_UINT32, oemQorctlClassPropActiveSessionQualTable},
    {"IdleTimeout", "300", STR_TYPE_UINT32, oemQorctlClassPropTimeoutQualTable},
    PropEnd(),
};

constexpr ProviderRecord kSlots = [] {
  ProviderRecord r = BaseSingleInstanceSlots();
  // Set after the base record is copied, so that it replaces whatever validator the base may
  // bring.
  r.PropertyValidate = MeCommonPropertyValidate;
  return r;
}();

constexpr OemClassDef kClassDef = {kClass, oemQorctlClassPropQualifierTable, oemQorctlClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<QorctlAccessorEntries>, kSlots};

}  // namespace

QOR_CLASS_FUNCTIONS(Qorctl, Qorctl, kClassDef, kProviderDef)
