// Class OEM_ZELKOR_UserDomain: the forty Active Directory user domains, keyed by UserDomainId.
#include "directory.h"
#include "keyed_provider.h"
#include "oem_classes.h"
#include "provider.h"

namespace {
// Registers a keyed class whose instances are told apart by number. The property table describes
// the class, while kMember gives the shared Keyed operations their key name, range and accessor
// rows. QOR_KEYED_MEMBER binds those operations to kMember, and the bound functions then fill the
// slots of kProviderDef, so the binding has to come first.
constexpr QualifierTableEntry oemUdClassQualifierTable[] = {
    QualDescription("A class to manage User Domain Active Directory configurations"), QualVersion(), QualEnd()};
// These bounds repeat first and last of kMember, which KeyedGetIndex enforces, so change both
// together.
constexpr QualifierTableEntry oemUdClassPropIdQualTable[] = {QualKey(), QualRead(), QualMin("1"), QualMax("40"),
                                                             QualEnd()};
constexpr QualifierTableEntry oemUdClassPropDomainNameQualTable[] = {QualMaxLen("254"), QualEnd()};

constexpr ClassPropertyTableEntry oemUdClassPropertyTable[] = {
    {"UserDomainId", "", STR_TYPE_UINT8, oemUdClassPropIdQualTable},
    {"UserDomainName", "", STR_TYPE_STRING, oemUdClassPropDomainNameQualTable},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_UserDomain";
// With no parseKey set, ParseKey uses KeyedGetIndex: key 40 gives index 40, while 0 or 41 gives
// CIM_INVALID_PARAMETER.
constexpr KeyedMember kMember = {
    .keyName = "UserDomainId",
    .first = 1,
    .last = 40,
    .rangeTrace = "Invalid RoleGroupID specifiedin Object Path: ",
    .table = ProviderPropertyTable<UdAccessorEntries>,
};
}  // namespace

QOR_KEYED_MEMBER(kMember, MeUdGetRoleGroupId, MeUdGetInstance, MeUdGetProperty, MeUdSetProperty, MeUdModifyInstance)

namespace {
constexpr OemClassDef kClassDef = {kClass, oemUdClassQualifierTable, oemUdClassPropertyTable};
constexpr MeProviderDef kProviderDef = {
    kClass, kMember.table, KeyedSlots(MeUdGetInstance, MeUdGetProperty, MeUdSetProperty, MeUdModifyInstance)};
}  // namespace

QOR_CLASS_FUNCTIONS(Ud, Ud, kClassDef, kProviderDef)
