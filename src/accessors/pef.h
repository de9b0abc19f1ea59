// Event filter accessors, and the filter-record module that names and lists filters through
// callbacks its user attaches.
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"
#include "ipmi_pet_pef.h"

AccessorStatus PefGetEventFilterAction(uint8_t filter, char* out, uint16_t size);
AccessorStatus PefSetEventFilterAction(uint8_t filter, const char* value);
AccessorStatus PefGetFilterEnabled(uint8_t filter, char* out, uint16_t size);
AccessorStatus PefSetFilterEnable(uint8_t filter, const char* value);
AccessorStatus PefGetFilterName(uint8_t filter, char* out, uint16_t size);
AccessorStatus PefGetFilterKeyValue(uint8_t filter, char* out, uint16_t size);
AccessorStatus PefGetFilterDisplayable(uint8_t filter, char* out, uint16_t size);
AccessorStatus PefGetEventFilterIndex(uint8_t filter, char* out, uint16_t size);
AccessorStatus PefSetEventFilterAlert(uint8_t filter, const char* value);
AccessorStatus PefGetEventFilterAlert(uint8_t filter, char* out, uint16_t size);
AccessorStatus PefSetAlerts(uint8_t filter, const char* value);
AccessorStatus PefGetAlerts(uint8_t filter, char* out, uint16_t size);
// The rows of the event-filter class: no key row; "FilterIndex" and "EnableAlerts" are not rows.
std::span<const IndexedAccessorEntry> PefAccessorEntries();

#pragma pack(push, 1)
struct PefFilterRecord {
  uint8_t filterNumber;
  PefFilterEntry entry;
};
#pragma pack(pop)
static_assert(sizeof(PefFilterRecord) == 21);

// A u64 count, then that many 21-byte records without gaps; the caller frees it.
struct PefFilterList {
  uint64_t count;
  uint8_t records[];
};

struct CPDCCallbacks {
  uint32_t (*getFilterCount)(uint8_t* count, void* context);
  uint32_t (*getFilter)(uint8_t filterNumber, PefFilterRecord* record, void* context);
  uint32_t (*setFilter)(const PefFilterRecord* record, void* context);
  void* reserved;  // kept, never called
};

uint32_t CPDCAttach(const CPDCCallbacks* callbacks);
uint32_t CPDCDetach();
// The name in the module's 128-byte buffer, overwritten by the next call.
const char* CPDCGetPEFName(const PefFilterRecord* record);
// Null without a status pointer, or with status 0xFFFF when no table was attached or memory ran out.
PefFilterList* CPDCGetPEFListTobeDisplayedOption(void* unused, uint16_t* status, void* context, uint32_t option);
PefFilterList* CPDCGetPEFListTobeDisplayed(void* unused, uint16_t* status, void* context);
// 0xFFFF when no table was attached.
uint32_t CPDCSetPEFConfig(uint8_t filterNumber, uint8_t configuration, uint8_t action, void* context);
// Tests: the module's table and name buffer back to their start.
void CPDCResetForTest();
