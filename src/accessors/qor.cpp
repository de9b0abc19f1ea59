// Controller accessors and operations. The firmware-update progress is a small state machine over
// the controller's status record (slot 200) and its readiness flags (slot 151).
#include "qor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "accessor_rows.h"
#include "qorext_records.h"
#include "tracelog.h"

// Decides how the next QorGetFirmwareUpdateStatus call treats the controller's answers. The path
// is FW_TRANSFER_DONE, FW_FLASH_IN_PROGRESS, FW_RESET_IN_PROGRESS and back to FW_UNKNOWN_STATE,
// and one poll moves it by at most one step.
uint32_t g_FwUpdateState = FW_UNKNOWN_STATE;
// Last percentage worked out from a status record. FlashFallback reports it when the record cannot
// be read, and also uses it to judge whether the flash was nearly finished.
uint32_t g_FwUpdatePercent = 0;

namespace {
constexpr const char* kAccessorUnit = "qor";

// Has a read function but a null in place of a write function, so only read-only rows may be built
// on this source.
constexpr AccessorSource kInfo = {
    sizeof(QorInfo),
    [](void* r) { return QorIpmiCall<&QorIpmi::getQorInfo>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<QorInfo*>(r)); },
    nullptr, false};
// Unlike kInfo this source can also be written, because the TFTP rows below store into the same
// record that holds the read-only version texts.
constexpr AccessorSource kFw =
    AccessorGroupSource<&QorIpmi::getQorFwUpdate, &QorIpmi::setQorFwUpdate, QorFwUpdate>();
constexpr AccessorSource kTz =
    AccessorGroupSource<&QorIpmi::getQorTimeZoneGroup, &QorIpmi::setQorTimeZoneGroup, QorTimeZoneGroup>();
constexpr AccessorSource kCr = AccessorGroupSource<&QorIpmi::getQorCrCfg, &QorIpmi::setQorCrCfg, QorCrCfg>();
using F = QorFwUpdate;
using Z = QorTimeZoneGroup;
// clang-format off
constexpr AccessorRow kName        = ACC_TEXT_RO(kInfo, QorInfo, Name, 32);
constexpr AccessorRow kDescription = ACC_TEXT_RO(kInfo, QorInfo, Description, 256);
constexpr AccessorRow kProductInfo = ACC_TEXT_RO(kInfo, QorInfo, ProductInfo, 64);
constexpr AccessorRow kHwVersion   = ACC_TEXT_RO(kInfo, QorInfo, HardwareVersion, 10);
constexpr AccessorRow kType        = ACC_TEXT_RO(kInfo, QorInfo, Type, 10);
constexpr AccessorRow kFwVersion   = ACC_TEXT_RO(kFw, F, FwVersion, 17);
constexpr AccessorRow kFwBuild     = ACC_TEXT_RO(kFw, F, FwBuildVersion, 32);
constexpr AccessorRow kLastUpdate  = ACC_TEXT_RO(kFw, F, LastUpdate, 32);
constexpr AccessorRow kTftpEnabled = ACC_UINT(kFw, F, TftpEnabled, 0x4, 3, Bool, 0);
constexpr AccessorRow kTftpServer  = ACC_TEXT(kFw, F, TftpServer, 0x40, 41, 40, ACCESSOR_INVALID);
constexpr AccessorRow kTftpPath    = ACC_TEXT(kFw, F, TftpPath, 0x10, 256, 257, ACCESSOR_INVALID);
// Offsets west of UTC are negative, so this row uses the signed kind and is written out field by
// field, while the daylight offset below is an unsigned number.
constexpr AccessorRow kTzOffset    = {&kTz, offsetof(Z, Offset), AccessorKind::Signed, 4, 0, 0, 0x1, 9, AccessorRule::SignedErrno, 0, 0, 0};
constexpr AccessorRow kDstOffset   = ACC_UINT(kTz, Z, DstOffset, 0x2, 9, Number, 60);
constexpr AccessorRow kAsr         = ACC_UINT(kCr, QorCrCfg, AsrEnabled, 0x20, 2, Bool, 0);
// clang-format on

// "1" for any non-zero stored byte, else "0".
AccessorStatus GetNonZero(const AccessorRow& row, char* out, uint16_t size) {
  // The caller's size has to be checked here: the row is read into a local buffer, so
  // AccessorRowGet sees that buffer's size and not the caller's.
  if (out == nullptr || size < row.minOut) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  char text[12];
  if (AccessorStatus rc = AccessorRowGet(row, kAccessorUnit, text, sizeof text)) return rc;
  // Compares the decimal text and not the number: a stored 5 arrives as "5", differs from "0" and
  // is given as "1".
  return AccessorPutText(kAccessorUnit, strcmp(text, "0") != 0 ? "1" : "0", out, size);
}

// Folds every controller error into ACCESSOR_FAILED, so the controller's own code does not reach
// the caller. Functions that want it in the trace log it before returning.
AccessorStatus Run(QorIpmiStatus rc) { return rc != 0 ? ACCESSOR_FAIL(ACCESSOR_FAILED) : ACCESSOR_OK; }
template <auto Op>
AccessorStatus Action() {
  return Run(QorIpmiCall<Op>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED));
}

// The session type is the position in the table: 3 is "SSH" and 12, the last, is "SOL". From 13 on
// the bounds test gives "Unknown", so new types must be added at the end in numeric order.
const char* SessionTypeText(uint32_t type) {
  static const char* const kTypes[] = {"Unknown", "Serial",   "Telnet",          "SSH",           "GUI",
                                       "QORCTL",  "Local",    "SM-SP",           "SM-CLP",        "Serial (No Auth)",
                                       "Virtual Media", "Virtual Console", "SOL"};
  return type < sizeof kTypes / sizeof kTypes[0] ? kTypes[type] : "Unknown";
}

const char* MediaText(uint8_t flags) {
  // Only the two low bits count; higher ones are masked off, so 0x05 is treated as 0x01 and gives
  // "Virtual Media".
  switch (flags & 0x03) {
    case 0x03: return "Virtual Media/Virtual Console";
    case 0x01: return "Virtual Media";
    case 0x02: return "Virtual Console";
    default: return "None";
  }
}

// The text needs no terminator because the length is passed in; the copy is cut to fit and always
// terminated. With 41 bytes of room, 50 characters are cut to 40. room must be at least 1, since
// room - 1 would wrap at 0.
void CopyBounded(char* field, size_t room, const char* text, size_t length) {
  if (length > room - 1) length = room - 1;
  memcpy(field, text, length);
  field[length] = '\0';
}

// False when the address or the login time cannot be formatted.
bool FillSessionRow(const QorSessionInfo& s, SessionInfoRow* row) {
  memset(row, 0, sizeof *row);
  CopyBounded(row->userName, 42, s.UserName, strnlen(s.UserName, sizeof s.UserName));
  CopyBounded(row->type, sizeof row->type, SessionTypeText(s.SessionType), strlen(SessionTypeText(s.SessionType)));
  // A session with an address length carries its address as text; a length of 0 means that only
  // the numeric IPv4 address is there to be formatted.
  if (s.AddressLen != 0) {
    // The text may end before the stated length, and a stated length above 40 is held to 40, so
    // the scan never goes past 40 bytes.
    const size_t length = strnlen(s.Address, s.AddressLen < 40 ? s.AddressLen : 40);
    CopyBounded(row->clientAddress, sizeof row->clientAddress, s.Address, length);
  } else if (SprintfIPaddress(row->clientAddress, s.Ipv4Address) != 0) {
    return false;
  }
  // gmtime_r wants a pointer to time_t, so the login time is copied into one and not passed by the
  // address of the record's field.
  const time_t login = s.LoginTime;
  struct tm t = {};
  if (gmtime_r(&login, &t) == nullptr) return false;
  // The time is in UTC. tm_mon counts from 0 and tm_year from 1900, hence the additions: a login
  // time of 86400 gives "01/02/1970 00:00:00".
  const int n = snprintf(row->loginTime, sizeof row->loginTime, "%02d/%02d/%04d %02d:%02d:%02d", t.tm_mon + 1,
                         t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  // snprintf returns the length it wanted to write, so a value of the field size or more means the
  // text was cut; such a row is refused.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof row->loginTime) return false;
  // The longest media text has 29 characters and fits the 41-byte field, which is what allows an
  // unbounded copy. A longer text in MediaText must keep within 40.
  strcpy(row->media, MediaText(s.MediaFlags));
  snprintf(row->sessionId, sizeof row->sessionId, "%d", s.SessionId);
  return true;
}

// ---- firmware-update progress ----

const char* StateName(uint32_t state) {
  // Used for the trace only; an unlisted value is shown as FW_UNKNOWN_STATE, just as the status
  // switch sends it to its default branch.
  switch (state) {
    case FW_TRANSFER_DONE: return "FW_TRANSFER_DONE";
    case FW_FLASH_IN_PROGRESS: return "FW_FLASH_IN_PROGRESS";
    case FW_RESET_IN_PROGRESS: return "FW_RESET_IN_PROGRESS";
    default: return "FW_UNKNOWN_STATE";
  }
}

constexpr uint32_t kStateCodeFirst = 0x40060001;
constexpr uint32_t kStateFlashed = 0x40060006;
// The update status of each controller state code from 0x40060001 on; 0x40060003-5 carry the
// percentage, 0x40060006 depends on the step.
struct FwStateRow {
  // The number handed to the caller of QorGetFirmwareUpdateStatus, not a controller code.
  uint32_t status;
  // Set for the states whose byte counters are turned into a percentage.
  bool progress;
  // Extra trace text for a failure state, or null for none.
  const char* trace;
};
// The row is the state code minus 0x40060001: code 0x40060003 is row 2, status 4 with progress,
// and the last row is 0x4006000B. Rows must stay in code order without gaps, because the code
// itself is not stored.
constexpr FwStateRow kFwStates[] = {
    {0, false, nullptr},
    {0, false, nullptr},
    {4, true, nullptr},
    {4, true, nullptr},
    {4, true, nullptr},
    {9, false, nullptr},
    {6, false, "Firmware Update Process failed\n\n\n"},
    {10, false, "Firmware Image Checksum failed\n\n\n"},
    {7, false, nullptr},
    {11, false, nullptr},
    {12, false, "Firmware Update Process failed - tftp ip not responding\n\n\n"},
};

// The outcome is in *status, not in the return value: every code in the table returns
// ACCESSOR_NOT_DONE, failures included, and a code outside it returns ACCESSOR_OK with status 8.
AccessorStatus MapRecord(const QorFwUpdateStatus& record, uint32_t* status, uint32_t* percent) {
  *percent = 0;
  QOR_TRACE_DEBUG("qorFwUpdateStatus.state: 0x%02X\n", record.state);
  // For a state below the first code this unsigned subtraction wraps to a huge number. The test
  // that follows turns such a state away before the table is indexed.
  const uint32_t at = record.state - kStateCodeFirst;
  if (record.state < kStateCodeFirst || at >= sizeof kFwStates / sizeof kFwStates[0]) {
    QOR_TRACE_DEBUG("Unknown Firmware image update state: %u\n", record.state);
    *status = 8;
    return ACCESSOR_OK;
  }
  const FwStateRow& row = kFwStates[at];
  if (row.trace != nullptr) QOR_TRACE_DEBUG("%s", row.trace);
  *status = row.status;
  // A total of 0 would divide by zero. In that case *percent stays 0 while g_FwUpdatePercent keeps
  // its last value.
  if (row.progress && record.bytesTotal != 0) {
    // Widened to 64 bits because the product with 100 would pass 32 bits from about 43 million
    // bytes. 30 million of 40 million bytes gives 75; fractions are dropped.
    g_FwUpdatePercent = static_cast<uint32_t>(static_cast<uint64_t>(record.bytesDone) * 100 / record.bytesTotal);
    *percent = g_FwUpdatePercent;
  }
  if (record.state == kStateFlashed) {
    *percent = g_FwUpdatePercent = 100;
    // If the flash was being followed, the controller still has to restart, so status 9 from the
    // table stands and the next poll waits for the reset. In any other state the same code counts
    // as finished and gives status 5.
    if (g_FwUpdateState == FW_FLASH_IN_PROGRESS)
      g_FwUpdateState = FW_RESET_IN_PROGRESS;
    else
      *status = 5;
  }
  return ACCESSOR_NOT_DONE;
}

// The readiness flags, preset to 0x08; false when the query fails.
bool Readiness(uint32_t* flags) {
  *flags = 0x08;
  // The trace below prints the flags even when the query failed, so they need a starting value.
  // Callers must test the result before using them.
  const QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getQorStatus>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, flags);
  QOR_TRACE_DEBUG("QOR STATUS: 0x%02X\n\n", *flags);
  return rc == 0;
}

// The status record could not be read while the flash was under way.
AccessorStatus FlashFallback(QorIpmiStatus readResult, uint32_t* status, uint32_t* percent) {
  // Losing the status record is expected when the controller restarts after flashing, so this asks
  // for the readiness flags and the last percentage to tell a restart from a passing read error.
  QOR_TRACE_DEBUG("getQorFwUpdateStatus failed: %u\n\n", readResult);
  uint32_t flags = 0;
  // Neither query was answered, so the last known progress is repeated with status 4. The state
  // stays as it is and the next poll tries again.
  if (!Readiness(&flags)) {
    *status = 4;
    *percent = g_FwUpdatePercent;
    return ACCESSOR_FAILED;
  }
  // With bit 0x02 clear the flash is taken as over, and the state moves on to waiting for the
  // reset whatever the last percentage was.
  if ((flags & 0x02) == 0) {
    g_FwUpdateState = FW_RESET_IN_PROGRESS;
    *status = 9;
    return ACCESSOR_OK;
  }
  *percent = g_FwUpdatePercent;
  // The last record seen may be a little behind the real end. At 98 or more the flash is taken as
  // done and the reset wait begins; at 97 the read counts as failed and the state is kept.
  if (g_FwUpdatePercent > 97) {
    g_FwUpdateState = FW_RESET_IN_PROGRESS;
    *status = 9;
    return ACCESSOR_NOT_DONE;
  }
  *status = 4;
  return ACCESSOR_FAILED;
}

QorIpmiStatus ReadStatusRecord(QorFwUpdateStatus* record) {
  // Clearing first means no stack contents can be taken for a state or a byte count if the call
  // fills only part of the record.
  memset(record, 0, sizeof *record);
  return QorIpmiCall<&QorIpmi::getQorFwUpdateStatus>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, record);
}

}  // namespace

// Each macro line ties public function names to one row above, so offsets, limits and rules are
// changed in the row and not here. ROW_PAIR names the getter first, then the setter.
ROW_GETTER(QorGetName, kName)
ROW_GETTER(QorGetDescription, kDescription)
ROW_GETTER(QorGetProductInfo, kProductInfo)
ROW_GETTER(QorGetHardwareVersion, kHwVersion)
ROW_GETTER(QorGetType, kType)
ROW_GETTER(QorGetFirmwareVersion, kFwVersion)
ROW_GETTER(QorGetFirmwareBuildVersion, kFwBuild)
ROW_GETTER(QorGetFirmwareLastUpdate, kLastUpdate)
ROW_SETTER(QorFwUpdateTftpEnable, kTftpEnabled)
ROW_PAIR(QorGetFwUpdateTftpIpAddress, QorSetFwUpdateTftpIpAddress, kTftpServer)
ROW_PAIR(QorGetFwUpdateTftpPath, QorSetFwUpdateTftpPath, kTftpPath)
ROW_PAIR(QorGetTimezoneOffset, QorSetTimezoneOffset, kTzOffset)
ROW_PAIR(QorGetDaylightSavingsOffset, QorSetDaylightSavingsOffset, kDstOffset)
ROW_SETTER(QorAsrEnable, kAsr)

AccessorStatus QorFwUpdateTftpEnabled(char* out, uint16_t size) { return GetNonZero(kTftpEnabled, out, size); }
AccessorStatus QorAsrEnabled(char* out, uint16_t size) { return GetNonZero(kAsr, out, size); }

// Gives the controller's event-log clock as a plain decimal count of seconds, not as a formatted
// date.
AccessorStatus QorGetTime(char* out, uint16_t size) {
  if (out == nullptr || size < 9) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t seconds = 0;
  if (QorIpmiCall<&QorIpmi::getSelTime>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &seconds) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  const std::string text = std::to_string(seconds);
  // The minimum of 9 bytes is not enough for every value: 1700000000 has ten digits and needs 11
  // bytes, so sizes 9 and 10 pass the first check and are refused here.
  if (text.size() + 1 > size) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Clearing the whole buffer also supplies the terminator, which the copy below leaves out.
  memset(out, 0, size);
  memcpy(out, text.c_str(), text.size());
  QOR_TRACE_DEBUG("QorTime32 = %s\n", out);
  return ACCESSOR_OK;
}

std::span<const AccessorEntry> QorAccessorEntries() {
  // Each row is name, getter, setter; a null setter marks a value that cannot be changed. The
  // names are what callers look up, and they differ from the function names, as in "BuildVersion".
  // Static storage keeps the returned span valid.
  static const AccessorEntry kEntries[] = {
      {"Name", QorGetName, nullptr},
      {"Description", QorGetDescription, nullptr},
      {"ProductInfo", QorGetProductInfo, nullptr},
      {"HardwareVersion", QorGetHardwareVersion, nullptr},
      {"FirmwareVersion", QorGetFirmwareVersion, nullptr},
      {"BuildVersion", QorGetFirmwareBuildVersion, nullptr},
      {"FirmwareUpdated", QorGetFirmwareLastUpdate, nullptr},
      {"QorTime", QorGetTime, nullptr},
      {"QorType", QorGetType, nullptr},
      {"TftpEnabled", QorFwUpdateTftpEnabled, QorFwUpdateTftpEnable},
      {"TftpIpAddress", QorGetFwUpdateTftpIpAddress, QorSetFwUpdateTftpIpAddress},
      {"TftpPath", QorGetFwUpdateTftpPath, QorSetFwUpdateTftpPath},
      {"TimezoneOffset", QorGetTimezoneOffset, QorSetTimezoneOffset},
      {"DaylightOffset", QorGetDaylightSavingsOffset, QorSetDaylightSavingsOffset},
      {"AsrEnabled", QorAsrEnabled, QorAsrEnable},
  };
  return kEntries;
}

// The operation is a template argument, so these commands without parameters share Action and its
// error mapping.
AccessorStatus QorReset() { return Action<&QorIpmi::qorHardReset>(); }
AccessorStatus QorResetConfiguration() { return Action<&QorIpmi::qorResetCfgToDefault>(); }
AccessorStatus QorDeleteCoredump() { return Action<&QorIpmi::qorClearCoredump>(); }
AccessorStatus QorClearAsrScreen() { return Action<&QorIpmi::qorClrAsrScreen>(); }
AccessorStatus QorTestEmail(uint8_t alert) {
  return Run(QorIpmiCall<&QorIpmi::qorTestEmailAlert>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, uint32_t{alert}));
}
AccessorStatus QorTestTrap(uint8_t destination) {
  return Run(QorIpmiCall<&QorIpmi::initiatePetAlertImmed>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, destination,
                                                           uint8_t{0}));
}

AccessorStatus QorCloseSession(uint8_t kind, const char* text, uint32_t* status) {
  uint32_t word = 0;
  // status is optional. When it is null the controller's word goes into a local, so the call below
  // always has a place to write.
  uint32_t* controllerStatus = status != nullptr ? status : &word;
  // An unknown kind counts as success without any call, and this test comes before the text check,
  // so the text may be null here as well.
  if (kind < 1 || kind > 3) {
    *controllerStatus = 0;
    return ACCESSOR_OK;
  }
  // Closing every session uses no text, so only kinds 1 and 2 require it.
  if (kind != 3 && text == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // The length byte holds at most 255: a longer name would close another user's sessions.
  if (kind == 2 && strlen(text) > 255) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Allocated zeroed, so the fields that a kind does not use are sent as 0. The smart pointer
  // frees it on every return path and must be given free, since the memory comes from calloc.
  std::unique_ptr<QorSessionClose, decltype(&free)> record(
      static_cast<QorSessionClose*>(calloc(1, sizeof(QorSessionClose))), free);
  if (record == nullptr) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  // Tells the controller which field selects the sessions: 0x1 the session id, 0x2 the user name.
  uint16_t mask = 0x1;
  if (kind == 1) {
    record->SessionId = static_cast<uint16_t>(strtol(text, nullptr, 10));
  } else if (kind == 2) {
    record->UserNameLen = static_cast<uint8_t>(strlen(text));
    // The name is copied without a terminator; UserNameLen marks its end.
    memcpy(record->UserName, text, record->UserNameLen);
    mask = 0x2;
  } else {
    // Goes out under mask 0x1 like a single id, but this value stands for all sessions.
    record->SessionId = 0xFFFF;
  }
  const QorIpmiStatus rc = QorIpmiCall<&QorIpmi::setQorSessionClose>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED,
                                                                     uint32_t{mask}, record.get(), controllerStatus);
  return Run(rc);
}

AccessorStatus QorGetSessionInfo(const char* filter, SessionInfoRow* rows, uint16_t* count) {
  // *count must be set to the capacity before the call. Fewer than 32 rows are refused even if
  // fewer sessions are open, because the number is not known before the query.
  if (rows == nullptr || count == nullptr || *count < QOR_SESSIONS_MAX) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  std::unique_ptr<QorSessionInfo, decltype(&free)> sessions(
      static_cast<QorSessionInfo*>(calloc(QOR_SESSIONS_MAX, sizeof(QorSessionInfo))), free);
  if (sessions == nullptr) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  uint16_t total = 0;
  if (QorIpmiCall<&QorIpmi::getQorSessionInfo>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &total, sessions.get()) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  // The controller's count is not trusted past the array or the caller's rows.
  if (total > QOR_SESSIONS_MAX) total = QOR_SESSIONS_MAX;
  // When no filter applies, the name comparison in the loop is skipped altogether.
  const bool all = filter == nullptr || strcmp(filter, "*") == 0;
  uint16_t written = 0;
  for (uint16_t i = 0; i < total && written < *count; ++i) {
    const QorSessionInfo& s = sessions.get()[i];
    // The comparison is bounded by the field size, so a name that fills its field without a
    // terminator is not read past its end.
    if (!all && strncmp(s.UserName, filter, sizeof s.UserName) != 0) continue;
    if (!FillSessionRow(s, &rows[written])) {
      // Here the macro only logs; its value is dropped. The listing stops at the bad session but
      // keeps the rows before it and still succeeds: if the third match cannot be formatted,
      // *count is 2.
      ACCESSOR_FAIL(ACCESSOR_NUMBER);
      // FillSessionRow may have filled in the name and type before failing, so the row is cleared
      // again.
      memset(&rows[written], 0, sizeof rows[written]);
      break;
    }
    ++written;
  }
  *count = written;
  return ACCESSOR_OK;
}

AccessorStatus QorGetCoredump(char* out, uint32_t size) {
  // The fixed minimum is asked for whatever the real length of the dump, so a caller can always
  // pass the same large buffer.
  if (out == nullptr || size < 65535) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  std::unique_ptr<QorBlobBuffer, decltype(&free)> blob(static_cast<QorBlobBuffer*>(calloc(1, sizeof(QorBlobBuffer))),
                                                       free);
  if (blob == nullptr) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  if (QorIpmiCall<&QorIpmi::getQorCoredump>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, blob.get()) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  // The dump is treated as text: copying ends at the first zero byte or at the stated length,
  // whichever comes first. One byte of out is kept for the terminator.
  size_t length = strnlen(reinterpret_cast<const char*>(blob->data), blob->length);
  if (length > size - 1) length = size - 1;
  memcpy(out, blob->data, length);
  out[length] = '\0';
  return ACCESSOR_OK;
}

AccessorStatus QorUpdateFirmwareFromTftp(const char* address, const char* path, uint32_t) {
  if (address == nullptr || path == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Address and path must be stored first, because the start command carries no arguments and
  // works from the stored settings. If either is refused, no update is started.
  if (AccessorStatus rc = QorSetFwUpdateTftpIpAddress(address)) {
    QOR_TRACE_ERROR("Unable to set TFTP IP Address, qorstatus = %u\n", rc);
    return rc;
  }
  if (AccessorStatus rc = QorSetFwUpdateTftpPath(path)) {
    QOR_TRACE_ERROR("Unable to set TFTP source path, qorstatus = %u\n", rc);
    return rc;
  }
  const QorIpmiStatus rc = QorIpmiCall<&QorIpmi::qorStartTftpFwUpdate>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED);
  if (rc != 0) {
    QOR_TRACE_ERROR("QorUpdateFirmwareFromTftp: QorIpmi.qorStartTftpFwUpdate failed with status: %u\n\n", rc);
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  }
  return ACCESSOR_OK;
}

// One poll of the update. It does not wait, so a caller repeats it until *status shows an end;
// each call may also move g_FwUpdateState forward.
AccessorStatus QorGetFirmwareUpdateStatus(uint32_t* status, uint32_t* percent) {
  if (status == nullptr || percent == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  QOR_TRACE_DEBUG("Firmware Update State: %s\n\n", StateName(g_FwUpdateState));
  AccessorStatus result = ACCESSOR_OK;
  uint32_t flags = 0;
  QorFwUpdateStatus record;
  switch (g_FwUpdateState) {
    case FW_FLASH_IN_PROGRESS: {
      const QorIpmiStatus rc = ReadStatusRecord(&record);
      // A readable record is mapped by the table; a read error during flashing goes to
      // FlashFallback, since it may simply mean that the controller is restarting.
      result = rc == 0 ? MapRecord(record, status, percent) : FlashFallback(rc, status, percent);
      break;
    }
    case FW_RESET_IN_PROGRESS:
      *status = 9;
      // No answer is normal while the controller restarts: the poll returns ACCESSOR_FAILED, but
      // *status stays 9 and the state is kept for the next try.
      if (!Readiness(&flags)) {
        result = ACCESSOR_FAILED;
      } else if ((flags & 0x08) != 0) {
        // Flag 0x08 shows that the controller is back, so the update is reported as finished with
        // status 5 and the state returns to its start for the next one.
        g_FwUpdateState = FW_UNKNOWN_STATE;
        *status = 5;
      }
      break;
    case FW_TRANSFER_DONE:
      *status = 0;
      // Flag 0x08 is read the other way round here: once it is clear, the controller has begun
      // flashing and later polls read the status record. Until then *status stays 0.
      if (!Readiness(&flags))
        result = ACCESSOR_FAILED;
      else if ((flags & 0x08) == 0)
        g_FwUpdateState = FW_FLASH_IN_PROGRESS;
      break;
    default:
      // Without a known step the record alone decides, so an update that this process did not
      // follow can still be reported.
      if (ReadStatusRecord(&record) == 0) {
        result = MapRecord(record, status, percent);
      } else if (!Readiness(&flags) || (flags & 0x02) != 0) {
        result = ACCESSOR_FAILED;
      } else {
        *status = 8;
      }
      break;
  }
  QOR_TRACE_DEBUG("QorGetFirmwareUpdateStatus returned FW Update Status: %u\n", *status);
  return result;
}

AccessorStatus QorGetFirmwareUpdateRollback(uint32_t* status, uint32_t* percent) {
  if (status == nullptr || percent == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  QOR_TRACE_DEBUG("Before IPMI call\n");
  // The slot takes the request by address, so the constant needs a variable to point to.
  const uint8_t request = QOR_FW_ROLLBACK_REQUEST;
  const QorIpmiStatus rc =
      QorIpmiCall<&QorIpmi::getQorFwUpdateRollback>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &request);
  QOR_TRACE_DEBUG("After IPMI call\n");
  // A failed call goes through the same fallback as a status poll and may set the shared state to
  // FW_RESET_IN_PROGRESS; the next QorGetFirmwareUpdateStatus then waits for the controller to
  // return.
  const AccessorStatus result = rc == 0 ? ACCESSOR_OK : FlashFallback(rc, status, percent);
  QOR_TRACE_DEBUG("QorGetFirmwareUpdateStatus returned FW Update Status: %u\n", *status);
  return result;
}

void QorFwUpdateResetForTest() { QorFwUpdateSetStateForTest(FW_UNKNOWN_STATE, 0); }
// State and percentage are set together, because FlashFallback reads both: state 2 with 98 and
// state 2 with 50 lead to different results after a read error.
void QorFwUpdateSetStateForTest(uint32_t state, uint32_t percent) {
  g_FwUpdateState = state;
  g_FwUpdatePercent = percent;
}

AccessorStatus QorGetProcessInfo(char*, uint16_t) { return ACCESSOR_FAIL(ACCESSOR_INVALID); }
AccessorStatus QorGetBuildLog(char*, uint16_t) { return ACCESSOR_FAIL(ACCESSOR_INVALID); }
AccessorStatus QorInitFirmwareUpdate(uint32_t) { return ACCESSOR_OK; }
AccessorStatus QorUpdateFirmware(const char*) { return ACCESSOR_OK; }
AccessorStatus QorUninitFirmwareUpdate() { return ACCESSOR_OK; }
AccessorStatus QorCancelFirmwareUpdate(uint32_t) { return ACCESSOR_NOT_DONE; }
AccessorStatus QorUpdateEdid() { return ACCESSOR_NOT_DONE; }

AccessorStatus QorGetFirmwareStatus() {
  uint32_t flags = 1;
  const QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getQorStatus>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &flags);
  // The return value is ACCESSOR_OK whatever happens, so a failed query can be seen only in the
  // printed ipmiStatus.
  printf("ipmiStatus = %d qorStatus = %x\n", static_cast<int>(rc), flags);
  return ACCESSOR_OK;
}
