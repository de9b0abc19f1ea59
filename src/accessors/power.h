// Accessors of the server's power budget and statistics, the power supplies (numbers 1 to 8) and
// the power redundancy (one instance).
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

// Watts to Btu per hour and back, rounded half up.
uint32_t Watt2Btu(float watts);
// Rounding to whole units means a trip there and back need not return the start: 2 Btu per hour is
// about 0.59 W and becomes 1, while 1 W is about 3.41 Btu per hour and becomes 3.
uint32_t Btu2Watt(float btu);

// ---- Power ----
AccessorStatus PowerStatus(char* out, uint16_t size);
// Getters take the caller's buffer with its size, setters take the new value as text. These are
// the two function shapes an AccessorEntry row holds, so a function with another signature cannot
// go in the table.
AccessorStatus PowerAvailable(char* out, uint16_t size);
AccessorStatus PowerConsumption(char* out, uint16_t size);
AccessorStatus PowerRemaining(char* out, uint16_t size);
AccessorStatus PowerDrawMax(char* out, uint16_t size);
AccessorStatus PowerConsumptionPeak(char* out, uint16_t size);
AccessorStatus PowerConsumptionPeakTimestamp(char* out, uint16_t size);
// Takes a text argument like the setters, which lets it stand in the setter column of an
// AccessorEntry row.
AccessorStatus PowerConsumptionClear(const char* value);
AccessorStatus PowerGetCapWatts(char* out, uint16_t size);
AccessorStatus PowerSetCapWatts(const char* value);
AccessorStatus PowerGetCapBtu(char* out, uint16_t size);
AccessorStatus PowerSetCapBtu(const char* value);
AccessorStatus PowerGetCapPercent(char* out, uint16_t size);
AccessorStatus PowerSetCapPercent(const char* value);
AccessorStatus PowerGetCapEnabled(char* out, uint16_t size);
AccessorStatus PowerSetCapEnable(const char* value);
AccessorStatus PowerGetLastMinAvg(char* out, uint16_t size);
AccessorStatus PowerGetLastHourAvg(char* out, uint16_t size);
AccessorStatus PowerGetLastDayAvg(char* out, uint16_t size);
AccessorStatus PowerGetLastWeekAvg(char* out, uint16_t size);
AccessorStatus PowerGetLastHourMinPower(char* out, uint16_t size);
AccessorStatus PowerGetLastHourMinTime(char* out, uint16_t size);
AccessorStatus PowerGetLastHourMaxPower(char* out, uint16_t size);
AccessorStatus PowerGetLastHourMaxTime(char* out, uint16_t size);
AccessorStatus PowerGetLastDayMinPower(char* out, uint16_t size);
AccessorStatus PowerGetLastDayMinTime(char* out, uint16_t size);
AccessorStatus PowerGetLastDayMaxPower(char* out, uint16_t size);
AccessorStatus PowerGetLastDayMaxTime(char* out, uint16_t size);
AccessorStatus PowerGetLastWeekMinPower(char* out, uint16_t size);
AccessorStatus PowerGetLastWeekMinTime(char* out, uint16_t size);
AccessorStatus PowerGetLastWeekMaxPower(char* out, uint16_t size);
AccessorStatus PowerGetLastWeekMaxTime(char* out, uint16_t size);
AccessorStatus PowerGetInstHeadroom(char* out, uint16_t size);
AccessorStatus PowerGetPeakHeadroom(char* out, uint16_t size);
AccessorStatus PowerGetActualAmperage(char* out, uint16_t size);
AccessorStatus PowerGetPeakAmperage(char* out, uint16_t size);
AccessorStatus PowerGetPeakAmperageTimeStamp(char* out, uint16_t size);
AccessorStatus PowerGetCumulativePower(char* out, uint16_t size);
AccessorStatus PowerGetCumulativePowerTimeStamp(char* out, uint16_t size);
AccessorStatus PowerSetCumulativePowerClear(const char* value);
AccessorStatus PowerSetPeakPowerClear(const char* value);
AccessorStatus PowerGetPCIeAllocation(char* out, uint16_t size);
AccessorStatus PowerSetPCIeAllocation(const char* value);
std::span<const AccessorEntry> PowerAccessorEntries();

// ---- Power supplies (indexed by supply number 1 to 8) ----
AccessorStatus PowerSupplyGetIndex(uint8_t index, char* out, uint16_t size);
// Gives whole watts with the unit, such as "750 W", so a caller that wants the number has to parse
// up to the space.
AccessorStatus PowerSupplyGetMaxInPow(uint8_t index, char* out, uint16_t size);
AccessorStatus PowerSupplyGetMaxOpPow(uint8_t index, char* out, uint16_t size);
// With all eight bits set the joined text is 145 characters, so a buffer of 146 bytes holds any
// status.
AccessorStatus PowerSupplyGetPowStatus(uint8_t index, char* out, uint16_t size);
AccessorStatus PowerSupplyGetFwVer(uint8_t index, char* out, uint16_t size);
// The supply reports tenths of an ampere: a raw 125 is given as "12.50 Amps".
AccessorStatus PowerSupplyGetCurrentDraw(uint8_t index, char* out, uint16_t size);
// A success result does not prove that out was written, because a type above 1 leaves the buffer
// as it was. Callers that show the text should set the buffer first.
AccessorStatus PowerSupplyGetType(uint8_t index, char* out, uint16_t size);
std::span<const IndexedAccessorEntry> PowerSupplyAccessorEntries();
// The position is the bit number in the supply's status byte, so the order is part of the meaning.
extern const char* const g_PsSensorStatus[8];

// ---- Power redundancy ----
struct SensorRedundancyName {
  // Matched without regard to case when looked up by name. If two rows shared a name, the earlier
  // row would win.
  const char* name;
  // Where rows share a code, the lookup by code gives the name of the first, so the preferred name
  // has to come first.
  uint8_t code;
};
// SensorRedIdToName gets no buffer size and promises to need only 13 bytes, so a name here may
// have at most 12 characters plus the terminator.
extern const SensorRedundancyName sensor_redun_map[5];
// 0 and the code of the first row whose name equals `name` ignoring case, else 1.
uint32_t SensorRedNameToId(const char* name, uint8_t* code);
// 0 and the first row's name for the code, else "N/A" and 1; out holds at least 13 bytes.
uint32_t SensorRedIdToName(uint8_t code, char* out);
// There is one redundancy instance, so these functions take no supply number and are listed as
// AccessorEntry rows, not as IndexedAccessorEntry rows.
AccessorStatus SensorRedundancyGetIndex(char* out, uint16_t size);
AccessorStatus SensorRedundancyGetPolicy(char* out, uint16_t size);
AccessorStatus SensorRedundancySetPolicy(const char* value);
AccessorStatus SensorRedundancyGetCapabilities(char* out, uint16_t size);
AccessorStatus SensorRedundancyGetStatus(char* out, uint16_t size);
std::span<const AccessorEntry> SensorRedundancyAccessorEntries();
