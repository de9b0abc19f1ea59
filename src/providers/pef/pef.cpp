// The event-filter provider. Clients name a filter by its display index; every accessor is called
// with the controller filter number that the index maps to. "FilterIndex" and "EnableAlerts" are
// answered here, "FilterAction" is computed from the filter's action word (bit 0x1 alert, 0x2
// power off, 0x4 reset, 0x8 power cycle).
#include "pef_provider.h"

#include <cstdio>
#include <cstring>

#include "accessor.h"
#include "instance_util.h"
#include "keyed_provider.h"
#include "provider.h"
#include "pef.h"
#include "strlib.h"
#include "tracelog.h"

// Entry d - 1 holds the controller number for display index d; 0 marks an unused entry, which
// works because controller numbers start at 1.
uint32_t pefMappingTable[PEF_MAPPING_ENTRIES];
// Both the number of mapped filters and the next free slot, so it is also the highest valid
// display index.
uint32_t pefMaxIndex = 0;
// The highest controller number in the map; the scan goes upwards, so the last one added is the
// highest.
uint32_t pefMaxIpmiIndex = 0;
// Set once a scan has ended and cleared only by MePefResetMappingTable; while it is set, the map
// is not rebuilt.
uint32_t bPefMappingTableInitialized = 0;

namespace {

constexpr const char* kKeyName = "FilterIndex";
constexpr uint16_t kPathArea = 256;
constexpr uint16_t kRowBuffer = 256;
constexpr uint16_t kActionBuffer = 64;

constexpr uint32_t kAlertBit = 0x1;
constexpr uint32_t kPowerOffBit = 0x2;
constexpr uint32_t kResetBit = 0x4;
constexpr uint32_t kPowerCycleBit = 0x8;

// mePefPropertyTable: the accessors' rows.
const PropertyTableEntry* mePefPropertyTable() { return ProviderPropertyTable<PefAccessorEntries>(); }

// Describes this provider to the shared keyed-provider code, which MePefModifyInstance calls. The
// key parser is the same one that reads and writes use, so all of them accept the same paths.
constexpr KeyedMember kPefMember = {
    .keyName = kKeyName,
    .first = 1,
    .last = PEF_MAX_DISPLAY_INDEXES,
    .rangeTrace = "Invalid PEF Index specified in Object Path: ",
    .table = mePefPropertyTable,
    .parseKey = MePefGetIndexFromObjectPath,
    .modifyRefusal = CIM_INVALID_PARAMETER,
};

// Text that does not fit is cut and still terminated; size must not be 0 if the result is to be a
// string.
void PutText(const char* text, uint16_t size, char* out) { snprintf(out, size, "%s", text); }

// The controller filter number of a parsed display index; 0 (with the trace) beyond the map.
uint32_t ControllerNumber(uint8_t displayIndex) {
  // This call builds the map if needed, so it has to come before pefMaxIndex is read: until then
  // the maximum is 0 and every index would look out of range.
  const uint32_t number = MePefGetIpmiFilterIndex(displayIndex);
  if (number == 0 || displayIndex > pefMaxIndex) {
    QOR_TRACE_DEBUG("max PEF index = %u\n", pefMaxIndex);
    return 0;
  }
  return number;
}

// The filter's action word; false when it cannot be read.
bool ReadActionWord(uint32_t number, uint32_t* word) {
  // The accessor exchanges the word as text. The caller's word is left alone when the read fails.
  char text[kActionBuffer] = "";
  if (PefGetEventFilterAction(static_cast<uint8_t>(number), text, sizeof text) != ACCESSOR_OK) return false;
  *word = StrToUINT32(text);
  return true;
}

// The counterpart of ReadActionWord. A 32-bit number has at most 10 decimal digits, so the buffer
// has room to spare.
bool WriteActionWord(uint32_t number, uint32_t word) {
  char text[16];
  snprintf(text, sizeof text, "%u", word);
  return PefSetEventFilterAction(static_cast<uint8_t>(number), text) == ACCESSOR_OK;
}

// The bits are tested in a fixed order, so one action is reported even if several are set: 0x6
// gives "1", because power off comes before reset. The alert bit plays no part: 0x5 gives "2" and
// 0x1 gives "0".
const char* ActionText(uint32_t word) {
  if (word & kPowerOffBit) return "1";
  if (word & kResetBit) return "2";
  if (word & kPowerCycleBit) return "3";
  return "0";
}

// A table row's getter with the controller number: 6 unknown, 7 no getter, 1 a failing getter
// (its accessor status in *accessorStatus).
CimStatus ReadRow(uint32_t number, const char* name, uint16_t size, char* out, AccessorStatus* accessorStatus) {
  const PropertyTableEntry* row = PropertyTableFind(mePefPropertyTable(), name);
  // An unknown name and a row without a getter get different answers; in both cases the accessor
  // status keeps the caller's initial value.
  if (row == nullptr) return CIM_NOT_FOUND;
  if (!row->HasGetter()) return CIM_NOT_SUPPORTED;
  *accessorStatus = PropertyRowGet(*row, static_cast<uint8_t>(number), out, size);
  return *accessorStatus == ACCESSOR_OK ? CIM_SUCCESS : CIM_FAILED;
}

// The steps a read and a write share once their arguments are checked: the privilege, the key and
// the controller filter number behind it.
CimStatus Resolve(ProviderRecord* record, const char* objectPath, uint32_t privilege, uint8_t* displayIndex,
                  uint32_t* number) {
  // The privilege comes first, so a caller without it learns nothing about whether the path names
  // a filter.
  if (ProviderLacks(record, privilege)) return CIM_ACCESS_DENIED;
  if (CimStatus status = MePefGetIndexFromObjectPath(objectPath, displayIndex)) {
    TraceLogMessage(TRACE_ERROR, "ERROR: Invalid object path: %s\n", objectPath);
    return status;
  }
  *number = ControllerNumber(*displayIndex);
  return *number == 0 ? CIM_NOT_FOUND : CIM_SUCCESS;
}

// Separate from MePefGetProperty so that the instance read can also see the accessor's status.
// Only a table row's getter sets it; for the computed properties it keeps the caller's
// ACCESSOR_OK.
CimStatus GetPropertyBody(ProviderRecord* record, const char* objectPath, const char* propertyName, uint16_t size,
                          char* out, AccessorStatus* accessorStatus) {
  if (record == nullptr || record->authContext == nullptr || objectPath == nullptr || propertyName == nullptr ||
      out == nullptr || size == 0) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  uint8_t displayIndex = 0;
  uint32_t number = 0;
  if (CimStatus status = Resolve(record, objectPath, OBJMGR_PRIV_READ, &displayIndex, &number)) return status;
  // The key is answered from the path itself, but only after Resolve has confirmed that it maps to
  // a filter.
  if (std::strcmp(propertyName, kKeyName) == 0) {
    snprintf(out, size, "%d", displayIndex);
    return CIM_SUCCESS;
  }
  // Both properties are views of one action word. With the word 0x9, EnableAlerts reads "1" and
  // FilterAction reads "3".
  const bool alerts = std::strcmp(propertyName, "EnableAlerts") == 0;
  if (alerts || std::strcmp(propertyName, "FilterAction") == 0) {
    uint32_t word = 0;
    if (!ReadActionWord(number, &word)) return CIM_FAILED;
    PutText(alerts ? ((word & kAlertBit) ? "1" : "0") : ActionText(word), size, out);
    return CIM_SUCCESS;
  }
  return ReadRow(number, propertyName, size, out, accessorStatus);
}

}  // namespace

// Numbers the displayable filters without gaps. If controller filters 1 and 3 are displayable and
// 2 is not, display index 1 maps to 1 and display index 2 to 3. Later calls return at once, so
// callers may call it freely before using the map.
CimStatus MePefInitializeMappingTable() {
  if (bPefMappingTableInitialized) {
    QOR_TRACE_DEBUG("PEF index mapping table already initialized, exiting\n");
    return CIM_SUCCESS;
  }
  std::memset(pefMappingTable, 0, sizeof pefMappingTable);
  // Filter numbers are a byte wide; the accessor refuses those past the controller's table.
  for (uint32_t number = 1; number <= 0xFF; ++number) {
    char text[64] = "";
    const AccessorStatus status = PefGetFilterDisplayable(static_cast<uint8_t>(number), text, sizeof text);
    // A refused number ends the scan, while a filter that is merely not displayable is skipped and
    // leaves no gap.
    if (status != ACCESSOR_OK) {
      QOR_TRACE_DEBUG("status = %u\n", status);
      break;
    }
    if (MeKeyNumber(text) == 0) {
      QOR_TRACE_DEBUG("IPMI filter index %u is not displayable, skipping...\n", number);
      continue;
    }
    // Stored before the increment: the count serves as the zero-based slot here and, one higher,
    // as the display index that the trace below prints.
    pefMappingTable[pefMaxIndex] = number;
    pefMaxIpmiIndex = number;
    ++pefMaxIndex;
    QOR_TRACE_DEBUG("Adding IPMI mapping [%u]->[%u]\n", pefMaxIndex, number);
    // Stops the scan when the display indexes are used up, so that further filters are not added.
    if (pefMaxIndex == PEF_MAX_DISPLAY_INDEXES) {
      QOR_TRACE_DEBUG("Reached max filters, exiting...\n");
      break;
    }
  }
  bPefMappingTableInitialized = 1;
  QOR_TRACE_DEBUG("IPMI PEF index mapping table initialized\n");
  return CIM_SUCCESS;
}

// All four variables must be reset together. The next scan appends at pefMaxIndex, so a count left
// over would place the new entries behind the old ones.
void MePefResetMappingTable() {
  std::memset(pefMappingTable, 0, sizeof pefMappingTable);
  pefMaxIndex = 0;
  pefMaxIpmiIndex = 0;
  bPefMappingTableInitialized = 0;
}

uint32_t MePefGetIpmiFilterIndex(uint8_t displayIndex) {
  if (MePefInitializeMappingTable() != CIM_SUCCESS) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  // 0 can mean "no such filter" because no controller number is 0. The test also keeps the
  // subtraction below from going under the first entry.
  if (displayIndex == 0 || displayIndex > pefMaxIndex) return 0;
  return pefMappingTable[displayIndex - 1];
}

CimStatus MePefGetIndexFromObjectPath(const char* objectPath, uint8_t* displayIndex) {
  if (objectPath == nullptr || displayIndex == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  MePathArea<kPathArea> area;
  // A parse failure is passed on unchanged; the failures found below have their own statuses.
  if (uint32_t status = area.Parse(objectPath)) {
    QOR_TRACE_DEBUG("Unable to initialize Object Path: status = %d\n", status);
    return status;
  }
  const ObjectPath* path = area.path();
  // A filter has exactly one key, and this test also guards the access to keys[0] further down.
  if (path->keyCount != 1) {
    QOR_TRACE_DEBUG("Invalid number of keys specified in Object Path: %s\n", objectPath);
    return CIM_INVALID_PARAMETER;
  }
  // The range test below needs the map: before the first scan pefMaxIndex is 0 and every index
  // would be refused.
  MePefInitializeMappingTable();
  if (std::strcmp(path->keys[0].name, kKeyName) != 0) {
    QOR_TRACE_DEBUG("Invalid Object Path: %s\n", objectPath);
    return CIM_INVALID_PARAMETER;
  }
  const uint32_t index = MeKeyNumber(path->keys[0].value);
  // A well-formed index outside the map is CIM_NOT_FOUND, not an invalid parameter. The upper
  // bound also makes the cast below lossless, since the map is built from at most 255 filter
  // numbers.
  if (index < 1 || index > pefMaxIndex) {
    QOR_TRACE_DEBUG("Invalid PEF Index specified in Object Path: %s\n", objectPath);
    return CIM_NOT_FOUND;
  }
  *displayIndex = static_cast<uint8_t>(index);
  return CIM_SUCCESS;
}

CimStatus MePefGetProperty(ProviderRecord* record, const char* objectPath, const char* propertyName, uint16_t size,
                           char* out) {
  AccessorStatus accessorStatus = ACCESSOR_OK;
  return GetPropertyBody(record, objectPath, propertyName, size, out, &accessorStatus);
}

// The key first, then every table row as GetProperty reads it. A row whose
// accessor offers nothing (the filter key value) is shown empty instead of failing the instance.
CimStatus MePefGetInstance(ProviderRecord* record, const char* objectPath, const char* filter,
                           ObjMgrInstance* instance) {
  const ObjMgrProviderInterface* prov = nullptr;
  if (CimStatus status = MeInstanceStart(record, objectPath, instance, &prov)) return status;
  uint8_t displayIndex = 0;
  if (CimStatus status = MePefGetIndexFromObjectPath(objectPath, &displayIndex)) {
    QOR_TRACE_DEBUG("Invalid Object Path: %s\n", objectPath);
    return status;
  }
  char text[kRowBuffer];
  snprintf(text, sizeof text, "%d", displayIndex);
  if (CimStatus status = prov->InstanceAddProperty(instance, kKeyName, text)) return status;
  // The table ends at the row whose name is null. Rows without a getter are passed over, so they
  // do not fail the instance.
  for (const PropertyTableEntry* row = mePefPropertyTable(); row->name != nullptr; ++row) {
    if (!row->HasGetter()) continue;
    // The filter is searched as plain text: a row is included if its name occurs anywhere in it,
    // even as part of a longer name. A null filter includes every row.
    if (filter != nullptr && std::strstr(filter, row->name) == nullptr) continue;
    // One buffer serves all the rows, so it is cleared to keep one row's text out of the next.
    std::memset(text, 0, sizeof text);
    AccessorStatus accessorStatus = ACCESSOR_OK;
    // Each row passes through the full property read, including its privilege and path checks, so
    // an instance shows exactly what a single read would return.
    CimStatus status = GetPropertyBody(record, objectPath, row->name, sizeof text, text, &accessorStatus);
    // Both conditions are needed: CIM_FAILED alone may come from an unreadable action word, and
    // that has to fail the instance.
    if (status == CIM_FAILED && accessorStatus == ACCESSOR_NOT_DONE) {
      text[0] = '\0';
      status = CIM_SUCCESS;
    }
    if (status == CIM_SUCCESS) status = prov->InstanceAddProperty(instance, row->name, text);
    // The first real failure ends the read; properties added before it stay in the instance.
    if (status != CIM_SUCCESS) return status;
  }
  return CIM_SUCCESS;
}

CimStatus MePefSetProperty(ProviderRecord* record, const char* objectPath, const char* propertyName,
                           const char* value) {
  if (record == nullptr || record->authContext == nullptr || objectPath == nullptr || propertyName == nullptr ||
      value == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  uint8_t displayIndex = 0;
  uint32_t number = 0;
  // Resolved before the name is examined, so a bad path or a missing privilege is reported even
  // for a property that cannot be written.
  if (CimStatus status = Resolve(record, objectPath, OBJMGR_PRIV_CONFIGURE, &displayIndex, &number)) return status;
  QOR_TRACE_DEBUG("ipmiIndex = %u\n", number);
  if (std::strcmp(propertyName, kKeyName) == 0) return CIM_NOT_SUPPORTED;

  if (std::strcmp(propertyName, "EnableAlerts") == 0) {
    uint32_t word = 0;
    if (!ReadActionWord(number, &word)) {
      QOR_TRACE_ASSERT();
      return CIM_FAILED;
    }
    // Only the exact text "1" enables; any other value counts as a request to disable.
    const bool enable = std::strcmp(value, "1") == 0;
    // When the bit already has the wanted state, the controller is not written to at all.
    if (((word & kAlertBit) != 0) == enable) {
      if (enable) QOR_TRACE_DEBUG("Alerts are already enabled for specified filter\n");
      else QOR_TRACE_DEBUG("Alerts are already disabled for specified filter\n");
      return CIM_SUCCESS;
    }
    // Only the alert bit changes and the rest of the word is kept: disabling alerts on 0x9 writes
    // 0x8, so the power cycle stays configured.
    if (!WriteActionWord(number, enable ? (word | kAlertBit) : (word & ~kAlertBit))) {
      QOR_TRACE_ASSERT();
      return CIM_FAILED;
    }
    return CIM_SUCCESS;
  }

  if (std::strcmp(propertyName, "FilterAction") == 0) {
    uint32_t word = 0;
    if (!ReadActionWord(number, &word)) return CIM_FAILED;
    // Keeps the alert setting and drops the old action, so that two actions never add up. With the
    // word 0x9 and the value "2", this leaves 0x1 and the result is 0x5: alert and reset.
    word &= kAlertBit;
    if (std::strcmp(value, "1") == 0) word |= kPowerOffBit;
    else if (std::strcmp(value, "2") == 0) word |= kResetBit;
    else if (std::strcmp(value, "3") == 0) word |= kPowerCycleBit;
    return WriteActionWord(number, word) ? CIM_SUCCESS : CIM_FAILED;
  }

  const PropertyTableEntry* row = PropertyTableFind(mePefPropertyTable(), propertyName);
  // A write does not distinguish an unknown property from a read-only one as the read does; both
  // give CIM_FAILED.
  if (row == nullptr || !row->HasSetter()) return CIM_FAILED;
  return PropertyRowSet(*row, static_cast<uint8_t>(number), value) == ACCESSOR_OK ? CIM_SUCCESS : CIM_FAILED;
}

// Every table row named in the list is written through the record's SetProperty slot, in table
// order, as the keyed providers do; it never touches EnableAlerts. 4 where they answer 1.
CimStatus MePefModifyInstance(ProviderRecord* record, const char* objectPath, const char* list) {
  return KeyedModifyInstance(kPefMember, record, objectPath, list);
}
