// System information, generation byte, FRU field, device ID, chassis and watchdog operations.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qoripmi.h"

struct SysInfoRecord {
  char resellerName[64];  // first field of FRU area 4, NUL-terminated
  uint8_t descriptionEncoding;
  char description[256];  // parameter 0xD1 as copyString leaves it
  char unitTag[7];        // parameter 0xC5, at most 7 characters, not terminated when full
  uint8_t revision;       // parameter 0xF4, 255 when it cannot be read
};
static_assert(sizeof(SysInfoRecord) == 329);
static_assert(offsetof(SysInfoRecord, descriptionEncoding) == 64);
static_assert(offsetof(SysInfoRecord, description) == 65);
static_assert(offsetof(SysInfoRecord, unitTag) == 321);
static_assert(offsetof(SysInfoRecord, revision) == 328);

struct BmcDeviceIdRecord {
  uint8_t deviceId;
  uint8_t deviceRevision;
  uint8_t firmwareRevision1;
  uint8_t firmwareRevision2;
  uint8_t ipmiVersion;
  uint8_t additionalDeviceSupport;
  uint8_t manufacturerId[3];  // little-endian
  uint8_t productId[2];
  uint8_t auxFirmwareRevision[4];
};
static_assert(sizeof(BmcDeviceIdRecord) == 15);

struct WatchdogTimerRecord {
  uint8_t timerUse;
  uint8_t timerActions;
  uint8_t preTimeoutInterval;
  uint8_t expirationFlags;
  uint8_t initialCountdown[2];  // u16 little-endian, 100 ms units
  uint8_t presentCountdown[2];
};
static_assert(sizeof(WatchdogTimerRecord) == 8);

// Table operations.
QorIpmiStatus getSysInfo(QorIpmi* table, SysInfoRecord* out);
QorIpmiStatus getBiosVersion(QorIpmi* table, uint32_t* encoding, char* text);
QorIpmiStatus getHostname(QorIpmi* table, uint32_t* encoding, char* text);
QorIpmiStatus getOsName(QorIpmi* table, uint32_t* encoding, char* text);
QorIpmiStatus getGenInfo(QorIpmi* table, uint8_t* generation);
QorIpmiStatus getBmcInfo(QorIpmi* table, BmcDeviceIdRecord* out);
QorIpmiStatus getWatchdogTimer(QorIpmi* table, WatchdogTimerRecord* out);
QorIpmiStatus getChassisStatus(QorIpmi* table, uint32_t* status);
QorIpmiStatus executeChassisCtrl(QorIpmi* table, uint32_t control);
// text: the caller's buffer of at least 40 bytes; at most 39 characters are written.
QorIpmiStatus getPetIpv6AlertDest(QorIpmi* table, uint32_t destination, char* text);
QorIpmiStatus setPetIpv6AlertDest(QorIpmi* table, uint32_t destination, const char* text);

// Helpers of the operations above.
QorIpmiStatus getSysInfoParamType1(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t out[256]);
QorIpmiStatus getSysInfoParamType2(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t length, uint8_t* out);
QorIpmiStatus copyString(char out[256], uint32_t encoding, const uint8_t* source);
// Turns a FRU type/length field into text (at most 63 characters and a NUL in out[64]).
// available: the bytes the field may occupy, type/length byte included.
void decodeString(uint8_t typeLength, const uint8_t* data, uint32_t available, char out[64]);

inline constexpr uint32_t PET_IPV6_TEXT_MAX = 39;
