// Class OEM_ZELKOR_SSAD: the five standard-schema Active Directory role groups, keyed by
// RoleGroupId. The privilege property is named "RoleGroupPrivilge" here and in the provider table.
#include "directory.h"
#include "keyed_provider.h"
#include "oem_classes.h"
#include "provider.h"

namespace {
// Declares the role group class and builds its operations from one description of the key. kMember
// gives the key name, its bounds and the accessor table. QOR_KEYED_MEMBER takes that description
// with the names of the functions, and KeyedSlots then places four of them in the provider record.
constexpr QualifierTableEntry oemSsadClassQualifierTable[] = {
    QualDescription("A class to manage Standard Schema Active Directory configurations"), QualVersion(), QualEnd()};
// The bounds 1 and 5 appear again as first and last in kMember, so change both places together.
constexpr QualifierTableEntry oemSsadClassPropRoleGroupIdQualTable[] = {QualKey(), QualRead(), QualMin("1"),
                                                                        QualMax("5"), QualEnd()};
constexpr QualifierTableEntry oemSsadClassPropRoleGroupNameQualTable[] = {QualMaxLen("254"), QualEnd()};
constexpr QualifierTableEntry oemSsadClassPropRoleGroupDomainQualTable[] = {QualMaxLen("254"), QualEnd()};

constexpr ClassPropertyTableEntry oemSsadClassPropertyTable[] = {
    {"RoleGroupId", "", STR_TYPE_UINT8, oemSsadClassPropRoleGroupIdQualTable},
    {"RoleGroupName", "", STR_TYPE_STRING, oemSsadClassPropRoleGroupNameQualTable},
    {"RoleGroupDomain", "", STR_TYPE_STRING, oemSsadClassPropRoleGroupDomainQualTable},
    {"RoleGroupPrivilge", "", STR_TYPE_UINT32, nullptr},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_SSAD";
constexpr KeyedMember kMember = {
    .keyName = "RoleGroupId",
    .first = 1,
    .last = 5,
    .rangeTrace = "Invalid RoleGroupID specifiedin Object Path: ",
    .table = ProviderPropertyTable<SsadAccessorEntries>,
};
}  // namespace

// It has to follow kMember, which it uses, and stands outside the unnamed namespace, which is
// closed before it and opened again after it.
QOR_KEYED_MEMBER(kMember, MeSsadGetRoleGroupId, MeSsadGetInstance, MeSsadGetProperty, MeSsadSetProperty,
                 MeSsadModifyInstance)

namespace {
constexpr OemClassDef kClassDef = {kClass, oemSsadClassQualifierTable, oemSsadClassPropertyTable};
// Taking the table from kMember keeps the keyed functions and the provider record on the same
// accessor entries.
constexpr MeProviderDef kProviderDef = {
    kClass, kMember.table, KeyedSlots(MeSsadGetInstance, MeSsadGetProperty, MeSsadSetProperty, MeSsadModifyInstance)};
}  // namespace

QOR_CLASS_FUNCTIONS(Ssad, Ssad, kClassDef, kProviderDef)
