// Accessors of the managed system, its boot options, the BMC and the watchdog, the system power
// operations and the sensor stubs.
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

// ---- System ----
AccessorStatus SystemGetDescription(char* out, uint16_t size);
AccessorStatus SystemGetResellerName(char* out, uint16_t size);
AccessorStatus SystemGetBiosVersion(char* out, uint16_t size);
AccessorStatus SystemGetPowerStatus(char* out, uint16_t size);
AccessorStatus SystemGetUnitTag(char* out, uint16_t size);
AccessorStatus SystemGetShortUnitCode(char* out, uint16_t size);
AccessorStatus SystemGetHostName(char* out, uint16_t size);
AccessorStatus SystemGetOsName(char* out, uint16_t size);
AccessorStatus SystemGetNumNics(char* out, uint16_t size);
AccessorStatus SystemGetOemStatus(char* out, uint16_t size);
#define QOR_SYSTEM_MAC_GETTERS(X)                                                                        \
  X(SystemGetEth1Mac, 0, false) X(SystemGetEth2Mac, 1, false) X(SystemGetEth3Mac, 2, false)             \
  X(SystemGetEth4Mac, 3, false) X(SystemGetiSCSI1, 0, true) X(SystemGetiSCSI2, 1, true)                 \
  X(SystemGetiSCSI3, 2, true) X(SystemGetiSCSI4, 3, true)
#define QOR_DECLARE_MAC_GETTER(name, port, iscsi) AccessorStatus name(char* out, uint16_t size);
QOR_SYSTEM_MAC_GETTERS(QOR_DECLARE_MAC_GETTER)
#undef QOR_DECLARE_MAC_GETTER
AccessorStatus SystemGetSysRevision(char* out, uint16_t size);
AccessorStatus SystemShutdown(uint32_t unused);
AccessorStatus SystemStart(uint32_t unused);
AccessorStatus SystemReboot(uint32_t powerCycle);
std::span<const AccessorEntry> SystemAccessorEntries();

// The last unit tag read in this process (empty at start); cleared by ResetUnitTagForTest.
extern char szGlobalUnitTag[256];
void ResetUnitTagForTest();

// ---- Boot options ----
struct DevMapEntry {
  const char* name;
  uint8_t selector;
};
extern const DevMapEntry devmap[10];
// 0 and the first row whose name equals `name` ignoring case, else 1.
uint32_t DevNameToDevID(const char* name, uint8_t* selector);
// 0 and the first row's name for the selector, else "UNKNOWN" and 1; out holds at least 12 bytes.
uint32_t DevIDToDevName(uint8_t selector, char* out);
AccessorStatus ServerInfoGetBootDevice(char* out, uint16_t size);
AccessorStatus ServerInfoSetBootDevice(const char* value);
AccessorStatus ServerInfoGetBootOnce(char* out, uint16_t size);
AccessorStatus ServerInfoSetBootOnce(const char* value);
std::span<const AccessorEntry> ServerInfoAccessorEntries();

// ---- BMC ----
AccessorStatus BmcGetName(char* out, uint16_t size);
AccessorStatus BmcGetIpmiVersion(char* out, uint16_t size);
AccessorStatus BmcGetMaxActiveSessions(char* out, uint16_t size);
AccessorStatus BmcGetNumActiveSessions(char* out, uint16_t size);
AccessorStatus BmcGetFirmwareVersion(char* out, uint16_t size);
AccessorStatus BmcIsLanEnabled(char* out, uint16_t size);
AccessorStatus BmcEnableLan(const char* value);
std::span<const AccessorEntry> BmcAccessorEntries();

// ---- Watchdog ----
AccessorStatus WatchdogGetRecoveryAction(char* out, uint16_t size);
AccessorStatus WatchdogGetInitialCountdown(char* out, uint16_t size);
AccessorStatus WatchdogGetPresentCountdown(char* out, uint16_t size);
std::span<const AccessorEntry> WatchdogAccessorEntries();

// ---- Sensor stubs ----
// One sensor as the sensor provider shows it (708 bytes).
struct SensorRecord {
  uint8_t status;
  uint8_t sensorType;
  uint8_t format;  // 1 threshold sensor, 2 or 3 discrete sensor
  uint8_t entityId;
  char name[64];
  char typeText[64];
  char statusText[64];
  char reading[64];  // discrete sensors: a u32 state value, then the state text
  char units[64];
  char warningLower[64];
  char warningUpper[64];
  char failureLower[64];
  char failureUpper[64];
  char nonRecoverableLower[64];
  char nonRecoverableUpper[64];
};
static_assert(sizeof(SensorRecord) == 708);
AccessorStatus SensorGetNumSensors(uint16_t* count);
AccessorStatus SensorGetInfo(uint32_t sensor, SensorRecord* record);
