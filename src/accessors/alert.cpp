// E-mail alert destinations 1 to 4: enable, address and custom message, one group record each.
#include <cstdio>
#include <cstring>

#include "accessor_rows.h"
#include "alert.h"
#include "qorext_records.h"

namespace {
// Serves the e-mail alert settings, with one controller record per destination selected by an
// index that travels with each read and write. Getters come straight from the indexed row macro,
// which checks the index first. Setters go through a local helper that checks value and length
// before the index, then joins the common row flow. The destination number itself is answered
// without a controller read.
constexpr const char* kAccessorUnit = "alert";
using G = QorEmailAlertCfg;

constexpr uint8_t kDestinations = 4;
// Only the indexed read and write are filled in; the plain ones stay null, so these rows must be
// used with an index.
constexpr AccessorSource kEmail =
    AccessorIndexedGroupSource<&QorIpmi::getQorEmailAlertCfg, &QorIpmi::setQorEmailAlertCfg, G>();
// clang-format off
constexpr AccessorRow kEnabled = ACC_FLAG(kEmail, G, AlertEnabled, 0x1);
// 64 characters are accepted and 65 refused; the 65-byte minimum output is those 64 plus the
// terminator.
constexpr AccessorRow kAddress = ACC_TEXT(kEmail, G, EmailAddress, 0x2, 65, 65, ACCESSOR_TOO_LONG);
constexpr AccessorRow kMessage = ACC_TEXT(kEmail, G, CustomMessage, 0x4, 33, 33, ACCESSOR_TOO_LONG);
// clang-format on

bool InRange(uint8_t index) { return index >= 1 && index <= kDestinations; }

// Texts: presence, then length, then the destination number.
AccessorStatus Set(const AccessorRow& row, uint8_t index, const char* value) {
  // Must come first, since strlen below reads the value.
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // The rule test matters: the flag row has a limit of 0, which any length would reach. For
  // destination 9, a 70-character address therefore gives ACCESSOR_TOO_LONG, not ACCESSOR_INVALID.
  if (row.rule == AccessorRule::Text && strlen(value) >= row.limit) return ACCESSOR_FAIL(row.limitStatus);
  if (!InRange(index)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowSet(row, kAccessorUnit, value, index);
}
}  // namespace

INDEXED_ROW_GETTER(AlertEnabled, kEnabled, kDestinations)
INDEXED_ROW_GETTER(AlertGetEmailAddress, kAddress, kDestinations)
INDEXED_ROW_GETTER(AlertGetCustomMessage, kMessage, kDestinations)

AccessorStatus AlertEnable(uint8_t index, const char* value) { return Set(kEnabled, index, value); }
AccessorStatus AlertSetEmailAddress(uint8_t index, const char* value) { return Set(kAddress, index, value); }
AccessorStatus AlertSetCustomMessage(uint8_t index, const char* value) { return Set(kMessage, index, value); }

// The destination number as "%d", within the output like every getter.
AccessorStatus AlertGetAlertID(uint8_t index, char* out, uint16_t size) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!InRange(index)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Room for the three digits of any 8-bit index and the terminator.
  char text[4];
  snprintf(text, sizeof text, "%d", index);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

std::span<const IndexedAccessorEntry> AlertAccessorEntries() {
  // AlertID has no setter, because it is the key that selects the record.
  static const IndexedAccessorEntry kEntries[] = {
      {"AlertID", AlertGetAlertID, nullptr},
      {"Enabled", AlertEnabled, AlertEnable},
      {"EmailAddress", AlertGetEmailAddress, AlertSetEmailAddress},
      {"CustomMessage", AlertGetCustomMessage, AlertSetCustomMessage},
  };
  return kEntries;
}
