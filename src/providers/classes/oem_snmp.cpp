// OEM_ZELKOR_SNMP: The SNMP agent.
#include "alert.h"
#include "base_provider.h"
#include "method_providers.h"
#include "oem_classes.h"
#include "provider.h"

namespace {

// Declares the SNMP agent's switch and community name, and adds the agent's own method handler to
// the single-instance operations before they go into kProviderDef.
constexpr const char* kClass = "OEM_ZELKOR_SNMP";

constexpr QualifierTableEntry oemSnmpClassPropQualifierTable[] = {
    QualDescription("A class to manage SNMP configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemSnmpClassPropCommunityNameQualTable[] = {QualMaxLen("31"), QualEnd()};

constexpr ClassPropertyTableEntry oemSnmpClassPropertyTable[] = {
    {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"CommunityName", "lantro", STR_TYPE_STRING, oemSnmpClassPropCommunityNameQualTable},
    PropEnd(),
};

// The replaced slot sends method calls to MeSnmpInvokeMethod, while property access keeps the
// handlers of the base set.
constexpr ProviderRecord SnmpSlots() {
  ProviderRecord r = BaseSingleInstanceSlots();
  r.InvokeMethod = MeSnmpInvokeMethod;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemSnmpClassPropQualifierTable, oemSnmpClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<SnmpAccessorEntries>, SnmpSlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(Snmp, Snmp, kClassDef, kProviderDef)
