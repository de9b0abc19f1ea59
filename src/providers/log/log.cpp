// The message-log and log-record providers over the SEL, controller-log and trace-log accessors.
// Log names are compared exactly: "sel" is no log.
#include <cstdio>
#include <cstring>
#include <string>

#include "instance_util.h"
#include "provider.h"
#include "log_provider.h"
#include "logging.h"
#include "logs.h"
#include "seltext/seltext.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

constexpr uint16_t kPathArea = 256;
// Room for the temporary instance that MeMessageLogGetProperty has built, which carries just Name
// and NumRecords.
constexpr uint32_t kMessageLogInstance = 256;
// Looked for as plain text anywhere in the object path, not as a parsed key, so spelling and case
// must match exactly.
constexpr const char* kRawTimestampKey = "TimestampFormat=YYYYMMDDHHMMSS";

enum class LogKind { Sel, Qorlog, Tracelog, None };

LogKind KindOf(const char* name) {
  if (std::strcmp(name, "SEL") == 0) return LogKind::Sel;
  if (std::strcmp(name, "QORLOG") == 0) return LogKind::Qorlog;
  if (std::strcmp(name, "TRACELOG") == 0) return LogKind::Tracelog;
  return LogKind::None;
}

// LogKind::None falls out of the switch to ACCESSOR_INVALID, which the callers in this file turn
// into CIM_FAILED.
AccessorStatus CountOf(LogKind kind, uint16_t* count) {
  switch (kind) {
    case LogKind::Sel: return SelGetNumberOfEntries(count);
    case LogKind::Qorlog: return QorlogGetNumRecords(count);
    case LogKind::Tracelog: return TracelogGetNumRecords(count);
    case LogKind::None: break;
  }
  return ACCESSOR_INVALID;
}

// The message log's path: exactly one key, named Name; *name points into the area.
CimStatus MessageLogName(MePathArea<kPathArea>* area, const char* objectPath, const char** name) {
  if (uint32_t status = area->Parse(objectPath)) return status;
  const ObjectPath* path = area->path();
  // Checked before keys[0] is read, because a path without keys has no first entry to look at.
  if (path->keyCount != 1) {
    QOR_TRACE_ERROR("Invalid number of keys in object path\n");
    return CIM_INVALID_PARAMETER;
  }
  if (std::strcmp(path->keys[0].name, "Name") != 0) {
    QOR_TRACE_ERROR("Invalid keyname specified: %s\n", path->keys[0].name);
    return CIM_INVALID_PARAMETER;
  }
  *name = path->keys[0].value;
  return CIM_SUCCESS;
}

// The fields of one record as the instance shows them.
struct RecordFields {
  std::string timestamp;
  // ReadSelRecord does not set a source, so SEL records keep this default; ReadTextRecord
  // overwrites it with the source of the line.
  std::string source = "system";
  std::string severity = "0";
  std::string description;
  std::string data;  // the SEL only
};

// Reads one SEL entry as text plus raw bytes, then settles how its timestamp is shown. The fields
// are filled step by step, so on failure they may be partly set and the caller must not use them.
CimStatus ReadSelRecord(uint32_t number, const char* objectPath, RecordFields* fields) {
  uint16_t count = 0;
  if (SelGetNumberOfEntries(&count) != ACCESSOR_OK) return CIM_FAILED;
  // This bound has to come before the cast to 16 bits below: 65537 would otherwise be cut to 1 and
  // return the first record. As count is itself 16 bits wide, a number that passes always fits.
  if (number > count) return CIM_INVALID_PARAMETER;
  char description[256] = "", timestamp[64] = "";
  uint8_t severity = 0;
  SELEntryRecord raw = {};
  if (SelGetTextByIndex(static_cast<uint16_t>(number), description, sizeof description, timestamp, sizeof timestamp,
                        &severity, &raw) != ACCESSOR_OK)
    return CIM_FAILED;
  // Guarantees an end to the text before the trace, strspn and strstr run over it.
  timestamp[sizeof timestamp - 1] = '\0';
  QOR_TRACE_DEBUG("SEL Timestamp from Common SEL API: %s\n", timestamp);
  // A text that is no YYYYMMDDHHMMSS stamp (an OEM record's "Not Applicable") is shown as it is
  // rather than cut into a date.
  const bool stamp = strnlen(timestamp, 14) == 14 && strspn(timestamp, "0123456789") >= 14;
  // The raw format is tested first, so a caller who asks for it gets the text unchanged, even for
  // a 1970 stamp that would otherwise read "<System Boot>".
  if (std::strstr(objectPath, kRawTimestampKey) != nullptr) {
    fields->timestamp.assign(timestamp, strnlen(timestamp, 63));
  } else if (std::strstr(timestamp, "1970") != nullptr || std::strstr(timestamp, "System Boot") != nullptr) {
    // This case must stay ahead of the stamp test: 19700101000000 is 14 digits and would otherwise
    // be formatted as an ordinary date.
    fields->timestamp = "<System Boot>";
  } else if (!stamp) {
    fields->timestamp.assign(timestamp, strnlen(timestamp, 63));
  } else {
    // The 15 bytes are 14 digits and a terminator, which the zero initialisation supplies because
    // memcpy copies none.
    char compact[15] = "", display[20] = "";
    std::memcpy(compact, timestamp, strnlen(timestamp, 14));
    // Here 0 means that the conversion failed, the reverse of the status codes around it.
    if (StrToDisplayTime(compact, display, sizeof display) == 0) {
      QOR_TRACE_ERROR("Unable to convert timestamp to display format\n");
      return CIM_FAILED;
    }
    fields->timestamp.assign(display, strnlen(display, sizeof display));
  }
  fields->severity = std::to_string(severity);
  fields->description.assign(description, strnlen(description, sizeof description));
  // Sized for 16 raw bytes: the first takes 4 characters ("0x1f") and the other fifteen take 5
  // with their leading space, so 79 characters and the terminator fill the 80 exactly. snprintf
  // returns the length it wanted, so a longer raw record needs a larger buffer, or the offset
  // would run past the end.
  char data[16 * 5];
  size_t at = 0;
  for (size_t i = 0; i < sizeof raw.bytes; ++i)
    at += snprintf(data + at, sizeof data - at, i ? " 0x%02x" : "0x%02x", raw.bytes[i]);
  fields->data = data;
  return CIM_SUCCESS;
}

// Meant for the two text logs only: a kind other than Qorlog is read from the trace log, so the
// caller must keep Sel and None away.
CimStatus ReadTextRecord(LogKind kind, uint32_t number, RecordFields* fields) {
  uint16_t count = 0;
  if (CountOf(kind, &count) != ACCESSOR_OK) return CIM_FAILED;
  // As for the SEL, the number is bounded by the 16-bit count before it is narrowed.
  if (number > count) return CIM_INVALID_PARAMETER;
  LogRecordText line = {};
  // Passed by address as the number of records wanted; it must stay 1 because line has room for a
  // single record.
  uint16_t wanted = 1;
  const auto first = static_cast<uint16_t>(number);
  const AccessorStatus status = kind == LogKind::Qorlog ? QorlogGetRecords(first, &wanted, &line)
                                                        : TracelogGetRecords(first, &wanted, &line);
  if (status != ACCESSOR_OK) return CIM_FAILED;
  // Each length is capped at its array's size, so a field that fills its array without a
  // terminator is not read beyond its end.
  fields->description.assign(line.description, strnlen(line.description, sizeof line.description));
  fields->timestamp.assign(line.timestamp, strnlen(line.timestamp, sizeof line.timestamp));
  fields->severity.assign(line.severity, strnlen(line.severity, sizeof line.severity));
  fields->source.assign(line.source, strnlen(line.source, sizeof line.source));
  return CIM_SUCCESS;
}

}  // namespace

CimStatus MeMessageLogGetInstance(ProviderRecord* record, const char* objectPath, const char*,
                                  ObjMgrInstance* instance) {
  const ObjMgrProviderInterface* prov = nullptr;
  if (CimStatus status = MeInstanceStart(record, objectPath, instance, &prov)) return status;
  MePathArea<kPathArea> area;
  const char* name = nullptr;
  if (CimStatus status = MessageLogName(&area, objectPath, &name)) return status;
  const LogKind kind = KindOf(name);
  if (kind == LogKind::None) {
    QOR_TRACE_ERROR("Invalid Log Name specified in object path: %s\n", objectPath);
    // An unknown log name gives CIM_FAILED here and in the log-record instance, while the Clear
    // method answers CIM_INVALID_PARAMETER for it.
    return CIM_FAILED;
  }
  uint16_t count = 0;
  if (CountOf(kind, &count) != ACCESSOR_OK) return CIM_FAILED;
  // The count is 16 bits wide, so at most "65535" and a terminator, 6 bytes, are written.
  char text[8];
  snprintf(text, sizeof text, "%u", count);
  if (CimStatus status = prov->InstanceAddProperty(instance, "Name", name)) return status;
  return prov->InstanceAddProperty(instance, "NumRecords", text);
}

CimStatus MeMessageLogGetProperty(ProviderRecord* record, const char* objectPath, const char* propertyName,
                                  uint16_t size, char* out) {
  if (CimStatus status = MeInstancePropertyStart(record, objectPath, propertyName, size, out)) return status;
  // The record count is fetched even when the caller asks for Name, because the whole instance is
  // built first.
  return MeCopyInstanceProperty(record, MeMessageLogGetInstance, objectPath, propertyName, size, out,
                                kMessageLogInstance);
}

CimStatus MeMessageLogInvokeMethod(ProviderRecord* record, const char* objectPath, const char* method, char*,
                                   uint32_t, char*, uint32_t* methodStatus) {
  if (record == nullptr || record->authContext == nullptr || methodStatus == nullptr || method == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  // Clearing has a privilege of its own; the read privilege that the instance functions ask for is
  // not enough here.
  if (ProviderLacks(record, OBJMGR_PRIV_CLEAR_LOGS)) return CIM_ACCESS_DENIED;
  *methodStatus = 0;
  MePathArea<kPathArea> area;
  const char* name = nullptr;
  if (CimStatus status = MessageLogName(&area, objectPath, &name)) return status;
  // The method is compared after the path has been parsed, so a bad path is reported ahead of an
  // unknown method.
  if (std::strcmp(method, "Clear") != 0) return CIM_INVALID_PARAMETER;
  switch (KindOf(name)) {
    // CIM_SUCCESS means only that the clear was attempted. Its outcome is in *methodStatus, so a
    // caller has to check both.
    case LogKind::Sel: *methodStatus = SelClear(); return CIM_SUCCESS;
    case LogKind::Qorlog: *methodStatus = QorlogClear(); return CIM_SUCCESS;
    case LogKind::Tracelog: *methodStatus = TracelogClear(); return CIM_SUCCESS;
    case LogKind::None: break;
  }
  QOR_TRACE_ERROR("Invalid log name in object path: %s\n", objectPath);
  return CIM_INVALID_PARAMETER;
}

CimStatus MeLogRecordGetInstance(ProviderRecord* record, const char* objectPath, const char*,
                                 ObjMgrInstance* instance) {
  const ObjMgrProviderInterface* prov = nullptr;
  if (CimStatus status = MeInstanceStart(record, objectPath, instance, &prov)) return status;
  MePathArea<kPathArea> area;
  if (uint32_t status = area.Parse(objectPath)) return status;
  const ObjectPath* path = area.path();
  // The third key leaves room for TimestampFormat, which ReadSelRecord looks for in the path text.
  // Its name is not checked here, so an unknown third key is ignored.
  if (path->keyCount != 2 && path->keyCount != 3) {
    QOR_TRACE_ERROR("Invalid number of keys in object path\n");
    return CIM_INVALID_PARAMETER;
  }
  const char* logName = nullptr;
  const char* recordText = nullptr;
  // Keys are matched by name, so their order in the path does not matter; if one is repeated, the
  // last value wins.
  for (uint16_t i = 0; i < path->keyCount; ++i) {
    if (std::strcmp(path->keys[i].name, "LogName") == 0) logName = path->keys[i].value;
    if (std::strcmp(path->keys[i].name, "RecordNum") == 0) recordText = path->keys[i].value;
  }
  // The key count alone does not prove that both are there: two LogName keys also make two.
  if (logName == nullptr || recordText == nullptr) return CIM_INVALID_PARAMETER;
  // Read at full width: a number past 16 bits is past every log, not a record near the start.
  const uint32_t number = MeKeyNumber(recordText);

  RecordFields fields;
  const LogKind kind = KindOf(logName);
  // Stays in force for an unknown log name, where neither reader runs.
  CimStatus status = CIM_FAILED;
  if (kind == LogKind::Sel) {
    status = ReadSelRecord(number, objectPath, &fields);
  } else if (kind != LogKind::None) {
    status = ReadTextRecord(kind, number, &fields);
  } else {
    QOR_TRACE_ERROR("Invalid Log Name specified in object path: %s\n", objectPath);
  }
  if (status != CIM_SUCCESS) return status;

  const std::pair<const char*, const std::string*> properties[] = {
      {"Timestamp", &fields.timestamp}, {"Source", &fields.source},
      {"Severity", &fields.severity},   {"Description", &fields.description},
  };
  status = prov->InstanceAddProperty(instance, "LogName", logName);
  // The record number is echoed as the caller wrote it, not as parsed, so a hexadecimal key comes
  // back in hexadecimal.
  if (status == CIM_SUCCESS) status = prov->InstanceAddProperty(instance, "RecordNum", recordText);
  // After a failed add the remaining ones are skipped and the first failure is returned; the
  // instance may then hold some of the properties.
  for (const auto& [name, value] : properties)
    if (status == CIM_SUCCESS) status = prov->InstanceAddProperty(instance, name, value->c_str());
  if (status == CIM_SUCCESS && kind == LogKind::Sel)
    status = prov->InstanceAddProperty(instance, "LogData", fields.data.c_str());
  if (status != CIM_SUCCESS) QOR_TRACE_ASSERT();
  return status;
}
