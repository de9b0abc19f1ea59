// Filter-record module: names a filter from its sensor type, severity and trigger, lists the
// filters to be displayed and changes a filter, through the callbacks attached.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pef.h"
#include "seltext/seltext.h"

namespace {
// Shared by all calls and empty until CPDCAttach copies a table in, so each operation first checks
// the pointers it needs.
CPDCCallbacks g_callbacks = {};
// Holds the last name made: the next CPDCGetPEFName call overwrites the text an earlier one
// returned.
char g_name[128] = {};
constexpr uint16_t kNoTable = 0xFFFF;

// Severity is a single bit whose position is the table index, so 16 (bit 4) gives entry 4. Zero or
// several bits give entry 0.
const char* SeverityText(uint8_t severity) {
  switch (severity) {
    case 2: return g_StatusTable[1];
    case 4: return g_StatusTable[2];
    case 8: return g_StatusTable[3];
    case 16: return g_StatusTable[4];
    case 32: return g_StatusTable[5];
    default: return g_StatusTable[0];
  }
}

// Shown unless normal, or a sensor-specific trigger of a sensor other than processor or power supply.
bool Listed(const PefFilterEntry& e) {
  // For example, trigger 0xEF on sensor type 3 is left out, but on type 7 it is listed unless the
  // severity is 4.
  return e.eventSeverity != 4 && (!(e.eventTrigger & 0x80) || e.sensorType == 7 || e.sensorType == 8);
}
}  // namespace

uint32_t CPDCAttach(const CPDCCallbacks* callbacks) {
  // A null table leaves the earlier callbacks in force and still reports success.
  if (callbacks != nullptr) g_callbacks = *callbacks;
  return 0;
}

uint32_t CPDCDetach() { return 0; }

void CPDCResetForTest() {
  g_callbacks = {};
  memset(g_name, 0, sizeof g_name);
}

const char* CPDCGetPEFName(const PefFilterRecord* record) {
  if (record == nullptr) return nullptr;
  const PefFilterEntry& e = record->entry;
  if (e.sensorNumber == 0) {
    snprintf(g_name, sizeof g_name, "Unknown");
    return g_name;
  }
  // The top bit is a flag apart from the trigger type: 0xEF gives 0x6F here, and the flag is
  // tested again below.
  const uint8_t trigger = e.eventTrigger & 0x7F;
  const char* sensor = e.sensorType == 3 ? "System Power" : CSSGetSensorTypeStr(e.sensorType, trigger);
  if (sensor == nullptr) sensor = "";
  const char* severity = SeverityText(e.eventSeverity);
  if (trigger == 0x0B) {
    snprintf(g_name, sizeof g_name, "%s",
             (e.eventData1OffsetMask[0] & 0x02) ? "Redundancy Lost Filter" : "Redundancy Degraded Filter");
  } else if ((trigger == 0x6F || trigger == 0x70) && (e.eventTrigger & 0x80)) {
    snprintf(g_name, sizeof g_name, "%s Absent %s Assert Filter", sensor, severity);
  } else {
    const bool absent = e.sensorType == 0x15 && e.eventSeverity == 2;
    snprintf(g_name, sizeof g_name, "%s%s %s Assert Filter", sensor, absent ? " Absent" : "", severity);
  }
  return g_name;
}

PefFilterList* CPDCGetPEFListTobeDisplayedOption(void*, uint16_t* status, void* context, uint32_t option) {
  if (status == nullptr) return nullptr;
  if (g_callbacks.getFilterCount == nullptr || g_callbacks.getFilter == nullptr) {
    *status = kNoTable;
    return nullptr;
  }
  uint8_t count = 0;
  *status = static_cast<uint16_t>(g_callbacks.getFilterCount(&count, context));
  if (*status != 0) return nullptr;
  // Sized for every filter, though fewer may be listed. The block comes from malloc and passes to
  // the caller.
  auto* list = static_cast<PefFilterList*>(malloc(sizeof(uint64_t) + sizeof(PefFilterRecord) * count));
  if (list == nullptr) {
    *status = kNoTable;
    return nullptr;
  }
  list->count = 0;
  // Filters are numbered from 1. The counter is wider than count because an 8-bit one would wrap
  // at 255 and never end the loop.
  for (unsigned n = 1; n <= count; ++n) {
    PefFilterRecord record = {};
    *status = static_cast<uint16_t>(g_callbacks.getFilter(static_cast<uint8_t>(n), &record, context));
    // The filters gathered so far are still returned, so a list can come with a nonzero status.
    if (*status != 0) break;
    // Option 1 takes every filter; other values apply the display rule.
    if (option == 1 || Listed(record.entry)) {
      memcpy(list->records + list->count * sizeof record, &record, sizeof record);
      ++list->count;
    }
  }
  return list;
}

PefFilterList* CPDCGetPEFListTobeDisplayed(void* unused, uint16_t* status, void* context) {
  return CPDCGetPEFListTobeDisplayedOption(unused, status, context, 0);
}

uint32_t CPDCSetPEFConfig(uint8_t filterNumber, uint8_t configuration, uint8_t action, void* context) {
  if (g_callbacks.getFilter == nullptr || g_callbacks.setFilter == nullptr) return kNoTable;
  PefFilterRecord record = {};
  // Reads the record first so that the write changes two fields and keeps the rest. A failed read
  // writes nothing.
  if (uint32_t rc = g_callbacks.getFilter(filterNumber, &record, context)) return rc;
  record.entry.filterConfiguration = configuration;
  record.entry.eventFilterAction = action;
  return g_callbacks.setFilter(&record, context);
}
