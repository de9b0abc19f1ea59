// OEM_ZELKOR_BMC: the baseboard management controller (identity, sessions, LAN switch).
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "accessors/system.h"

namespace {

// The BMC row of ManagedSystemTable builds the same name from its own text, so a rename has to be
// made in both places.
constexpr const char* kClass = "OEM_ZELKOR_BMC";

constexpr QualifierTableEntry oemBmcClassQualifierTable[] = {
    QualDescription("A class to manage Baseboard Management controllers"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemBmcClassPropNameQualTable[] = {QualRead(), QualEnd()};
constexpr QualifierTableEntry oemBmcClassPropIpmiVersionQualTable[] = {QualRead(), QualEnd()};
// The only numeric range in this class; the "4" in the MaxSessions row is its upper end.
constexpr QualifierTableEntry oemBmcClassPropMaxSessionsQualTable[] = {QualMin("1"), QualMax("4"), QualEnd()};
constexpr QualifierTableEntry oemBmcClassPropActiveSessionsQualTable[] = {QualRead(), QualEnd()};
constexpr QualifierTableEntry oemBmcClassPropFirmwareVersionQualTable[] = {QualRead(), QualEnd()};

// Four of the six properties carry the read qualifier. MaxSessions has a range instead, and
// LanEnabled has no qualifiers at all.
constexpr ClassPropertyTableEntry oemBmcClassPropertyTable[] = {
    {"Name", "", STR_TYPE_STRING, oemBmcClassPropNameQualTable},
    {"IpmiVersion", "", STR_TYPE_STRING, oemBmcClassPropIpmiVersionQualTable},
    {"MaxSessions", "4", STR_TYPE_UINT32, oemBmcClassPropMaxSessionsQualTable},
    {"NumActiveSessions", "", STR_TYPE_UINT32, oemBmcClassPropActiveSessionsQualTable},
    {"FirmwareVersion", "", STR_TYPE_STRING, oemBmcClassPropFirmwareVersionQualTable},
    {"LanEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    PropEnd(),
};

// Starts from a copy of the base slots and clears three of them, so this class offers no create,
// delete or method call while its other slots stay as the base sets them. The lambda runs at
// compile time, which lets kProviderDef be constexpr too.
constexpr ProviderRecord kSlots = [] {
  ProviderRecord r = BaseProviderSlots();
  r.CreateInstance = nullptr;
  r.DeleteInstance = nullptr;
  r.InvokeMethod = nullptr;
  return r;
}();

constexpr OemClassDef kClassDef = {kClass, oemBmcClassQualifierTable, oemBmcClassPropertyTable};
// Copies kSlots, so the slots must be complete before this line.
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<BmcAccessorEntries>, kSlots};

}  // namespace

QOR_CLASS_FUNCTIONS(Bmc, Bmc, kClassDef, kProviderDef)
