// E-mail alert destinations 1 to 4: enable, address and custom message, one group record each.
#include <cstdio>
#include <cstring>

#include "accessor_rows.h"
#include "alert.h"
#include "qorext_records.h"

namespace {
constexpr const char* kAccessorUnit = "alert";
using G = QorEmailAlertCfg;

// The destination's record as a one-record source: the index travels beside it.
uint8_t g_destination = 0;
constexpr AccessorSource kEmail = {
    static_cast<uint16_t>(sizeof(G)),
    [](void* r) {
      return QorIpmiCall<&QorIpmi::getQorEmailAlertCfg>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, g_destination,
                                                        static_cast<G*>(r));
    },
    [](uint16_t mask, const void* r) {
      return QorIpmiCall<&QorIpmi::setQorEmailAlertCfg>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, g_destination,
                                                        static_cast<uint32_t>(mask), static_cast<const G*>(r));
    },
    false};
// clang-format off
constexpr AccessorRow kEnabled = ACC_FLAG(kEmail, G, AlertEnabled, 0x1);
constexpr AccessorRow kAddress = ACC_TEXT(kEmail, G, EmailAddress, 0x2, 65, 65, ACCESSOR_TOO_LONG);
constexpr AccessorRow kMessage = ACC_TEXT(kEmail, G, CustomMessage, 0x4, 33, 33, ACCESSOR_TOO_LONG);
// clang-format on

bool InRange(uint8_t index) { return index >= 1 && index <= 4; }

AccessorStatus Get(const AccessorRow& row, uint8_t index, char* out, uint16_t size) {
  if (!InRange(index)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  g_destination = index;
  return AccessorRowGet(row, kAccessorUnit, out, size);
}

// Texts: presence, then length, then the destination number.
AccessorStatus Set(const AccessorRow& row, uint8_t index, const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (row.rule == AccessorRule::Text && strlen(value) >= row.limit) return ACCESSOR_FAIL(row.limitStatus);
  if (!InRange(index)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  g_destination = index;
  return AccessorRowSet(row, kAccessorUnit, value);
}
}  // namespace

AccessorStatus AlertEnabled(uint8_t index, char* out, uint16_t size) { return Get(kEnabled, index, out, size); }
AccessorStatus AlertEnable(uint8_t index, const char* value) { return Set(kEnabled, index, value); }
AccessorStatus AlertGetEmailAddress(uint8_t index, char* out, uint16_t size) { return Get(kAddress, index, out, size); }
AccessorStatus AlertSetEmailAddress(uint8_t index, const char* value) { return Set(kAddress, index, value); }
AccessorStatus AlertGetCustomMessage(uint8_t index, char* out, uint16_t size) { return Get(kMessage, index, out, size); }
AccessorStatus AlertSetCustomMessage(uint8_t index, const char* value) { return Set(kMessage, index, value); }

// The destination number as "%d", within the output like every getter.
AccessorStatus AlertGetAlertID(uint8_t index, char* out, uint16_t size) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!InRange(index)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  char text[4];
  snprintf(text, sizeof text, "%d", index);
  return AccessorPutText(kAccessorUnit, text, out, size);
}
