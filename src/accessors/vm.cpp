// Virtual media accessors: the virtual-media group, the provisioning drive of the miscellaneous
// group, the SD card's enable and write-protect values with their card status, and the method
// operations (disconnect, SD card re-initialisation).
#include <cstdlib>
#include <cstring>

#include "accessor_rows.h"
#include "qorext_records.h"
#include "tracelog.h"
#include "vm.h"

namespace {
// Exposes the virtual media and SD card settings as text getters and setters, plus a few
// operations without a value. Most properties are rows over one of two configuration groups and go
// through the shared row code. The SD card functions call the controller directly, because they
// also have to weigh the card status that comes back with the value. The table at the end binds
// the getters and setters to property names.
constexpr const char* kAccessorUnit = "vm";

constexpr AccessorSource kVm = AccessorGroupSource<&QorIpmi::getQorVmCfg, &QorIpmi::setQorVmCfg, QorVmCfg>();
// A separate group: the drive flag is read and written through this record, not the virtual media
// one.
constexpr AccessorSource kMisc = AccessorGroupSource<&QorIpmi::getQorMisc, &QorIpmi::setQorMisc, QorMisc>();
using G = QorVmCfg;
// clang-format off
constexpr AccessorRow kAttach    = {&kVm, offsetof(G, AttachMode), AccessorKind::Unsigned, 1, 0, 0, 0x1, 2, AccessorRule::Number, kAccessorNoMax, 0, 0};
// Minimum outputs from the sample texts "2", "0", "3668", "" and "".
constexpr AccessorRow kMax       = ACC_UINT(kVm, G, MaxSessions, 0x2, 2, NumberErrno, kAccessorNoMax);
// ReadOnly makes AccessorRowSet refuse the row before its mask is used.
constexpr AccessorRow kActive    = ACC_UINT(kVm, G, ActiveSessions, 0x4, 2, ReadOnly, kAccessorNoMax);
// The minimum is only a first check: a size of 5 passes it, yet "65535" needs 6 bytes and is then
// refused by AccessorPutText.
constexpr AccessorRow kPort      = ACC_UINT(kVm, G, PortNumber, 0x8, 5, NumberErrno, kAccessorNoMax);
constexpr AccessorRow kSslPort   = ACC_UINT(kVm, G, SslPortNumber, 0x20, 1, NumberErrno, kAccessorNoMax);
constexpr AccessorRow kImageType = ACC_UINT(kVm, G, ImageType, 0x40, 1, NumberErrno, kAccessorNoMax);
// The text limit is exclusive, so at most 255 characters are accepted and a longer path reports
// ACCESSOR_TOO_LONG. A getter needs room for 257 bytes even when the stored path is short.
constexpr AccessorRow kPath      = ACC_TEXT(kVm, G, ImagePath, 0x80, 257, 256, ACCESSOR_TOO_LONG);
constexpr AccessorRow kFileName  = ACC_TEXT(kVm, G, ImageFileName, 0x100, 257, 256, ACCESSOR_TOO_LONG);
constexpr AccessorRow kBootOnce  = ACC_FLAG(kVm, G, BootOnce, 0x200);
constexpr AccessorRow kFloppy    = ACC_FLAG(kVm, G, FloppyEmulation, 0x400);
// The mask belongs to the kMisc group, so it does not clash with the 0x40 of kImageType in kVm.
constexpr AccessorRow kQvDrive   = ACC_FLAG(kMisc, QorMisc, VaultDriveEnabled, 0x40);
// clang-format on

// A text shorter than 64 characters, then the errno-checked conversion cut to the field's width.
AccessorStatus SetNumber(const AccessorRow& row, const char* value) {
  // The length is tested here because these rows are declared without a text limit; null goes
  // first since strlen needs a text.
  if (value == nullptr || strlen(value) >= 64) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowSet(row, kAccessorUnit, value);
}

// "1" when the card status is 0 and the value 1, else "0".
template <auto Get>
AccessorStatus CardFlag(char* out, uint16_t size, uint16_t minOut) {
  if (out == nullptr || size < minOut) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t value = 0, cardStatus = 0;
  // A failed command is an error, whereas a card that reports a non-zero status reads as "0" with
  // success.
  if (QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &value, &cardStatus) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return AccessorPutText(kAccessorUnit, cardStatus == 0 && value == 1 ? "1" : "0", out, size);
}

}  // namespace

// The numeric rows get only a getter from the macro, as their setters below go through SetNumber
// for the length check. ROW_PAIR serves the rows for which the shared setter is enough.
ROW_GETTER(VirtMedGetMaxConnections, kMax)
ROW_GETTER(VirtMedGetActiveConnections, kActive)
ROW_GETTER(VirtMedGetPortNumber, kPort)
ROW_GETTER(VirtMediaGetSslPortNumber, kSslPort)
ROW_GETTER(VirtMedGetImageType, kImageType)
ROW_PAIR(VirtMedGetImagePath, VirtMedSetImagePath, kPath)
ROW_PAIR(VirtMedGetImageFileName, VirtMedSetImageFileName, kFileName)
ROW_PAIR(VirtMedBootOnceEnabled, VirtMedBootOnceEnable, kBootOnce)
ROW_PAIR(VirtMedFloppyEmulEnabled, VirtMedFloppyEmulEnable, kFloppy)
ROW_GETTER(QVDriveEnabled, kQvDrive)

AccessorStatus VirtMedSetMaxConnections(const char* value) { return SetNumber(kMax, value); }
AccessorStatus VirtMedSetPortNumber(const char* value) { return SetNumber(kPort, value); }
AccessorStatus VirtMediaSetSslPortNumber(const char* value) { return SetNumber(kSslPort, value); }
AccessorStatus VirtMedSetImageType(const char* value) { return SetNumber(kImageType, value); }

// "1" and "2" read as themselves, any other stored mode as "0".
AccessorStatus VirtMedAttached(char* out, uint16_t size) {
  // Checked here because AccessorRowGet below sees the size of the local buffer, not the caller's.
  if (out == nullptr || size < kAttach.minOut) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // The stored mode is one byte wide, so its text is at most "255" and fits easily.
  char text[12];
  if (AccessorStatus rc = AccessorRowGet(kAttach, kAccessorUnit, text, sizeof text)) return rc;
  return AccessorPutText(kAccessorUnit, strcmp(text, "1") == 0 || strcmp(text, "2") == 0 ? text : "0", out, size);
}

// Exactly "1" stores 1, exactly "2" stores 2, any other text 0.
AccessorStatus VirtMedAttach(const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Replacing other texts with "0" before the call means the number conversion never meets free
  // text: "3" and "on" both store 0.
  return AccessorRowSet(kAttach, kAccessorUnit, strcmp(value, "1") == 0 || strcmp(value, "2") == 0 ? value : "0");
}

// Both directions refuse without contacting the controller, though the property keeps its place in
// the table.
AccessorStatus VirtMedEncryptionEnabled(char*, uint16_t) { return ACCESSOR_FAIL(ACCESSOR_INVALID); }
AccessorStatus VirtMedEncryptionEnable(const char*) { return ACCESSOR_FAIL(ACCESSOR_INVALID); }

// The output must hold "0" or "1" like every getter; the card status is not handed back.
AccessorStatus VirtMedKeyEnabled(char* out, uint16_t size) {
  // Two bytes: one digit and the terminator.
  return CardFlag<&QorIpmi::getQorMemvolSDEnabled>(out, size, 2);
}

AccessorStatus VirtMedSDCardRWStatus(char* out, uint16_t size) {
  // Failures return at once, so the trace below marks successful reads only.
  if (AccessorStatus rc = CardFlag<&QorIpmi::getQorMemvolSDWriteProtect>(out, size, 2)) return rc;
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: \n\nRETURNING SUCCESSFULLY\n", kAccessorUnit, __LINE__);
  return ACCESSOR_OK;
}

// The leading decimal value cut to 8 bits (0 disable, 1 enable, 2 re-initialise); the card's own
// code decides the result: busy 26, 3 or 4 accepted, any other 11.
AccessorStatus VirtMedKeyEnable(const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // The cut happens before the command is sent: "258" becomes 2 and so asks for a
  // re-initialisation, while a text without a leading number gives 0.
  const uint32_t data = static_cast<uint8_t>(strtol(value, nullptr, 10));
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Value = %s, Data = %d\n", kAccessorUnit, __LINE__, value,
                  static_cast<int>(data));
  uint32_t cardStatus = 0;
  if (QorIpmiCall<&QorIpmi::setQorMemvolSDEnable>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &data, &cardStatus) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  if (cardStatus == 0) return ACCESSOR_OK;
  // The card's code is in the upper half of the status: 0x00030000 gives 3 and counts as accepted.
  // A non-zero status with an empty upper half gives code 0 and ends in ACCESSOR_FAILED.
  const uint32_t code = cardStatus >> 16;
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: SD Card Return Status value = %x \n", kAccessorUnit, __LINE__, code);
  // Used for its trace only; the result is chosen below, so accepted codes 3 and 4 leave this
  // trace as well.
  ACCESSOR_FAIL(0);
  if (code == 1) return ACCESSOR_SD_BUSY;
  if (code == 3 || code == 4) return ACCESSOR_OK;
  return ACCESSOR_FAILED;
}

AccessorStatus QVDriveEnable(const char* value) {
  // Tested before the row code so that a refused value gets its own debug line.
  if (!ValidateBooleanValue(value)) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: invalid value\n", kAccessorUnit, __LINE__);
    return ACCESSOR_FAIL(ACCESSOR_INVALID);
  }
  return AccessorRowSet(kQvDrive, kAccessorUnit, value);
}

// No state stands behind this pair: both succeed at once, in any order and any number of times.
AccessorStatus VirtMedAcquireLock() { return ACCESSOR_OK; }
AccessorStatus VirtMedReleaseLock() { return ACCESSOR_OK; }
// The image server calls report ACCESSOR_NOT_DONE without contacting the controller, so callers
// can tell them from a failed command.
AccessorStatus VirtMedImageServerConnect() { return ACCESSOR_NOT_DONE; }
AccessorStatus VirtMedImageServerDisconnect() { return ACCESSOR_NOT_DONE; }

AccessorStatus VirtMedDisconnectDevices() {
  // The command takes no arguments, so it is not limited to a chosen session or device.
  if (QorIpmiCall<&QorIpmi::qorVmDisconnect>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

// Re-initialises the SD card (value 2); the card's status goes back to the caller, the result is
// 0 whatever it says.
AccessorStatus VirtMedResetKey(uint32_t* cardStatus) {
  // A named constant, because the command takes the value by address.
  const uint32_t value = 2;
  uint32_t status = 0;
  if (QorIpmiCall<&QorIpmi::setQorMemvolSDEnable>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &value, &status) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  // The caller may pass null when the status is of no interest. After a failed command the
  // caller's word is not written, so it must not be read then.
  if (cardStatus != nullptr) *cardStatus = status;
  return ACCESSOR_OK;
}

std::span<const AccessorEntry> VirtMedAccessorEntries() {
  // Static storage keeps the returned span valid after the call. A null setter marks a property
  // that can only be read.
  static const AccessorEntry kEntries[] = {
      {"Attached", VirtMedAttached, VirtMedAttach},
      {"MaxSessions", VirtMedGetMaxConnections, VirtMedSetMaxConnections},
      {"ActiveSessions", VirtMedGetActiveConnections, nullptr},
      {"PortNumber", VirtMedGetPortNumber, VirtMedSetPortNumber},
      {"SslPortNumber", VirtMediaGetSslPortNumber, VirtMediaSetSslPortNumber},
      {"EncryptionEnabled", VirtMedEncryptionEnabled, VirtMedEncryptionEnable},
      {"KeyEnabled", VirtMedKeyEnabled, VirtMedKeyEnable},
      {"ImagePath", VirtMedGetImagePath, VirtMedSetImagePath},
      {"ImageFileName", VirtMedGetImageFileName, VirtMedSetImageFileName},
      {"ImageType", VirtMedGetImageType, VirtMedSetImageType},
      {"BootOnceEnabled", VirtMedBootOnceEnabled, VirtMedBootOnceEnable},
      {"FloppyEmulation", VirtMedFloppyEmulEnabled, VirtMedFloppyEmulEnable},
      {"SDCardReadWriteStatus", VirtMedSDCardRWStatus, nullptr},
      {"QVdriveEnable", QVDriveEnabled, QVDriveEnable},
  };
  return kEntries;
}
