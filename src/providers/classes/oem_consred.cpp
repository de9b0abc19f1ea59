// OEM_ZELKOR_ConsoleRedirection: the console redirection service.
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"

namespace {

// Must agree with the ConsoleRedirection row of ManagedSystemTable, which spells the name on its
// own.
constexpr const char* kClass = "OEM_ZELKOR_ConsoleRedirection";

constexpr QualifierTableEntry oemConsredClassQualifierTable[] = {
    QualDescription("A class to manage Console Redirection services"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemConsredClassPropMaxSessionsQualTable[] = {QualMin("1"), QualMax("4"), QualEnd()};
constexpr QualifierTableEntry oemConsredClassPropActiveSessionsQualTable[] = {QualRead(), QualEnd()};
// Shared by the KMPortNumber and VideoPortNumber rows, whose 5900 and 5905 both lie inside it. The
// upper limit is also the largest value a 16-bit number can hold.
constexpr QualifierTableEntry oemConsredClassPropPortNumberQualTable[] = {QualMin("1024"), QualMax("65535"), QualEnd()};
// Lists the permitted texts instead of a range, since its property is declared as a string
// although it holds "0" or "1".
constexpr QualifierTableEntry oemConsredClassPropPluginQualTable[] = {QualValueMap("0,1"), QualEnd()};
// The two lists pair up by position: 0 is Deny, 1 is Read Only and 2 is Full Access. A new level
// needs an entry in both lists and a higher maximum.
constexpr QualifierTableEntry oemConsredClassPropAccessPrivQualTable[] = {
    QualMin("0"), QualMax("2"), QualValueMap("0,1,2"), QualValues("Deny,Read Only,Full Access"), QualEnd()};

// By the lists above, the "2" of AccessPrivilege stands for Full Access.
constexpr ClassPropertyTableEntry oemConsredClassPropertyTable[] = {
    {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"MaxSessions", "4", STR_TYPE_UINT32, oemConsredClassPropMaxSessionsQualTable},
    {"ActiveSessions", "0", STR_TYPE_UINT32, oemConsredClassPropActiveSessionsQualTable},
    {"KMPortNumber", "5900", STR_TYPE_UINT16, oemConsredClassPropPortNumberQualTable},
    {"VideoPortNumber", "5905", STR_TYPE_UINT16, oemConsredClassPropPortNumberQualTable},
    {"EncryptionEnabled", "1", STR_TYPE_BOOLEAN, nullptr},
    {"LocalServerVideo", "0", STR_TYPE_BOOLEAN, nullptr},
    {"IEConsoleRedirectUsesJava", "0", STR_TYPE_STRING, oemConsredClassPropPluginQualTable},
    {"Post_Disable", "0", STR_TYPE_BOOLEAN, nullptr},
    {"Local_disable", "0", STR_TYPE_BOOLEAN, nullptr},
    {"AccessPrivilege", "2", STR_TYPE_UINT16, oemConsredClassPropAccessPrivQualTable},
    PropEnd(),
};

// Takes the single-instance slots and replaces one, so that properties are validated by
// MeCommonPropertyValidate; the other slots are kept. Being constexpr, it can be called inside
// kProviderDef.
constexpr ProviderRecord Slots() {
  ProviderRecord r = BaseSingleInstanceSlots();
  r.PropertyValidate = MeCommonPropertyValidate;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemConsredClassQualifierTable, oemConsredClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<ConsredAccessorEntries>, Slots()};

}  // namespace

// Gives the four Consred functions external linkage, which the table row needs.
QOR_CLASS_FUNCTIONS(Consred, Consred, kClassDef, kProviderDef)
