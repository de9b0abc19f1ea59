// The maker's raw OEM and chassis requests through HXLIPMCommand: boot options, the MAC table, the
// chassis-assigned MAC, sensor redundancy, NIC selection and LOM state (oem_direct.cpp), power
// monitoring and capping (power.cpp), the SD card and its partitions (memvol.cpp).
// Nothing is cached. The five direct calls below have no slot; the property accessors call them.
#pragma once
#include <cstdint>
#include <type_traits>

#include "qoripmi.h"

// ---- Direct calls (no slot) ----
QorIpmiStatus setBootFlagsClearOverride(QorIpmi* table, uint8_t value);
QorIpmiStatus getBootFlags(QorIpmi* table, uint8_t flags[5]);
QorIpmiStatus setBootFlags(QorIpmi* table, const uint8_t flags[5]);
// The MAC table: its length (at most 255) and its bytes, read in blocks of 16 into table[256].
QorIpmiStatus getMacAddress(QorIpmi* table, uint8_t* length, uint8_t macTable[256]);
QorIpmiStatus getChassisAssignedMACAddress(QorIpmi* table, uint8_t mac[6]);
// The OEM information byte: 1 for data 10 of 8, 10 or 11 and for a failed exchange, else 0.
uint32_t getQorAddnInfo(QorIpmi* table);

// ---- Slots 293-296, 298, 299 ----
QorIpmiStatus getQorSensorRedundancyPolicy(QorIpmi* table, uint32_t unused, uint8_t* policy);
QorIpmiStatus setQorSensorRedundancyPolicy(QorIpmi* table, uint32_t unused, uint8_t policy);
QorIpmiStatus getQorSensorRedundancyCap(QorIpmi* table, uint32_t unused, uint8_t* capabilities);
QorIpmiStatus getQorSensorRedundancyStatus(QorIpmi* table, uint32_t unused, uint8_t* state);
QorIpmiStatus getNicSelection(QorIpmi* table, uint8_t* mode);
// In: the selector (0 active LOM, 1 link state, 2 speed and duplex); out: its value.
QorIpmiStatus getLOMStatus(QorIpmi* table, uint8_t* selectorValue);

// ---- SD card and partitions ----

// Exactly 6 label bytes, never terminated.
struct MemvolPartitionLabel {
  uint8_t text[6];
};
static_assert(sizeof(MemvolPartitionLabel) == 6);

// The progress of one card or partition operation.
struct MemvolStatusRecord {
  uint8_t status;          // 0 done, 8 no operation, 26 in progress, 99 unknown error, other: failed
  uint8_t percent;
  uint8_t commandCode;     // 0x01 initialise, 0x12 attach, 0x13 detach, 0x20 create, 0x21 format, 0x23 delete
  uint8_t partitionIndex;  // the selector (data 7 for the card)
  uint32_t data;           // reply data 2-5, not interpreted
};
static_assert(sizeof(MemvolStatusRecord) == 8);

// MemvolCardStatus: the card status byte (data 0) << 16 | the completion code, written after a
// successful exchange only.
inline constexpr uint32_t MemvolCardStatusWord(uint8_t statusByte, uint8_t completionCode) {
  return static_cast<uint32_t>(statusByte) << 16 | completionCode;
}

// No slot: the partition name (data 1-6 of the name reply, as 6 label bytes) and its empty setter.
QorIpmiStatus getMemvolPartitionName(QorIpmi* table, uint32_t index, MemvolPartitionLabel* name,
                                     uint32_t* cardStatus);
QorIpmiStatus setMemvolPartitionName(QorIpmi* table, uint32_t index, const MemvolPartitionLabel* name,
                                     uint32_t* cardStatus);

// Slot operations of the power (205-249) and SD (250-279) areas, declared with the slot types.
#define QOR_OEM_SLOT(name) std::remove_pointer_t<QorIpmiFn_##name> name;
#define QOR_POWER_SLOTS(X)                                                                          \
  X(getQorPowerGroupStatus) X(getQorPowerGroupAvailable) X(getQorPowerGroupConsumption)             \
  X(getQorPowerGroupMin) X(getQorPowerGroupMax) X(getQorPowerGroupCapWatts)                         \
  X(getQorPowerGroupPeakPower) X(getQorPowerGroupPeakTime) X(getQorPowerGroupEnabled)               \
  X(clearQorPowerData) X(setQorPowerGroupCapWatts) X(enableQorPowerGroupCap)                        \
  X(getQorPowerGetLastMinAvg) X(getQorPowerGetLastHourAvg) X(getQorPowerGetLastDayAvg)              \
  X(getQorPowerGetLastWeekAvg) X(getQorPowerGetLastHourMinPower) X(getQorPowerGetLastHourMinTime)   \
  X(getQorPowerGetLastHourMaxPower) X(getQorPowerGetLastHourMaxTime) X(getQorPowerGetLastDayMinPower) \
  X(getQorPowerGetLastDayMinTime) X(getQorPowerGetLastDayMaxPower) X(getQorPowerGetLastDayMaxTime)  \
  X(getQorPowerGetLastWeekMinPower) X(getQorPowerGetLastWeekMinTime)                                \
  X(getQorPowerGetLastWeekMaxPower) X(getQorPowerGetLastWeekMaxTime) X(getQorPowerGetInstHeadroom)  \
  X(getQorPowerGetPeakHeadroom) X(getQorPowerActualAmperage) X(getQorPowerCumulPower)               \
  X(getQorPowerCumulPowTimeStamp) X(getQorPowerPeakAmp) X(getQorPowerPeakAmpTimeStamp)              \
  X(setPowerPeakPowerClear) X(setQorPowerCumulPowerClear) X(getQorPciePowerAllocation)              \
  X(setQorPciePowerAllocation) X(getQorPowerSupplyMaxInPower) X(getQorPowerSupplyMaxOpPower)        \
  X(getQorPowerSupplyFwVer) X(getQorPowerSupplyStatus) X(getQorPowerSupplyCurrDraw)                 \
  X(getQorPowerSupplyType)
#define QOR_MEMVOL_SLOTS(X)                                                                         \
  X(getQorMemvolSDSize) X(getQorMemvolSDAvailableSize) X(getQorMemvolSDHealth) X(getQorMemvolSDType) \
  X(getQorMemvolSDEnabled) X(setQorMemvolSDEnable) X(getQorMemvolSDWriteProtect)                    \
  X(getQorMemvolSDBootPartition) X(setQorMemvolSDBootPartition) X(getQorMemvolSDStatus)             \
  X(getQorMemvolSDInitialized) X(getQorMemvolSDPresent) X(getMemvolPartitionSize)                   \
  X(getMemvolPartitionEmulationType) X(getMemvolPartitionOSVolLabel) X(getMemvolPartitionFormatType) \
  X(getMemvolPartitionAccessType) X(setMemvolPartitionAccessType) X(getMemvolPartitionAttachState)  \
  X(setMemvolPartitionAttach) X(setMemvolPartitionDetach) X(getQorMemvolPartitionStatus)            \
  X(getQorMemvolPartitionStatusIndex) X(getQorMemvolPartitionIndexInfo) X(MemvolPartitionCreate)    \
  X(MemvolPartitionDelete)
QOR_POWER_SLOTS(QOR_OEM_SLOT)
QOR_MEMVOL_SLOTS(QOR_OEM_SLOT)

// Stores the operations of this header in their slots.
void QorOemFillSlots(QorIpmi* table);
