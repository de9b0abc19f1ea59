// Event filter accessors over the standard filter table: action, enable state, name and whether a
// filter is shown to users. Filter numbers 1 to 39 unless said otherwise.
#include <cstdio>
#include <cstring>

#include "accessor_rows.h"
#include "pef.h"
#include "strlib.h"
#include "tracelog.h"

namespace {
constexpr const char* kAccessorUnit = "pef";
// Highest filter number the range tests accept. It has two digits, so a filter number as text
// needs at most three bytes with its terminator.
constexpr uint8_t kFilters = 39;

// Traces a number outside 1 to 39 and answers false, leaving the status to the caller. Callers run
// it before the controller call, so a bad number does not become a request.
bool FilterInRange(uint8_t filter) {
  if (filter >= 1 && filter <= kFilters) return true;
  TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid PEF index specified: %d\n", kAccessorUnit, __LINE__, filter);
  return false;
}

// Reads the whole table entry and decides from its severity, trigger and sensor type; the filter's
// enable state is not consulted.
AccessorStatus Displayable(uint8_t filter, char* out, uint16_t size) {
  if (out == nullptr || size < 2 || filter > kFilters) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  PefFilterEntry e = {};
  if (QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getPefTblEntry>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, filter, &e)) {
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: IPMIGetEventFilterEntry() failed, rc = 0x%08x, index = %u\n",
                    kAccessorUnit, __LINE__, rc, filter);
    // A failed read of the whole entry is reported as ACCESSOR_PEF here and in PefGetFilterName,
    // while the action and enable-state calls report ACCESSOR_FAILED.
    return ACCESSOR_PEF;
  }
  bool shown;
  // Severity 4 hides the filter whatever its trigger and sensor type, so this test must stay ahead
  // of the general case.
  if (e.eventSeverity == 4) {
    shown = false;
  } else if (e.eventSeverity == 2) {
    // Severity 2 is shown for one combination only: trigger 0xF0 with sensor type 0x15 gives "1",
    // but trigger 0xF0 with sensor type 7 gives "0".
    shown = e.eventTrigger == 0xF0 && e.sensorType == 0x15;
    if (shown) TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: SD card filter %d is displayable\n", kAccessorUnit, __LINE__, filter);
  } else {
    // Other severities show the filter unless trigger bit 0x80 is set and the sensor type is
    // neither 7 nor 8. Trigger 0x6F is shown with whatever sensor type, 0x81 with type 7 is shown,
    // and 0x81 with type 1 is hidden.
    shown = !((e.eventTrigger & 0x80) && e.sensorType != 7 && e.sensorType != 8);
    if (shown) TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Filter %d is displayable\n", kAccessorUnit, __LINE__, filter);
  }
  return AccessorPutText(kAccessorUnit, shown ? "1" : "0", out, size);
}
}  // namespace

AccessorStatus PefGetEventFilterAction(uint8_t filter, char* out, uint16_t size) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!FilterInRange(filter)) return ACCESSOR_INVALID;
  // Four bytes hold the largest 8-bit action, "255", and its terminator.
  if (size < 4) {
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid PEF Action buffer length\n", kAccessorUnit, __LINE__);
    return ACCESSOR_INVALID;
  }
  uint32_t action = 0;
  if (QorIpmiCall<&QorIpmi::getPefTblEntryAction>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, filter, &action) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  // Room for a full 32-bit value: ten digits and a terminator.
  char text[12];
  snprintf(text, sizeof text, "%u", action);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

// StrToUINT32 without an errno test or range check; the operation takes its low 8 bits.
AccessorStatus PefSetEventFilterAction(uint8_t filter, const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!FilterInRange(filter)) return ACCESSOR_INVALID;
  // The narrowing cast in the call below turns "258" into 2.
  const uint32_t action = StrToUINT32(value);
  if (QorIpmiCall<&QorIpmi::setPefTblEntryAction>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, filter,
                                                  static_cast<uint8_t>(action)) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus PefGetFilterEnabled(uint8_t filter, char* out, uint16_t size) {
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!FilterInRange(filter)) return ACCESSOR_INVALID;
  uint32_t state = 0;
  if (QorIpmiCall<&QorIpmi::getPefTblEntryState>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, filter, &state) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  // Exactly 1 reads as enabled; other state values become "0".
  return AccessorPutText(kAccessorUnit, state == 1 ? "1" : "0", out, size);
}

AccessorStatus PefSetFilterEnable(uint8_t filter, const char* value) {
  if (!ValidateBooleanValue(value)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (QorIpmiCall<&QorIpmi::setPefTblEntryState>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, filter,
                                                 static_cast<uint32_t>(value[0] == '1')) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

// No trace on any path; a name that does not fit gives 2 with the output unchanged.
AccessorStatus PefGetFilterName(uint8_t filter, char* out, uint16_t size) {
  if (out == nullptr || size < 64 || filter < 1 || filter > kFilters) return ACCESSOR_INVALID;
  PefFilterRecord record = {};
  // The read fills only the entry part of the record, so the number is set here for the name
  // lookup, which receives both.
  record.filterNumber = filter;
  if (QorIpmiCall<&QorIpmi::getPefTblEntry>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, filter, &record.entry) != 0)
    return ACCESSOR_PEF;
  const char* name = CPDCGetPEFName(&record);
  // The 64-byte minimum does not cover a name that uses more of the 128-byte name buffer, so the
  // real length is tested too. With size 64, a name of 63 characters fits and one of 64 is
  // refused.
  if (strlen(name) + 1 > size) return ACCESSOR_INVALID;
  memcpy(out, name, strlen(name) + 1);
  return ACCESSOR_OK;
}

AccessorStatus PefGetFilterKeyValue(uint8_t, char*, uint16_t) { return ACCESSOR_NOT_DONE; }

// Wraps Displayable so that the exit trace follows each of its returns, early failures included.
AccessorStatus PefGetFilterDisplayable(uint8_t filter, char* out, uint16_t size) {
  QOR_TRACE_ENTER("PefGetFilterDisplayable");
  const AccessorStatus rc = Displayable(filter, out, size);
  QOR_TRACE_EXIT("PefGetFilterDisplayable");
  return rc;
}

AccessorStatus PefGetEventFilterIndex(uint8_t filter, char* out, uint16_t size) {
  if (out == nullptr || size < 33) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (filter < 1 || filter > kFilters) {
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid PEF Filter index specified: %d\n", kAccessorUnit, __LINE__,
                    filter);
    return ACCESSOR_INVALID;
  }
  char text[4];
  snprintf(text, sizeof text, "%d", filter);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus PefSetEventFilterAlert(uint8_t, const char*) { return ACCESSOR_NOT_DONE; }
AccessorStatus PefGetEventFilterAlert(uint8_t, char*, uint16_t) { return ACCESSOR_NOT_DONE; }
AccessorStatus PefSetAlerts(uint8_t, const char*) { return ACCESSOR_NOT_DONE; }
AccessorStatus PefGetAlerts(uint8_t, char*, uint16_t) { return ACCESSOR_NOT_DONE; }

// The table is static, so the returned span stays valid after the call. A null setter marks a
// read-only row.
std::span<const IndexedAccessorEntry> PefAccessorEntries() {
  static const IndexedAccessorEntry kEntries[] = {
      {"FilterAction", PefGetEventFilterAction, PefSetEventFilterAction},
      {"FilterEnabled", PefGetFilterEnabled, PefSetFilterEnable},
      {"FilterName", PefGetFilterName, nullptr},
      {"FilterKeyValue", PefGetFilterKeyValue, nullptr},
      {"Displayable", PefGetFilterDisplayable, nullptr},
  };
  return kEntries;
}
