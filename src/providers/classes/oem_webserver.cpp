// OEM_ZELKOR_Webserver: the web server (state, sessions, idle time-out, HTTP and HTTPS ports).
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"

namespace {

// Describes the web server class and joins the single-instance base operations with the common
// value check. That check has rules for both ports and for IdleTimeout and lets the other
// properties through. Class names are compared as text in ValidateIdleTimeout and
// servicePortTable, so a new spelling of kClass must be carried over to both.
constexpr const char* kClass = "OEM_ZELKOR_Webserver";

constexpr QualifierTableEntry oemWebserverClassPropQualifierTable[] = {
    QualDescription("A class to manage webserver configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemWebserverClassPropMaxSessionQualTable[] = {QualRead(), QualMin("0"), QualMax("4"),
                                                                            QualEnd()};
constexpr QualifierTableEntry oemWebserverClassPropActiveSessionQualTable[] = {QualRead(), QualMin("0"), QualMax("4"),
                                                                               QualEnd()};
// For this class ValidateIdleTimeout also refuses 0, a value it accepts for most other class
// names.
constexpr QualifierTableEntry oemWebserverClassPropTimeoutQualTable[] = {QualMin("60"), QualMax("10800"), QualEnd()};
// No lower bound is stated here; ValidateServicePort refuses 0 for both ports, as well as text
// that is not a 16-bit number.
constexpr QualifierTableEntry oemWebserverClassPropPortNumberQualTable[] = {QualMax("65535"), QualEnd()};

constexpr ClassPropertyTableEntry oemWebserverClassPropertyTable[] = {
    {"Enabled", "1", STR_TYPE_BOOLEAN, nullptr},
    {"MaxSessions", "4", STR_TYPE_UINT8, oemWebserverClassPropMaxSessionQualTable},
    {"ActiveSessions", "0", STR_TYPE_UINT8, oemWebserverClassPropActiveSessionQualTable},
    {"IdleTimeout", "1800", STR_TYPE_UINT16, oemWebserverClassPropTimeoutQualTable},
    {"HttpPortNumber", "80", STR_TYPE_UINT16, oemWebserverClassPropPortNumberQualTable},
    {"HttpsPortNumber", "443", STR_TYPE_UINT16, oemWebserverClassPropPortNumberQualTable},
    PropEnd(),
};

// The base set leaves PropertyValidate unset. Without the assignment here, the port and idle
// time-out checks could not be reached through this record.
constexpr ProviderRecord Slots() {
  ProviderRecord r = BaseSingleInstanceSlots();
  r.PropertyValidate = MeCommonPropertyValidate;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemWebserverClassPropQualifierTable, oemWebserverClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<WebserverAccessorEntries>, Slots()};

}  // namespace

QOR_CLASS_FUNCTIONS(WebServer, WebServer, kClassDef, kProviderDef)
