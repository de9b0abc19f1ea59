// Power budget and statistics accessors: watt, ampere and time values of the power operations as
// text, the cap in watts, Btu per hour or percent of the allowed range, the statistic clears and
// the PCIe allocation as a controller command line. Nothing is cached.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "accessor_rows.h"
#include "power.h"
#include "qoripmi.h"
#include "tracelog.h"

namespace {
constexpr const char* kAccessorUnit = "power";
// The 16-bit cap value treated as "no cap". The Btu and percent getters answer ACCESSOR_NOT_DONE
// for it, while PowerGetCapWatts prints it as a plain number.
constexpr uint16_t kNoCap = 65535;
constexpr const char kPcieRead[] = "qorctl getconfig -g cfgServerPower -o cfgServerPowerPCIeAllocation";
// The trailing space separates the option from the digits that PowerSetPCIeAllocation appends.
constexpr const char kPcieWrite[] = "qorctl config -g cfgServerPower -o cfgServerPowerPCIeAllocation ";

// How a value reads as text.
enum class Form : uint8_t { Flag, WattBtu, Time, Amps };

// Turns a raw value, widened to 32 bits by the caller, into text. The text is built in a local
// buffer and handed over at the end, so a failed time conversion leaves the output untouched.
AccessorStatus PutForm(Form form, uint32_t value, char* out, uint16_t size) {
  char text[64] = {};
  switch (form) {
    case Form::Flag:
      snprintf(text, sizeof text, "%s", value == 1 ? "1" : "0");
      break;
    case Form::WattBtu:
      // Shows one reading in both units: 100 becomes "100 AC W | 341 Btu/hr". The Btu figure
      // passes through a float, which holds whole numbers exactly only up to 16777216, so it is
      // approximate for larger 32-bit readings.
      snprintf(text, sizeof text, "%d AC W | %d Btu/hr", static_cast<int>(value),
               static_cast<int>(Watt2Btu(static_cast<float>(value))));
      break;
    case Form::Amps:
      // The raw value counts tenths of an ampere: 15 becomes "1.50 Amps".
      snprintf(text, sizeof text, "%01.02f Amps", static_cast<double>(static_cast<float>(value * 0.1)));
      break;
    case Form::Time: {
      // The value is taken as seconds since 1970 and shown in UTC, so the host's time zone has no
      // effect. A value of 0 reads as "Thu Jan  1 00:00:00 1970".
      const time_t seconds = static_cast<time_t>(value);
      struct tm parts = {};
      char stamp[32] = {};
      if (gmtime_r(&seconds, &parts) == nullptr || asctime_r(&parts, stamp) == nullptr)
        return ACCESSOR_FAIL(ACCESSOR_FAILED);
      // asctime_r ends its text with a newline, which is cut here so that the value stays on one
      // line.
      stamp[strcspn(stamp, "\n")] = '\0';
      snprintf(text, sizeof text, "%s", stamp);
      break;
    }
  }
  return AccessorPutText(kAccessorUnit, text, out, size);
}

// One value through its read slot, as text of its form.
template <auto Get, typename V>
AccessorStatus ReadForm(Form form, char* out, uint16_t size) {
  // Two bytes are the least a form can need, namely a flag and its terminator. Longer forms rely
  // on the size passed on to AccessorPutText.
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // V is the type whose address the read operation receives, so it has to match that operation's
  // width.
  V value = 0;
  if (AccessorReadInto<Get>(kAccessorUnit, &value) != 0) return ACCESSOR_FAILED;
  if (form == Form::Time) QOR_TRACE_DEBUG("Returned Time Value = %x\n", static_cast<unsigned>(value));
  return PutForm(form, value, out, size);
}

// "0" or "1" sent as a one-byte flag.
template <auto Set>
AccessorStatus SendFlag(const char* value) {
  // Validation comes before the first character is read. An accepted "0" is still sent as a flag
  // of 0, not skipped.
  if (!ValidateBooleanValue(value)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  const uint8_t flag = value[0] == '1' ? 1 : 0;
  if (QorIpmiCall<Set>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &flag) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

// Common read for the three cap getters, which present the same stored watt value as watts, Btu
// per hour or percent.
AccessorStatus ReadCap(uint16_t* cap) { return AccessorReadInto<&QorIpmi::getQorPowerGroupCapWatts>(kAccessorUnit, cap); }

// Common end of the three cap setters: each converts its unit to watts first, and the controller
// receives a 16-bit watt value.
AccessorStatus SendCap(uint32_t watts) {
  const uint16_t cap = static_cast<uint16_t>(watts);
  if (QorIpmiCall<&QorIpmi::setQorPowerGroupCapWatts>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &cap) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

// The upper (slot 209) and lower (slot 208) power limits.
AccessorStatus ReadLimits(uint16_t* upper, uint16_t* lower) {
  // The upper limit is read first, so a failure of the second read leaves it filled and the lower
  // one unchanged. Callers must drop both unless the result is ACCESSOR_OK.
  if (AccessorReadInto<&QorIpmi::getQorPowerGroupMax>(kAccessorUnit, upper) != 0) return ACCESSOR_FAILED;
  if (AccessorReadInto<&QorIpmi::getQorPowerGroupMin>(kAccessorUnit, lower) != 0) return ACCESSOR_FAILED;
  return ACCESSOR_OK;
}

// Whether the controller's command service answers (slot 300).
bool CommandServiceAvailable() {
  // Starts as "unavailable", so a call that succeeds without writing the flag still counts as no
  // service. The flag is examined only after the call has returned 0.
  uint32_t unavailable = 1;
  return QorIpmiCall<&QorIpmi::KcsPtQorCheckMw>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &unavailable) == 0 &&
         unavailable == 0;
}

}  // namespace

uint32_t Watt2Btu(float watts) { return static_cast<uint32_t>(static_cast<double>(watts) * 3.413 + 0.5); }
// Rounds the same way as Watt2Btu, so 341 Btu per hour, about 99.91 W, comes back as 100.
uint32_t Btu2Watt(float btu) { return static_cast<uint32_t>(static_cast<double>(btu) / 3.413 + 0.5); }

// Generates one public getter per table line. The type column must fit the operation's value and
// the form column picks the text. The macro is removed after the list, so it cannot leak into
// later code.
#define POWER_FORM_GETTER(name, slot, type, form) \
  AccessorStatus name(char* out, uint16_t size) { return ReadForm<&QorIpmi::slot, type>(Form::form, out, size); }
// clang-format off
POWER_FORM_GETTER(PowerStatus,                      getQorPowerGroupStatus,         uint8_t,  Flag)
POWER_FORM_GETTER(PowerAvailable,                   getQorPowerGroupAvailable,      uint16_t, WattBtu)
POWER_FORM_GETTER(PowerConsumption,                 getQorPowerGroupConsumption,    uint16_t, WattBtu)
POWER_FORM_GETTER(PowerRemaining,                   getQorPowerGroupMin,            uint16_t, WattBtu)
POWER_FORM_GETTER(PowerDrawMax,                     getQorPowerGroupMax,            uint16_t, WattBtu)
POWER_FORM_GETTER(PowerConsumptionPeak,             getQorPowerGroupPeakPower,      uint16_t, WattBtu)
POWER_FORM_GETTER(PowerConsumptionPeakTimestamp,    getQorPowerGroupPeakTime,       uint32_t, Time)
POWER_FORM_GETTER(PowerGetCapEnabled,               getQorPowerGroupEnabled,        uint8_t,  Flag)
POWER_FORM_GETTER(PowerGetLastMinAvg,               getQorPowerGetLastMinAvg,       uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetLastHourAvg,              getQorPowerGetLastHourAvg,      uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetLastDayAvg,               getQorPowerGetLastDayAvg,       uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetLastWeekAvg,              getQorPowerGetLastWeekAvg,      uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetLastHourMinPower,         getQorPowerGetLastHourMinPower, uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetLastHourMinTime,          getQorPowerGetLastHourMinTime,  uint32_t, Time)
POWER_FORM_GETTER(PowerGetLastHourMaxPower,         getQorPowerGetLastHourMaxPower, uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetLastHourMaxTime,          getQorPowerGetLastHourMaxTime,  uint32_t, Time)
POWER_FORM_GETTER(PowerGetLastDayMinPower,          getQorPowerGetLastDayMinPower,  uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetLastDayMinTime,           getQorPowerGetLastDayMinTime,   uint32_t, Time)
POWER_FORM_GETTER(PowerGetLastDayMaxPower,          getQorPowerGetLastDayMaxPower,  uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetLastDayMaxTime,           getQorPowerGetLastDayMaxTime,   uint32_t, Time)
POWER_FORM_GETTER(PowerGetLastWeekMinPower,         getQorPowerGetLastWeekMinPower, uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetLastWeekMinTime,          getQorPowerGetLastWeekMinTime,  uint32_t, Time)
POWER_FORM_GETTER(PowerGetLastWeekMaxPower,         getQorPowerGetLastWeekMaxPower, uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetLastWeekMaxTime,          getQorPowerGetLastWeekMaxTime,  uint32_t, Time)
POWER_FORM_GETTER(PowerGetInstHeadroom,             getQorPowerGetInstHeadroom,     uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetPeakHeadroom,             getQorPowerGetPeakHeadroom,     uint16_t, WattBtu)
POWER_FORM_GETTER(PowerGetActualAmperage,           getQorPowerActualAmperage,      uint16_t, Amps)
POWER_FORM_GETTER(PowerGetPeakAmperage,             getQorPowerPeakAmp,             uint16_t, Amps)
POWER_FORM_GETTER(PowerGetPeakAmperageTimeStamp,    getQorPowerPeakAmpTimeStamp,    uint32_t, Time)
POWER_FORM_GETTER(PowerGetCumulativePower,          getQorPowerCumulPower,          uint32_t, WattBtu)
POWER_FORM_GETTER(PowerGetCumulativePowerTimeStamp, getQorPowerCumulPowTimeStamp,   uint32_t, Time)
// clang-format on
#undef POWER_FORM_GETTER

AccessorStatus PowerConsumptionClear(const char* value) { return SendFlag<&QorIpmi::clearQorPowerData>(value); }
// Switches the cap on or off without touching its watt value, which the three cap setters change.
AccessorStatus PowerSetCapEnable(const char* value) { return SendFlag<&QorIpmi::enableQorPowerGroupCap>(value); }
AccessorStatus PowerSetCumulativePowerClear(const char* value) {
  return SendFlag<&QorIpmi::setQorPowerCumulPowerClear>(value);
}
AccessorStatus PowerSetPeakPowerClear(const char* value) { return SendFlag<&QorIpmi::setPowerPeakPowerClear>(value); }

// Gives the stored number as it is, including 65535. The longest text, "65535 AC W", needs 11
// bytes of the 16.
AccessorStatus PowerGetCapWatts(char* out, uint16_t size) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint16_t cap = 0;
  if (ReadCap(&cap) != 0) return ACCESSOR_FAILED;
  char text[16];
  snprintf(text, sizeof text, "%d AC W", cap);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus PowerSetCapWatts(const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  QOR_TRACE_DEBUG("Power Capacity to be set = %s\n", value);
  // strtol stops at the first character that is not part of the number, so the getter's own text
  // "450 AC W" is accepted and gives 450. The traces on either side show the text and the number
  // it became.
  const uint16_t watts = static_cast<uint16_t>(strtol(value, nullptr, 10));
  QOR_TRACE_DEBUG("Power Capacity to be set after conversion = %d\n", watts);
  return SendCap(watts);
}

AccessorStatus PowerGetCapBtu(char* out, uint16_t size) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint16_t cap = 0;
  if (ReadCap(&cap) != 0) return ACCESSOR_FAILED;
  // Tested before converting, since 65535 would otherwise appear as a plausible 223671 Btu/hr.
  if (cap == kNoCap) return ACCESSOR_NOT_DONE;
  char text[24];
  snprintf(text, sizeof text, "%d Btu/hr", static_cast<int>(Watt2Btu(cap)));
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus PowerSetCapBtu(const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  QOR_TRACE_DEBUG("Power Capacity to be set = %s\n", value);
  const uint32_t btu = static_cast<uint32_t>(strtol(value, nullptr, 10));
  // The cap is kept in whole watts, so a Btu value may read back slightly changed: 1001 becomes
  // 293 W, which PowerGetCapBtu shows as 1000.
  return SendCap(Btu2Watt(static_cast<float>(btu)));
}

// Places the cap within the range between the two limits, not as a share of the upper one. With
// limits 200 and 600, a cap of 300 is 25 percent. The result is not clamped, so a cap of 700 gives
// 125.
AccessorStatus PowerGetCapPercent(char* out, uint16_t size) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint16_t cap = 0, upper = 0, lower = 0;
  if (ReadCap(&cap) != 0) return ACCESSOR_FAILED;
  if (cap == kNoCap) return ACCESSOR_NOT_DONE;
  int percent = 0;
  // A cap of 0 answers "0" without reading the limits, so it succeeds even when they cannot be
  // read.
  if (cap != 0) {
    if (ReadLimits(&upper, &lower) != 0) return ACCESSOR_FAILED;
    // Equal limits leave no range to divide by; the percentage then stays 0.
    if (upper != lower) {
      // The 16-bit operands are promoted to int, so a cap below the lower limit gives a negative
      // difference instead of wrapping around.
      const float share = static_cast<float>(cap - lower) / static_cast<float>(upper - lower) * 100.0f;
      percent = static_cast<int>(static_cast<double>(share) + 0.5);
    }
  }
  char text[16];
  snprintf(text, sizeof text, "%d", percent);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus PowerSetCapPercent(const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  QOR_TRACE_DEBUG("Power Capacity to be set = %s\n", value);
  const uint32_t percent = static_cast<uint32_t>(strtol(value, nullptr, 10));
  uint16_t upper = 0, lower = 0;
  // The limits are read again on each call, so the percentage applies to the range the controller
  // reports now.
  if (ReadLimits(&upper, &lower) != 0) return ACCESSOR_FAILED;
  // The reverse of PowerGetCapPercent: with limits 200 and 600, 25 percent gives 0.25 * 400 + 200
  // = 300 W.
  const float cap = static_cast<float>(percent) / 100.0f * static_cast<float>(upper - lower) + static_cast<float>(lower);
  // The fraction is cut, not rounded: with limits 200 and 605, 50 percent is 402.5 and sends 402,
  // which still reads back as 50. Going through a signed 64-bit value keeps the conversion defined
  // where a direct cast from float to 32 bits would not be.
  return SendCap(static_cast<uint32_t>(static_cast<int64_t>(cap)));
}

// The allocation as the controller's configuration line answers it, less its line end; "0 W AC"
// when the command service does not answer.
AccessorStatus PowerGetPCIeAllocation(char* out, uint16_t size) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // An unanswered service is not an error for the reader, who gets a normal text and the status of
  // the copy. The setter reports ACCESSOR_FAILED in the same situation.
  if (!CommandServiceAvailable()) return AccessorPutText(kAccessorUnit, "0 W AC", out, size);
  return AccessorCommandGet(kAccessorUnit, kPcieRead, out, size);
}

// Only the value's leading digits reach the line; a line that would not fit its buffer, or a
// command service that does not answer, sends nothing.
AccessorStatus PowerSetPCIeAllocation(const char* value) {
  if (value == nullptr || value[0] == '\0') return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Counts the leading digits: "250 W" gives 3, so only "250" is appended and nothing after it can
  // add words to the command.
  const size_t digits = strspn(value, "0123456789");
  // sizeof counts the prefix's terminator, hence the first minus 1; the second keeps a byte for
  // the command's own. Without this test snprintf would cut the line and send a shorter, different
  // number.
  if (sizeof kPcieWrite - 1 + digits > kAccessorCommandRoom - 1) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!CommandServiceAvailable()) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  char command[kAccessorCommandRoom] = {};
  // The precision limits the copy to the counted digits, so the value itself need not end there.
  snprintf(command, sizeof command, "%s%.*s", kPcieWrite, static_cast<int>(digits), value);
  return AccessorCommandSet(kAccessorUnit, command);
}

// Each row pairs a name with a getter and a setter, and a null marks the missing direction:
// measurements cannot be set and the clears cannot be read. The table is static, so the span
// remains valid after the call.
std::span<const AccessorEntry> PowerAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"Status", PowerStatus, nullptr},
      {"Available", PowerAvailable, nullptr},
      {"Consumption", PowerConsumption, nullptr},
      {"Remaining", PowerRemaining, nullptr},
      {"MaxDraw", PowerDrawMax, nullptr},
      {"PeakConsumption", PowerConsumptionPeak, nullptr},
      {"PeakConsumptionTimestamp", PowerConsumptionPeakTimestamp, nullptr},
      {"Clear", nullptr, PowerConsumptionClear},
      {"CapWatts", PowerGetCapWatts, PowerSetCapWatts},
      {"CapBtu", PowerGetCapBtu, PowerSetCapBtu},
      {"CapPercent", PowerGetCapPercent, PowerSetCapPercent},
      {"CapEnable", PowerGetCapEnabled, PowerSetCapEnable},
      {"LastMinAvg", PowerGetLastMinAvg, nullptr},
      {"LastHourAvg", PowerGetLastHourAvg, nullptr},
      {"LastDayAvg", PowerGetLastDayAvg, nullptr},
      {"LastWeekAvg", PowerGetLastWeekAvg, nullptr},
      {"LastHourMinPower", PowerGetLastHourMinPower, nullptr},
      {"LastHourMinTime", PowerGetLastHourMinTime, nullptr},
      {"LastHourMaxPower", PowerGetLastHourMaxPower, nullptr},
      {"LastHourMaxTime", PowerGetLastHourMaxTime, nullptr},
      {"LastDayMinPower", PowerGetLastDayMinPower, nullptr},
      {"LastDayMinTime", PowerGetLastDayMinTime, nullptr},
      {"LastDayMaxPower", PowerGetLastDayMaxPower, nullptr},
      {"LastDayMaxTime", PowerGetLastDayMaxTime, nullptr},
      {"LastWeekMinPower", PowerGetLastWeekMinPower, nullptr},
      {"LastWeekMinTime", PowerGetLastWeekMinTime, nullptr},
      {"LastWeekMaxPower", PowerGetLastWeekMaxPower, nullptr},
      {"LastWeekMaxTime", PowerGetLastWeekMaxTime, nullptr},
      {"InstHeadroom", PowerGetInstHeadroom, nullptr},
      {"PeakHeadroom", PowerGetPeakHeadroom, nullptr},
      {"ActualAmpere", PowerGetActualAmperage, nullptr},
      {"PeakAmp", PowerGetPeakAmperage, nullptr},
      {"PeakAmpTime", PowerGetPeakAmperageTimeStamp, nullptr},
      {"CumlPower", PowerGetCumulativePower, nullptr},
      {"CumlPowerTime", PowerGetCumulativePowerTimeStamp, nullptr},
      {"CumlPowerClear", nullptr, PowerSetCumulativePowerClear},
      {"PeakPowerClear", nullptr, PowerSetPeakPowerClear},
      {"PCIeAllocation", PowerGetPCIeAllocation, PowerSetPCIeAllocation},
  };
  return kEntries;
}
