// OEM_ZELKOR_Alert: the four e-mail alert destinations, keyed by AlertID.
#include "alert.h"
#include "keyed_provider.h"
#include "oem_classes.h"
#include "provider.h"

namespace {

constexpr const char* kClass = "OEM_ZELKOR_Alert";

constexpr QualifierTableEntry oemAlertClassQualifierTable[] = {
    QualDescription("A class to manage Email Alert configurations"), QualVersion(), QualEnd()};
// The limits 1 and 4 repeat first and last of kMember; change both places together, or the
// described range and the one used for the object path drift apart.
constexpr QualifierTableEntry oemAlertClassPropAlertIdQualTable[] = {QualKey(), QualRead(), QualMin("1"),
                                                                     QualMax("4"), QualEnd()};
constexpr QualifierTableEntry oemAlertClassPropEmailQualTable[] = {QualMaxLen("64"), QualEnd()};
constexpr QualifierTableEntry oemAlertClassPropMessageQualTable[] = {QualMaxLen("32"), QualEnd()};

// The "0" of AlertID lies outside 1 to 4, so it names none of the four destinations.
constexpr ClassPropertyTableEntry oemAlertClassPropertyTable[] = {
    {"AlertID", "0", STR_TYPE_UINT32, oemAlertClassPropAlertIdQualTable},
    {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"EmailAddress", "", STR_TYPE_STRING, oemAlertClassPropEmailQualTable},
    {"CustomMessage", "", STR_TYPE_STRING, oemAlertClassPropMessageQualTable},
    PropEnd(),
};

// The record carries no table; the member's operations use the accessors' rows.
constexpr KeyedMember kMember = {
    .keyName = "AlertID",
    .first = 1,
    .last = 4,
    .rangeTrace = "Invalid AlertID specifiedin Object Path: ",
    .table = ProviderPropertyTable<AlertAccessorEntries>,
};

}  // namespace

// Placed after kMember, which it uses, and before kProviderDef, which takes four of these names;
// this is why the unnamed namespace is closed here and opened again. MeAlertGetAlertId goes into
// no slot.
QOR_KEYED_MEMBER(kMember, MeAlertGetAlertId, MeAlertGetInstance, MeAlertGetProperty, MeAlertSetProperty,
                 MeAlertModifyInstance)

namespace {
constexpr OemClassDef kClassDef = {kClass, oemAlertClassQualifierTable, oemAlertClassPropertyTable};
// The four keyed functions fill the slots, in the order get instance, get property, set property,
// modify instance.
constexpr MeProviderDef kProviderDef = {
    kClass, nullptr, KeyedSlots(MeAlertGetInstance, MeAlertGetProperty, MeAlertSetProperty, MeAlertModifyInstance)};
}  // namespace

// The first Alert forms the Oem function names and the second the Me names.
QOR_CLASS_FUNCTIONS(Alert, Alert, kClassDef, kProviderDef)
