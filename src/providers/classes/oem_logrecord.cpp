// OEM_ZELKOR_LogRecord: One log line, keyed by log name and record number.
#include "log/log_provider.h"
#include "oem_classes.h"
#include "provider.h"

namespace {

constexpr const char* kClass = "OEM_ZELKOR_LogRecord";

constexpr QualifierTableEntry oemLogRecordClassPropQualifierTable[] = {QualDescription("A class to manage Log Records"),
                                                                       QualVersion(), QualEnd()};
// Both this property and LogName carry the key qualifier, as a record number alone does not say
// which log it belongs to.
constexpr QualifierTableEntry oemLogRecordClassPropRecordNumQualTable[] = {QualKey(), QualRead(), QualEnd()};
constexpr QualifierTableEntry oemLogRecordClassPropLogNameQualTable[] = {QualKey(), QualRead(), QualMaxLen("64"),
                                                                         QualEnd()};
constexpr QualifierTableEntry oemLogRecordClassPropReadOnlyQualTable[] = {QualRead(), QualEnd()};
// Codes and labels pair by position from 0, so the default "0" reads as Unknown and 3 as Info.
constexpr QualifierTableEntry oemLogRecordClassPropSeverityQualTable[] = {
    QualRead(), QualValueMap("0,1,2,3"), QualValues("Unknown,Error,Warning,Info"), QualEnd()};

// LogData has no qualifiers, so it is the one row without the read mark.
constexpr ClassPropertyTableEntry oemLogRecordClassPropertyTable[] = {
    {"RecordNum", "0", STR_TYPE_UINT32, oemLogRecordClassPropRecordNumQualTable},
    {"LogName", "", STR_TYPE_STRING, oemLogRecordClassPropLogNameQualTable},
    {"Timestamp", "", STR_TYPE_STRING, oemLogRecordClassPropReadOnlyQualTable},
    {"Description", "", STR_TYPE_STRING, oemLogRecordClassPropReadOnlyQualTable},
    {"Severity", "0", STR_TYPE_UINT8, oemLogRecordClassPropSeverityQualTable},
    {"Source", "Unknown", STR_TYPE_STRING, oemLogRecordClassPropReadOnlyQualTable},
    {"LogData", "", STR_TYPE_STRING, nullptr},
    PropEnd(),
};

// Reading a whole instance is the only operation filled in. The record starts empty, so there is
// no slot for writing, for single properties or for methods.
constexpr ProviderRecord LogRecordSlots() {
  ProviderRecord r{};
  r.GetInstance = MeLogRecordGetInstance;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemLogRecordClassPropQualifierTable, oemLogRecordClassPropertyTable};
// There is no accessor table, so MeLogRecordGetInstance has to get the record's values by itself.
// A table-driven base function added to the slots would need a table here first.
constexpr MeProviderDef kProviderDef = {kClass, nullptr, LogRecordSlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(LogRecord, LogRecord, kClassDef, kProviderDef)
