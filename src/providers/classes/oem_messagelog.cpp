// OEM_ZELKOR_MessageLog: The controller's logs, one instance per log.
#include "log/log_provider.h"
#include "oem_classes.h"
#include "provider.h"

namespace {

// Defines a small class whose instances are told apart by the Name key, with a record count as the
// other property. Its slots read an instance, read a property and run a method; no write operation
// is installed.
constexpr const char* kClass = "OEM_ZELKOR_MessageLog";

constexpr QualifierTableEntry oemMessageLogClassPropQualifierTable[] = {
    QualDescription("A class to manage Message Logs"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemMessageLogClassPropNameQualTable[] = {QualKey(), QualRead(), QualMaxLen("64"),
                                                                       QualEnd()};
constexpr QualifierTableEntry oemMessageLogClassPropNumRecQualTable[] = {QualRead(), QualEnd()};

constexpr ClassPropertyTableEntry oemMessageLogClassPropertyTable[] = {
    {"Name", "", STR_TYPE_STRING, oemMessageLogClassPropNameQualTable},
    {"NumRecords", "0", STR_TYPE_UINT32, oemMessageLogClassPropNumRecQualTable},
    PropEnd(),
};

constexpr ProviderRecord MessageLogSlots() {
  // Starts from an empty record instead of the base one, so an operation exists for this class
  // only if it is assigned here.
  ProviderRecord r{};
  r.GetInstance = MeMessageLogGetInstance;
  r.GetProperty = MeMessageLogGetProperty;
  r.InvokeMethod = MeMessageLogInvokeMethod;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemMessageLogClassPropQualifierTable, oemMessageLogClassPropertyTable};
// With a null accessor table, the log functions get no property table from this definition and
// must find their values another way.
constexpr MeProviderDef kProviderDef = {kClass, nullptr, MessageLogSlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(MessageLog, MessageLog, kClassDef, kProviderDef)
