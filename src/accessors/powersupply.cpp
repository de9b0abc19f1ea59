// Power-supply accessors, by supply number 1 to 8: ratings, status bits, firmware version, current
// draw and type. Nothing is cached.
#include <cstdio>
#include <cstring>
#include <string>

#include "accessor_rows.h"
#include "power.h"
#include "qoripmi.h"
#include "tracelog.h"

// PowerSupplyGetPowStatus indexes this table by bit number, so a row may not be moved without
// changing what a bit reports. A const array has internal linkage by default; the extern
// declaration in power.h, included above, is what makes this one visible to other sources.
const char* const g_PsSensorStatus[8] = {"Present",
                                         "PSU failure",
                                         "Predictive failure",
                                         "Input lost",
                                         "Input lost or out-of-range",
                                         "Input present but out-of-range",
                                         "Configuration error",
                                         "Low input voltage"};

namespace {
constexpr const char* kAccessorUnit = "powersupply";

// Traces the call before checking, so rejected calls show up in the trace too. It only answers yes
// or no; the caller turns a refusal into ACCESSOR_INVALID.
bool Valid(uint8_t index, const char* out, const char* function) {
  QOR_TRACE_DEBUG("Function --- > %s\n\n", function);
  return out != nullptr && index >= 1 && index <= 8;
}

// One value of one supply through its slot: 0, or the failure log and 11.
template <auto Get, typename V>
AccessorStatus Read(uint8_t index, V* value) {
  // The supply number is widened to 32 bits for the slot call. Any non-zero controller result
  // becomes the same ACCESSOR_FAILED.
  if (QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<uint32_t>(index), value) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

// Shared body of the two ratings, which differ only in the slot given as the template argument.
// The caller passes its own __func__ so that the trace names the public function and not this
// helper.
template <auto Get>
AccessorStatus Watts(uint8_t index, char* out, uint16_t size, const char* function) {
  if (!Valid(index, out, function)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint16_t watts = 0;
  // Read has already logged the failure, so the plain code is returned here; ACCESSOR_FAIL would
  // log it a second time.
  if (Read<Get>(index, &watts) != 0) return ACCESSOR_FAILED;
  // The largest reading, "65535 W", needs 8 bytes with its terminator.
  char text[12];
  snprintf(text, sizeof text, "%d W", watts);
  return AccessorPutText(kAccessorUnit, text, out, size);
}
}  // namespace

AccessorStatus PowerSupplyGetIndex(uint8_t index, char* out, uint16_t size) {
  // Four bytes hold any 8-bit number as text, three digits and the terminator, so smaller buffers
  // are refused even though valid supply numbers have one digit.
  if (!Valid(index, out, __func__) || size < 4) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  char text[4];
  snprintf(text, sizeof text, "%d", index);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus PowerSupplyGetMaxInPow(uint8_t index, char* out, uint16_t size) {
  return Watts<&QorIpmi::getQorPowerSupplyMaxInPower>(index, out, size, __func__);
}

AccessorStatus PowerSupplyGetMaxOpPow(uint8_t index, char* out, uint16_t size) {
  return Watts<&QorIpmi::getQorPowerSupplyMaxOpPower>(index, out, size, __func__);
}

// The texts of the set status bits from bit 0 up, joined by "|"; no bit set: "Absent".
AccessorStatus PowerSupplyGetPowStatus(uint8_t index, char* out, uint16_t size) {
  if (!Valid(index, out, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint8_t status = 0;
  if (Read<&QorIpmi::getQorPowerSupplyStatus>(index, &status) != 0) return ACCESSOR_FAILED;
  QOR_TRACE_DEBUG("Sensor State = %d\n", status);
  std::string text;
  // A status of 0x09 has bits 0 and 3 set and gives "Present|Input lost". The separator is added
  // only once there is text, so none leads the result.
  for (int bit = 0; bit < 8; ++bit) {
    if ((status >> bit & 1) == 0) continue;
    if (!text.empty()) text += '|';
    text += g_PsSensorStatus[bit];
  }
  // "Absent" needs the whole byte to be zero. With 0x02, bit 0 is clear as well, yet the result is
  // "PSU failure" alone.
  return AccessorPutText(kAccessorUnit, status == 0 ? "Absent" : text.c_str(), out, size);
}

AccessorStatus PowerSupplyGetFwVer(uint8_t index, char* out, uint16_t size) {
  if (!Valid(index, out, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint8_t version[8] = {};
  if (Read<&QorIpmi::getQorPowerSupplyFwVer>(index, version) != 0) return ACCESSOR_FAILED;
  // A version that fills all 8 bytes has no terminator, so the length is bounded by strnlen and
  // the string copy supplies the end that AccessorPutText needs.
  const std::string text(reinterpret_cast<const char*>(version), strnlen(reinterpret_cast<const char*>(version), 8));
  return AccessorPutText(kAccessorUnit, text.c_str(), out, size);
}

AccessorStatus PowerSupplyGetCurrentDraw(uint8_t index, char* out, uint16_t size) {
  if (!Valid(index, out, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint16_t tenths = 0;
  if (Read<&QorIpmi::getQorPowerSupplyCurrDraw>(index, &tenths) != 0) return ACCESSOR_FAILED;
  char text[24];
  // A raw 37 gives "3.70 Amps". The reading moves in steps of a tenth, so the second decimal is 0.
  // The largest value, "6553.50 Amps", fits the buffer easily.
  snprintf(text, sizeof text, "%01.02f Amps", static_cast<double>(static_cast<float>(tenths * 0.1)));
  return AccessorPutText(kAccessorUnit, text, out, size);
}

// 0 "AC", 1 "DC"; another type writes nothing.
AccessorStatus PowerSupplyGetType(uint8_t index, char* out, uint16_t size) {
  if (!Valid(index, out, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint16_t type = 0;
  if (Read<&QorIpmi::getQorPowerSupplyType>(index, &type) != 0) return ACCESSOR_FAILED;
  if (type > 1) return ACCESSOR_OK;
  return AccessorPutText(kAccessorUnit, type == 0 ? "AC" : "DC", out, size);
}

std::span<const IndexedAccessorEntry> PowerSupplyAccessorEntries() {
  // Static storage keeps the returned span valid after the call. The null third column marks every
  // value here as one without a setter.
  static const IndexedAccessorEntry kEntries[] = {
      {"PowerSupplyIndex", PowerSupplyGetIndex, nullptr},
      {"PowerSupplyIpPower", PowerSupplyGetMaxInPow, nullptr},
      {"PowerSupplyOpPower", PowerSupplyGetMaxOpPow, nullptr},
      {"PowerSupplyStatus", PowerSupplyGetPowStatus, nullptr},
      {"PowerSupplyFwVer", PowerSupplyGetFwVer, nullptr},
      {"PowerSupplyCurrDraw", PowerSupplyGetCurrentDraw, nullptr},
      {"PowerSupplyType", PowerSupplyGetType, nullptr},
  };
  return kEntries;
}
