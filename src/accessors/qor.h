// Controller accessors and operations: identity, firmware and clock texts, the TFTP update settings,
// time-zone offsets, the crash-screen switch, resets, sessions, the core dump, alert tests and the
// firmware-update progress.
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

AccessorStatus QorGetName(char* out, uint16_t size);
AccessorStatus QorGetDescription(char* out, uint16_t size);
AccessorStatus QorGetProductInfo(char* out, uint16_t size);
AccessorStatus QorGetHardwareVersion(char* out, uint16_t size);
AccessorStatus QorGetType(char* out, uint16_t size);
AccessorStatus QorGetFirmwareVersion(char* out, uint16_t size);
AccessorStatus QorGetFirmwareBuildVersion(char* out, uint16_t size);
AccessorStatus QorGetFirmwareLastUpdate(char* out, uint16_t size);
AccessorStatus QorGetTime(char* out, uint16_t size);
AccessorStatus QorFwUpdateTftpEnabled(char* out, uint16_t size);
AccessorStatus QorFwUpdateTftpEnable(const char* value);
AccessorStatus QorGetFwUpdateTftpIpAddress(char* out, uint16_t size);
AccessorStatus QorSetFwUpdateTftpIpAddress(const char* value);
AccessorStatus QorGetFwUpdateTftpPath(char* out, uint16_t size);
AccessorStatus QorSetFwUpdateTftpPath(const char* value);
AccessorStatus QorGetTimezoneOffset(char* out, uint16_t size);
AccessorStatus QorSetTimezoneOffset(const char* value);
AccessorStatus QorGetDaylightSavingsOffset(char* out, uint16_t size);
AccessorStatus QorSetDaylightSavingsOffset(const char* value);
AccessorStatus QorAsrEnabled(char* out, uint16_t size);
AccessorStatus QorAsrEnable(const char* value);
std::span<const AccessorEntry> QorAccessorEntries();

// One active session as text.
struct SessionInfoRow {
  char userName[257];
  char type[41];
  char clientAddress[41];
  char loginTime[41];
  char media[41];
  char sessionId[41];
};
constexpr uint16_t QOR_SESSIONS_MAX = 32;

AccessorStatus QorReset();
AccessorStatus QorResetConfiguration();
// kind 1: one session by its decimal id; 2: every session of a user (at most 255 characters);
// 3: every session; any other kind sends nothing. The controller's status word goes to *status.
AccessorStatus QorCloseSession(uint8_t kind, const char* text, uint32_t* status);
// filter: null or "*" keeps every session, else exact user-name matches. *count in: capacity in
// rows (at least 32), out: rows written.
AccessorStatus QorGetSessionInfo(const char* filter, SessionInfoRow* rows, uint16_t* count);
AccessorStatus QorGetCoredump(char* out, uint32_t size);
AccessorStatus QorDeleteCoredump();
AccessorStatus QorClearAsrScreen();
AccessorStatus QorTestEmail(uint8_t alert);
AccessorStatus QorTestTrap(uint8_t destination);
AccessorStatus QorUpdateFirmwareFromTftp(const char* address, const char* path, uint32_t unused);

// Firmware-update progress kept for the life of the process.
enum : uint32_t {
  FW_UNKNOWN_STATE = 0,
  FW_TRANSFER_DONE = 1,
  FW_FLASH_IN_PROGRESS = 2,
  FW_RESET_IN_PROGRESS = 3,
};
extern uint32_t g_FwUpdateState;
extern uint32_t g_FwUpdatePercent;
// The one-byte request that asks the controller for a rollback.
constexpr uint8_t QOR_FW_ROLLBACK_REQUEST = 0x01;
AccessorStatus QorGetFirmwareUpdateStatus(uint32_t* status, uint32_t* percent);
AccessorStatus QorGetFirmwareUpdateRollback(uint32_t* status, uint32_t* percent);
// Test hooks: back to the start, or into a given state with a last percentage.
void QorFwUpdateResetForTest();
void QorFwUpdateSetStateForTest(uint32_t state, uint32_t percent);

AccessorStatus QorGetProcessInfo(char* out, uint16_t size);
AccessorStatus QorGetBuildLog(char* out, uint16_t size);
AccessorStatus QorInitFirmwareUpdate(uint32_t unused);
AccessorStatus QorUpdateFirmware(const char* unused);
AccessorStatus QorUninitFirmwareUpdate();
AccessorStatus QorCancelFirmwareUpdate(uint32_t unused);
AccessorStatus QorUpdateEdid();
// Diagnostic: prints the readiness query's result and flags.
AccessorStatus QorGetFirmwareStatus();
