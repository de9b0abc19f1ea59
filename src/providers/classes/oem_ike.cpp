// OEM_ZELKOR_Ike: the four IKE settings, keyed by IKeyExchangeId.
#include "keyed_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"

namespace {
constexpr QualifierTableEntry oemIkeClassQualifierTable[] = {
    QualDescription("A class to manage Ike configurations"), QualVersion(), QualEnd()};
// The range 1 to 4 is written twice, here as text for the class and in kMember as numbers for the
// provider. Adding a fifth setting means changing both, or the two sides would disagree on which
// ids exist.
constexpr QualifierTableEntry oemIkeClassPropIdQualTable[] = {
    QualKey(), QualRead(), QualMin("1"), QualMax("4"), QualEnd()};
constexpr QualifierTableEntry oemIkeClassPropPolicyNameQualTable[] = {QualMaxLen("20"), QualEnd()};
constexpr QualifierTableEntry oemIkeClassPropRemoteAddressQualTable[] = {QualMaxLen("40"), QualEnd()};
constexpr QualifierTableEntry oemIkeClassPropRemotePrefixQualTable[] = {QualMaxLen("1"), QualEnd()};
constexpr QualifierTableEntry oemIkeClassPropLifetimeQualTable[] = {
    QualMin("1"), QualMax("65535"), QualEnd()};
// There is an upper bound only, because the rows that use it are unsigned: PFSmode and
// Authentication take 0, 1 or 2.
constexpr QualifierTableEntry oemIkeClassPropInt1QualTable[] = {QualMax("2"), QualEnd()};
// Shared by DHgroup, Encryption and Hash, which take 0 or 1. Raising the limit for one of them
// raises it for the other two, so give that row its own table instead.
constexpr QualifierTableEntry oemIkeClassPropInt2QualTable[] = {QualMax("1"), QualEnd()};

constexpr ClassPropertyTableEntry oemIkeClassPropertyTable[] = {
    {"IKeyExchangeId", "", STR_TYPE_UINT8, oemIkeClassPropIdQualTable},
    {"FilterPolicyName", "", STR_TYPE_STRING, oemIkeClassPropPolicyNameQualTable},
    {"RemoteAddress", "", STR_TYPE_STRING, oemIkeClassPropRemoteAddressQualTable},
    {"RemotePrefix", "", STR_TYPE_STRING, oemIkeClassPropRemotePrefixQualTable},
    {"SAlifetime", "", STR_TYPE_UINT16, oemIkeClassPropLifetimeQualTable},
    {"PFSmode", "", STR_TYPE_UINT8, oemIkeClassPropInt1QualTable},
    {"DHgroup", "", STR_TYPE_UINT8, oemIkeClassPropInt2QualTable},
    {"Authentication", "", STR_TYPE_UINT8, oemIkeClassPropInt1QualTable},
    {"Encryption", "", STR_TYPE_UINT8, oemIkeClassPropInt2QualTable},
    {"Hash", "", STR_TYPE_UINT8, oemIkeClassPropInt2QualTable},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_Ike";
// Fields that are not named, such as setRule, keep the defaults of KeyedMember. The CSR data class
// sets that rule itself, so failed writes need not be reported alike in both.
constexpr KeyedMember kMember = {
    .keyName = "IKeyExchangeId",
    .first = 1,
    .last = 4,
    .rangeTrace = "Invalid InstanceID specifiedin Object Path: ",
    .table = ProviderPropertyTable<IkeAccessorEntries>,
};

}  // namespace

// The names go by position: id reader, read instance, read property, write property, modify
// instance. The last four are used again in kProviderDef below, so this line has to come first.
QOR_KEYED_MEMBER(kMember, MeIkeGetInstanceId, MeIkeGetInstance, MeIkeGetProperty, MeIkeSetProperty,
                 MeIkeModifyInstance)

namespace {
constexpr OemClassDef kClassDef = {kClass, oemIkeClassQualifierTable, oemIkeClassPropertyTable};
constexpr MeProviderDef kProviderDef = {
    kClass, kMember.table, KeyedSlots(MeIkeGetInstance, MeIkeGetProperty, MeIkeSetProperty, MeIkeModifyInstance)};
}  // namespace

QOR_CLASS_FUNCTIONS(Ike, Ike, kClassDef, kProviderDef)
