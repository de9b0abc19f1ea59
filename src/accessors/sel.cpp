// System event log access for the message-log and log-record providers: clear, count, and one
// entry as a record or as text. Positions are 1-based; the SEL operations take position - 1.
#include "accessor.h"
#include "logging.h"
#include "qoripmi.h"

namespace {
// Clears the system event log, counts its entries and fetches one of them through the shared
// g_pQorIpmi object. Callers give 1-based positions, which Index turns into the 0-based ones of
// getSel. SelGet first reads the record and then has that same record converted to text, and
// SelGetTextByIndex is SelGet without the next position.
constexpr const char* kAccessorUnit = "sel";

// Position 1 gives 0. Position 0 wraps to 65535 through the 16-bit cast, not to a 32-bit maximum.
uint32_t Index(uint16_t position) { return static_cast<uint16_t>(position - 1); }
}  // namespace

AccessorStatus SelClear() {
  if (QorIpmiCall<&QorIpmi::clearSel>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus SelGetNumberOfEntries(uint16_t* count) {
  if (count == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (QorIpmiCall<&QorIpmi::getNumbOfSelEntries>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, count) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus SelGetData(uint16_t position, SELEntryRecord* record, uint16_t* next) {
  if (record == nullptr || next == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // The next position is handed back as getSel gives it, without the shift that Index applies to
  // the input.
  if (QorIpmiCall<&QorIpmi::getSel>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, Index(position), record, next) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus SelGet(uint16_t position, uint16_t* next, char* description, uint16_t descriptionSize, char* date,
                      uint16_t dateSize, uint8_t* severity, SELEntryRecord* record) {
  if (next == nullptr || description == nullptr || date == nullptr || severity == nullptr || record == nullptr)
    return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (QorIpmiCall<&QorIpmi::getSel>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, Index(position), record, next) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  // The conversion reads the record filled by the call above, so the order matters. If it fails,
  // record and next have already been passed to getSel and may hold the new entry.
  if (QorIpmiCall<&QorIpmi::convertSelToString>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, record, description,
                                                descriptionSize, date, dateSize, severity) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus SelGetTextByIndex(uint16_t position, char* description, uint16_t descriptionSize, char* date,
                                 uint16_t dateSize, uint8_t* severity, SELEntryRecord* record) {
  // Takes the next position that SelGet insists on, since a null pointer there is refused, and
  // drops it.
  uint16_t next = 0;
  return SelGet(position, &next, description, descriptionSize, date, dateSize, severity, record);
}
