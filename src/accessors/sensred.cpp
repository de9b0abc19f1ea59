// Power redundancy accessors (one instance): the policy by name or code, the capability bits and
// the redundancy state as text. Nothing is cached.
#include <strings.h>

#include <cstdio>
#include <string>

#include "accessor_rows.h"
#include "power.h"
#include "qoripmi.h"
#include "strlib.h"
#include "tracelog.h"

// Reports and sets the power supply redundancy policy and reports its capabilities and state, for
// the one instance kInstance. This table links policy names to codes and is used in three ways: by
// name when setting, by code when reading the policy, and by position when listing capabilities.
// The getters fetch one byte through Read and turn it into text for AccessorPutText. The row order
// is therefore part of the logic: capability bit n belongs to row n + 1.
const SensorRedundancyName sensor_redun_map[5] = {
    {"N/A", 0}, {"NonRedundant", 1}, {"1+1Redundant", 2}, {"2+1Redundant", 4}, {"2+2Redundant", 8}};

namespace {
constexpr const char* kAccessorUnit = "sensred";
constexpr uint32_t kInstance = 1;
constexpr uint8_t kNotApplicable = 0x80;
constexpr uint8_t kUnavailable = 0xE0;
const char* const g_PowerSupplySensorStat[3] = {"Full", "Lost", "Degraded"};

// The getter is a template argument, so one body serves policy, capabilities and status. Failures
// pass through ACCESSOR_FAIL here, which is why the callers return a bare ACCESSOR_FAILED.
template <auto Get>
AccessorStatus Read(uint8_t* value) {
  if (QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, kInstance, value) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}
}  // namespace

uint32_t SensorRedNameToId(const char* name, uint8_t* code) {
  if (name == nullptr || code == nullptr) return 1;
  for (const SensorRedundancyName& row : sensor_redun_map) {
    if (strcasecmp(row.name, name) == 0) {
      *code = row.code;
      return 0;
    }
  }
  return 1;
}

// The caller must supply at least 13 bytes: names such as "NonRedundant" have 12 characters plus
// the terminator. An unknown code still writes "N/A", but returns 1.
uint32_t SensorRedIdToName(uint8_t code, char* out) {
  for (const SensorRedundancyName& row : sensor_redun_map) {
    if (row.code == code) {
      snprintf(out, 13, "%s", row.name);
      return 0;
    }
  }
  snprintf(out, 13, "%s", "N/A");
  return 1;
}

AccessorStatus SensorRedundancyGetIndex(char* out, uint16_t size) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorPutText(kAccessorUnit, "1", out, size);
}

AccessorStatus SensorRedundancyGetPolicy(char* out, uint16_t size) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint8_t policy = 0;
  if (Read<&QorIpmi::getQorSensorRedundancyPolicy>(&policy) != 0) return ACCESSOR_FAILED;
  QOR_TRACE_DEBUG("Returned Value = %d\n", policy);
  char name[13] = "N/A";
  // The code 0x80 is a valid answer and keeps the preset "N/A" with success. Another code outside
  // the table, such as 3, also yields the text "N/A", but the call then ends in ACCESSOR_FAILED.
  const uint32_t unknown = policy == kNotApplicable ? 0 : SensorRedIdToName(policy, name);
  if (AccessorStatus rc = AccessorPutText(kAccessorUnit, name, out, size)) return rc;
  return unknown ? ACCESSOR_FAIL(ACCESSOR_FAILED) : ACCESSOR_OK;
}

// "N/A" sends nothing; a number is sent as it stands; else a policy name.
AccessorStatus SensorRedundancySetPolicy(const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // This test must precede the name lookup, which would find "N/A" in the table and send code 0.
  if (strcasecmp(value, "N/A") == 0) return ACCESSOR_OK;
  uint8_t code = 0;
  if (StrIsNumeric(value) || StrIsHexValue(value))
    code = StrToUINT8(value);
  else if (SensorRedNameToId(value, &code) != 0)
    return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (QorIpmiCall<&QorIpmi::setQorSensorRedundancyPolicy>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, kInstance, code) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

// The policy names of capability bits 0 to 3, joined by ","; none set: "N/A".
AccessorStatus SensorRedundancyGetCapabilities(char* out, uint16_t size) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint8_t bits = 0;
  if (Read<&QorIpmi::getQorSensorRedundancyCap>(&bits) != 0) return ACCESSOR_FAILED;
  std::string text;
  for (int bit = 0; bit < 4; ++bit) {
    if ((bits >> bit & 1) == 0) continue;
    if (!text.empty()) text += ',';
    // Row 0 is "N/A" and has no bit, hence the + 1. Bits 0x05 give rows 1 and 3, so the text is
    // "NonRedundant,2+1Redundant".
    text += sensor_redun_map[bit + 1].name;
  }
  return AccessorPutText(kAccessorUnit, text.empty() ? "N/A" : text.c_str(), out, size);
}

AccessorStatus SensorRedundancyGetStatus(char* out, uint16_t size) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint8_t state = 0;
  if (Read<&QorIpmi::getQorSensorRedundancyStatus>(&state) != 0) return ACCESSOR_FAILED;
  QOR_TRACE_DEBUG("Returned Value = %d\n", state);
  const char* text = "";
  // Both special values have their low three bits clear, so they must be caught before the mask,
  // or they would end as an empty text.
  if (state == kNotApplicable || state == kUnavailable) {
    text = "N/A";
  } else {
    const uint8_t low = state & 0x07;
    QOR_TRACE_DEBUG("Modified Value = %d\n", low);
    // The lowest set bit wins: a state of 0x03 gives "Full" and 0x06 gives "Lost". With none of
    // the three bits set the text stays empty.
    if (low & 1)
      text = g_PowerSupplySensorStat[0];
    else if (low & 2)
      text = g_PowerSupplySensorStat[1];
    else if (low & 4)
      text = g_PowerSupplySensorStat[2];
  }
  return AccessorPutText(kAccessorUnit, text, out, size);
}

std::span<const AccessorEntry> SensorRedundancyAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"RedundancyIndex", SensorRedundancyGetIndex, nullptr},
      {"RedundancyPolicy", SensorRedundancyGetPolicy, SensorRedundancySetPolicy},
      {"RedundancyCapabilities", SensorRedundancyGetCapabilities, nullptr},
      {"RedundancyStatus", SensorRedundancyGetStatus, nullptr},
  };
  return kEntries;
}
