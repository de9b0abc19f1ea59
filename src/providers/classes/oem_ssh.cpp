// OEM_ZELKOR_SSH: the SSH service (state, sessions, idle time-out, port).
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "qoripmi.h"
#include "services.h"

namespace {

// Declares the SSH service settings for two controller types. One row macro, expanded with two
// different idle time-outs, gives two property tables, and kClassDef holds both with the function
// that reports the controller type. kProviderDef is shared by the two, so they use the same
// accessor table and the same operations.
constexpr const char* kClass = "OEM_ZELKOR_SSH";

constexpr QualifierTableEntry oemSshClassPropQualifierTable[] = {
    QualDescription("A class to manage SSH configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemSshClassPropMaxSessionQualTable[] = {QualRead(), QualMin("0"), QualMax("4"), QualEnd()};
constexpr QualifierTableEntry oemSshClassPropActiveSessionQualTable[] = {QualRead(), QualMin("0"), QualMax("4"), QualEnd()};
// Both idle defaults, 1800 and 60, lie inside 0 to 10800; the one range serves both tables.
constexpr QualifierTableEntry oemSshClassCorvanePropTimeoutQualTable[] = {QualMin("0"), QualMax("10800"), QualEnd()};
constexpr QualifierTableEntry oemSshClassPropPortNumberQualTable[] = {QualMin("1"), QualMax("65535"), QualEnd()};

// The monolithic and modular controllers' tables differ in the idle time-out's default only.
#define QOR_SSH_ROWS(idleDefault)                                                                    \
  {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},                                                       \
      {"MaxSessions", "4", STR_TYPE_STRING, oemSshClassPropMaxSessionQualTable},                     \
      {"ActiveSessions", "0", STR_TYPE_UINT8, oemSshClassPropActiveSessionQualTable},                \
      {"IdleTimeout", idleDefault, STR_TYPE_UINT16, oemSshClassCorvanePropTimeoutQualTable},         \
      {"PortNumber", "22", STR_TYPE_UINT16, oemSshClassPropPortNumberQualTable}, PropEnd()
// Here the macro sets IdleTimeout to 1800, where the table below gets 60. A change to another row
// belongs in the macro, so that the two stay equal.
constexpr ClassPropertyTableEntry oemSshClassCORVEX5PropertyTable[] = {QOR_SSH_ROWS("1800")};
constexpr ClassPropertyTableEntry oemSshClassCorvanePropertyTable[] = {QOR_SSH_ROWS("60")};
#undef QOR_SSH_ROWS

// The common validator takes the place of the base set's choice; the other operations are kept.
constexpr ProviderRecord Slots() {
  ProviderRecord r = BaseSingleInstanceSlots();
  r.PropertyValidate = MeCommonPropertyValidate;
  return r;
}

// The order matters: the CORVEX5 table comes before getQorType and the Corvane table after it.
// Swapping them would exchange the idle defaults.
constexpr OemClassDef kClassDef = {kClass, oemSshClassPropQualifierTable, oemSshClassCORVEX5PropertyTable, getQorType,
                                   oemSshClassCorvanePropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<SshAccessorEntries>, Slots()};

}  // namespace

QOR_CLASS_FUNCTIONS(Ssh, Ssh, kClassDef, kProviderDef)
