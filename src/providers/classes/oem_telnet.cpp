// OEM_ZELKOR_Telnet: the telnet service (state, sessions, idle time-out, port, backspace key).
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "qoripmi.h"
#include "services.h"

namespace {

// Declares the telnet service settings for two controller types. The row macro is expanded once
// for each type with its own idle time-out, and kClassDef carries both tables with the function
// that reports the type. A single provider record serves both, with the common validator placed in
// the single-instance operations.
constexpr const char* kClass = "OEM_ZELKOR_Telnet";

constexpr QualifierTableEntry oemTelnetClassPropQualifierTable[] = {
    QualDescription("A class to manage telnet configurations"), QualVersion(), QualEnd()};
// This table and the next hold the same entries but belong to different rows, so the limits of the
// two session properties can be changed apart.
constexpr QualifierTableEntry oemTelnetClassPropMaxSessionQualTable[] = {QualRead(), QualMin("0"), QualMax("4"), QualEnd()};
constexpr QualifierTableEntry oemTelnetClassPropActiveSessionQualTable[] = {QualRead(), QualMin("0"), QualMax("4"),
                                                                            QualEnd()};
// Zero must remain allowed, because it is the idle default in the Corvane table; a higher minimum
// would leave that default out of range.
constexpr QualifierTableEntry oemTelnetClassCorvanePropTimeoutQualTable[] = {QualMin("0"), QualMax("10800"), QualEnd()};
constexpr QualifierTableEntry oemTelnetClassPropPortNumberQualTable[] = {QualMin("1"), QualMax("65535"), QualEnd()};

// The monolithic and modular controllers' tables differ in the idle time-out's default only.
#define QOR_TELNET_ROWS(idleDefault)                                                              \
  {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},                                                    \
      {"MaxSessions", "4", STR_TYPE_UINT8, oemTelnetClassPropMaxSessionQualTable},                \
      {"ActiveSessions", "0", STR_TYPE_UINT8, oemTelnetClassPropActiveSessionQualTable},          \
      {"IdleTimeout", idleDefault, STR_TYPE_UINT16, oemTelnetClassCorvanePropTimeoutQualTable},   \
      {"PortNumber", "23", STR_TYPE_UINT16, oemTelnetClassPropPortNumberQualTable},               \
      {"7fBackspaceEnabled", "0", STR_TYPE_BOOLEAN, nullptr}, PropEnd()
// IdleTimeout starts at 1800 here and at 0 in the table below; the port, session and backspace
// rows are the same in both.
constexpr ClassPropertyTableEntry oemTelnetClassCORVEX5PropertyTable[] = {QOR_TELNET_ROWS("1800")};
constexpr ClassPropertyTableEntry oemTelnetClassCorvanePropertyTable[] = {QOR_TELNET_ROWS("0")};
#undef QOR_TELNET_ROWS

// The validator is set after the copy, so it replaces the one the base set may hold.
constexpr ProviderRecord Slots() {
  ProviderRecord r = BaseSingleInstanceSlots();
  r.PropertyValidate = MeCommonPropertyValidate;
  return r;
}

// The two tables stand on either side of getQorType, and their places must match the controller
// types.
constexpr OemClassDef kClassDef = {kClass, oemTelnetClassPropQualifierTable, oemTelnetClassCORVEX5PropertyTable,
                                   getQorType, oemTelnetClassCorvanePropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<TelnetAccessorEntries>, Slots()};

}  // namespace

QOR_CLASS_FUNCTIONS(Telnet, Telnet, kClassDef, kProviderDef)
