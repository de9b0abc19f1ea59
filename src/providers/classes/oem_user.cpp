// Class OEM_ZELKOR_User: the 16 local user slots, keyed by UserID.
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "user/user_provider.h"
#include "validators.h"

namespace {
// Declares the local user class, whose operations are written for users instead of being taken
// from a base set. The qualifier tables limit the key, the names and the privileges, and the rows
// carry them into kClassDef. kSlots names a user function for validation, for instances and for
// properties, and only method calls go to the general handler.
constexpr QualifierTableEntry oemUserClassPropQualifierTable[] = {
    QualDescription("A class to manage user accounts"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemUserClassPropUserIdQualTable[] = {
    QualKey(), QualRead(), QualMin("1"), QualMax("16"), QualEnd()};
constexpr QualifierTableEntry oemUserClassPropUserNameQualTable[] = {QualMaxLen("16"), QualEnd()};
constexpr QualifierTableEntry oemUserClassPropPasswordQualTable[] = {
    QualWrite(), QualMaxLen("20"), QualEnd()};
// Values pair by position, not by number: 15 is the fourth entry, so it means None. That is also
// the default of both LanPrivilege and SerialPrivilege.
constexpr QualifierTableEntry oemUserClassPropIpmiPrivQualTable[] = {
    QualValueMap("2,3,4,15"), QualValues("User,Operator,Admin,None"), QualEnd()};

constexpr ClassPropertyTableEntry oemUserClassPropertyTable[] = {
    {"UserID", "2", STR_TYPE_UINT8, oemUserClassPropUserIdQualTable},
    {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"UserName", "", STR_TYPE_STRING, oemUserClassPropUserNameQualTable},
    {"Password", "", STR_TYPE_STRING, oemUserClassPropPasswordQualTable},
    {"QorPrivilege", "0", STR_TYPE_UINT32, nullptr},
    {"LanPrivilege", "15", STR_TYPE_UINT8, oemUserClassPropIpmiPrivQualTable},
    {"SerialPrivilege", "15", STR_TYPE_UINT8, oemUserClassPropIpmiPrivQualTable},
    {"SOLEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_User";
// The record starts empty, so an operation left out of this list would be null. The lambda runs at
// once to give a constant.
constexpr ProviderRecord kSlots = [] {
  ProviderRecord r{};
  r.PropertyValidate = MeUserPropertyValidate;
  r.GetInstance = MeUserGetInstance;
  r.CreateInstance = MeUserCreateInstance;
  r.DeleteInstance = MeUserDeleteInstance;
  r.ModifyInstance = MeUserModifyInstance;
  r.EnumerateInstances = MeUserEnumerateInstances;
  r.EnumerateInstanceNames = MeUserEnumerateInstanceNames;
  r.GetProperty = MeUserGetProperty;
  r.SetProperty = MeUserSetProperty;
  r.InvokeMethod = MeInvokeMethod;
  return r;
}();
constexpr OemClassDef kClassDef = {kClass, oemUserClassPropQualifierTable, oemUserClassPropertyTable};
// The record carries no property table: the provider's own operations use meUserPropertyTable.
constexpr MeProviderDef kProviderDef = {kClass, nullptr, kSlots};
}  // namespace

QOR_CLASS_FUNCTIONS(User, User, kClassDef, kProviderDef)
