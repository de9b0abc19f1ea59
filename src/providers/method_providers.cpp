// Controller and system method providers: the controller's property read (its clock as text), its
// method table, the system's power methods and the service verbs of SNMP, SOL and DNS.
#include "method_providers.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "base_provider.h"
#include "nvpair.h"
#include "qor.h"
#include "strlib.h"
#include "accessors/system.h"
#include "tracelog.h"

namespace {

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// gmtime_r fills the caller's structure, so no static buffer is shared between threads, and the
// result is UTC whatever the local time zone.
bool BreakDown(uint32_t seconds, tm* out) {
  const time_t t = static_cast<time_t>(seconds);
  return gmtime_r(&t, out) != nullptr;
}

// The clock text of `seconds`, cut at its newline (24 characters); false when it cannot be rendered.
bool ClockText(uint32_t seconds, char out[26]) {
  if (!QorAsctimeText(seconds, out)) return false;
  if (char* nl = std::strchr(out, '\n')) *nl = '\0';
  return true;
}

// ---- Method input ----

// A parameter of the input read into `room` characters; absent (false) when the input is missing,
// the name is not there or the value is longer.
bool Param(const char* input, const char* name, uint16_t room, std::string* value) {
  // The caller's value is assigned only on success, so a default set beforehand survives an absent
  // parameter.
  if (input == nullptr) return false;
  // The extra character is for the terminator: a room of 63 asks for a buffer of 64. The resize
  // below then drops the unused zeros, so that comparisons and empty() see only the text.
  std::string buf(static_cast<size_t>(room) + 1, '\0');
  if (NvPairListGetValue(input, name, static_cast<uint16_t>(room + 1), buf.data()) != 0) return false;
  buf.resize(std::strlen(buf.c_str()));
  *value = buf;
  return true;
}

// Room of the parameters whose size the methods do not state (numbers and addresses).
constexpr uint16_t kNumberRoom = 63;

// An unsigned decimal number of up to 64 bits (an address of the calling process); false otherwise.
bool FullWidthNumber(const std::string& text, uint64_t* out) {
  // strtoull would skip leading spaces and accept a sign, turning "-1" into the largest 64-bit
  // number. Requiring a digit first rules out both, and an empty text too.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  // strtoull reports overflow only through errno and never clears it, so an old error would
  // otherwise be taken for this call's.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  // The end test refuses trailing characters: "12a" stops at the 'a' and fails instead of passing
  // as 12.
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

// ---- The controller's method table ----

struct QorCall {
  // The arguments of one invocation, bundled so that all table rows share one function type. The
  // pointers belong to the caller; input and output may be null, and each method tests what it
  // needs. methodStatus is never null here.
  ProviderRecord* p;
  char* input;
  uint32_t outputSize;
  char* output;
  uint32_t* methodStatus;
};

// Who may run a method: with a context, its mask must hold any bit of `bits` (Any) or all of them (All).
enum class PrivRule : uint8_t { None, Any, All };

// One method: the name to match, the privilege test to pass and the function to run after it.
struct QorMethodRow {
  const char* name;
  PrivRule rule;
  uint32_t bits;
  CimStatus (*run)(QorCall& c);
};

// With bits 0x3 and a caller holding only 0x1, the mask is 0x1: Any lets it through, All does not.
// A record without a context passes under every rule.
bool Allowed(const ProviderRecord* p, PrivRule rule, uint32_t bits) {
  if (rule == PrivRule::None || p->authContext == nullptr) return true;
  const uint32_t mask = p->authContext->privilege & bits;
  return rule == PrivRule::Any ? mask != 0 : mask == bits;
}

// A plain cast would wrap: 0x10000 bytes would be offered as 0. Clamping offers 65535 instead.
uint16_t OutputRoom(uint32_t size) { return size > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(size); }

CimStatus RunReset(QorCall& c) {
  *c.methodStatus = QorReset();
  return CIM_SUCCESS;
}

CimStatus RunResetConfiguration(QorCall& c) {
  *c.methodStatus = QorResetConfiguration();
  return CIM_SUCCESS;
}

// The rows do not travel in the output text. The input gives the decimal address of an array in
// this process and its capacity in rows; the accessor fills that array, and the output receives
// only the row count.
CimStatus RunGetSessionInfo(QorCall& c) {
  if (c.input == nullptr || c.output == nullptr || c.outputSize < 16) return CIM_INVALID_PARAMETER;
  std::string arrayText, capacityText, user;
  uint64_t address = 0, capacity = 0;
  if (!Param(c.input, "SessionArray", 254, &arrayText) || !Param(c.input, "NumSessions", kNumberRoom, &capacityText))
    return CIM_INVALID_PARAMETER;
  // Both numbers are tested at full width before they are narrowed: a capacity of 65536 would
  // otherwise become 0 rows.
  if (!FullWidthNumber(arrayText, &address) || address == 0 || !FullWidthNumber(capacityText, &capacity) ||
      capacity > 0xFFFF)
    return CIM_INVALID_PARAMETER;
  const bool filtered = Param(c.input, "UserName", 256, &user);
  // Goes in as the capacity and is printed afterwards as the number of sessions, so it must be set
  // before the call.
  uint16_t rows = static_cast<uint16_t>(capacity);
  *c.methodStatus = QorGetSessionInfo(filtered ? user.c_str() : nullptr,
                                      reinterpret_cast<SessionInfoRow*>(static_cast<uintptr_t>(address)), &rows);
  if (*c.methodStatus == ACCESSOR_OK) snprintf(c.output, c.outputSize, "NumSessions=%d", rows);
  return CIM_SUCCESS;
}

// The selectors are tried in table order and the first one present decides alone: input with both
// SessionID and User closes by SessionID.
CimStatus RunCloseSsn(QorCall& c) {
  if (c.input == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  struct Selector {
    const char* name;
    uint16_t room;
    uint8_t kind;
  };
  static constexpr Selector kSelectors[] = {{"SessionID", 254, 1}, {"User", 256, 2}, {"All", 3, 3}};
  for (const Selector& s : kSelectors) {
    std::string value;
    // Here the callee fills the method status itself, and its return value is the result of the
    // whole method.
    if (Param(c.input, s.name, s.room, &value)) return QorCloseSession(s.kind, value.c_str(), c.methodStatus);
  }
  return CIM_INVALID_PARAMETER;
}

// As with the session array, Buffer is a decimal address in this process and the dump is written
// there, not into the output. A null input fails inside Param, so it needs no test of its own.
CimStatus RunGetCoredump(QorCall& c) {
  std::string bufferText, lengthText;
  uint64_t address = 0, length = 0;
  // The || chain matters: each number is parsed only after its text was read. The length must fit
  // 32 bits before the cast below, since 4294967296 would turn into 0.
  if (!Param(c.input, "Buffer", kNumberRoom, &bufferText) || !Param(c.input, "Length", kNumberRoom, &lengthText) ||
      !FullWidthNumber(bufferText, &address) || address == 0 || !FullWidthNumber(lengthText, &length) ||
      length > 0xFFFFFFFFu)
    return CIM_INVALID_PARAMETER;
  *c.methodStatus = QorGetCoredump(reinterpret_cast<char*>(static_cast<uintptr_t>(address)),
                                   static_cast<uint32_t>(length));
  return CIM_SUCCESS;
}

CimStatus RunDeleteCoredump(QorCall& c) {
  // The method takes nothing and returns nothing, so a caller that passes either buffer is refused
  // before anything is deleted.
  if (c.input != nullptr || c.output != nullptr) return CIM_INVALID_PARAMETER;
  *c.methodStatus = QorDeleteCoredump();
  return CIM_SUCCESS;
}

CimStatus RunClearAsrScreen(QorCall& c) {
  if (c.input != nullptr || c.output != nullptr) return CIM_INVALID_PARAMETER;
  *c.methodStatus = QorClearAsrScreen();
  return CIM_SUCCESS;
}

CimStatus RunGetProcessInfo(QorCall& c) {
  // The output pointer and its clamped size go to the accessor untested here; only unexpected
  // input is refused.
  if (c.input != nullptr) return CIM_INVALID_PARAMETER;
  *c.methodStatus = QorGetProcessInfo(c.output, OutputRoom(c.outputSize));
  return CIM_SUCCESS;
}

CimStatus RunGetBuildLog(QorCall& c) {
  if (c.input != nullptr) return CIM_INVALID_PARAMETER;
  *c.methodStatus = QorGetBuildLog(c.output, OutputRoom(c.outputSize));
  return CIM_SUCCESS;
}

// The destination number at full width: a number above 255 names no destination.
CimStatus DestinationIndex(QorCall& c, uint8_t* index) {
  std::string text;
  // A missing index gives CIM_NOT_SUPPORTED, an index out of range CIM_INVALID_PARAMETER, so
  // callers can tell the two apart.
  if (!Param(c.input, "Index", kNumberRoom, &text)) return CIM_NOT_SUPPORTED;
  const uint32_t value = StrToUINT32(text.c_str());
  // Tested before the cast, because 256 would otherwise become destination 0 and 257 destination
  // 1.
  if (value > 0xFF) return CIM_INVALID_PARAMETER;
  *index = static_cast<uint8_t>(value);
  return CIM_SUCCESS;
}

CimStatus RunTestEmail(QorCall& c) {
  uint8_t index = 0;
  CimStatus status = DestinationIndex(c, &index);
  // When the index is refused nothing is sent, and the method status keeps the 0 set by the
  // dispatcher.
  if (status == CIM_SUCCESS) *c.methodStatus = QorTestEmail(index);
  return status;
}

CimStatus RunTestTrap(QorCall& c) {
  uint8_t index = 0;
  CimStatus status = DestinationIndex(c, &index);
  if (status == CIM_SUCCESS) *c.methodStatus = QorTestTrap(index);
  return status;
}

CimStatus RunInitFirmwareUpdate(QorCall& c) {
  std::string type, sid;
  if (c.input == nullptr || !Param(c.input, "Type", kNumberRoom, &type)) return CIM_NOT_SUPPORTED;
  Param(c.input, "SID", kNumberRoom, &sid);  // read and not used
  *c.methodStatus = QorInitFirmwareUpdate(StrToUINT32(type.c_str()));
  return CIM_SUCCESS;
}

CimStatus RunUpdateFirmware(QorCall& c) {
  std::string file;
  if (c.input == nullptr || !Param(c.input, "FileName", 254, &file)) return CIM_NOT_SUPPORTED;
  *c.methodStatus = QorUpdateFirmware(file.c_str());
  return CIM_SUCCESS;
}

CimStatus RunCancelFirmwareUpdate(QorCall& c) {
  std::string reason;
  // Reason 1 stands when no ReasonCode was given; a code that is given but is not a number is
  // refused rather than replaced by it.
  uint32_t code = 1;
  if (Param(c.input, "ReasonCode", kNumberRoom, &reason)) {
    if (!StrIsUINT32(reason.c_str())) return CIM_INVALID_PARAMETER;
    code = StrToUINT32(reason.c_str());
  }
  *c.methodStatus = QorCancelFirmwareUpdate(code);
  return CIM_SUCCESS;
}

// Address and path are settled separately: each comes from the input if present there, else from
// the stored configuration. A caller may thus override one and keep the other. SID is optional and
// becomes 0 when absent.
CimStatus RunUpdateFirmwareFromTftp(QorCall& c) {
  std::string sid, address, path;
  const uint32_t sidNumber = Param(c.input, "SID", kNumberRoom, &sid) ? StrToUINT32(sid.c_str()) : 0;
  if (!Param(c.input, "IpAddress", 254, &address)) {
    // Room for 254 characters and the terminator, the same limit as for an address in the input.
    char stored[255] = {};
    if (QorGetFwUpdateTftpIpAddress(stored, sizeof stored) != ACCESSOR_OK) {
      QOR_TRACE_DEBUG("Unable to get the TFTP IP Address\n");
      return CIM_FAILED;
    }
    address = stored;
  }
  if (!Param(c.input, "SourcePath", 254, &path)) {
    char stored[256] = {};
    if (QorGetFwUpdateTftpPath(stored, sizeof stored) != ACCESSOR_OK) {
      QOR_TRACE_DEBUG("Unable to get the TFTP path\n");
      return CIM_FAILED;
    }
    path = stored;
  }
  if (address.empty() || address == "0.0.0.0" || path.empty()) {
    QOR_TRACE_DEBUG("Invalid TFTP params: IPAddress: %s, Path: %s\n", address.c_str(), path.c_str());
    return CIM_INVALID_PARAMETER;
  }
  *c.methodStatus = QorUpdateFirmwareFromTftp(address.c_str(), path.c_str(), sidNumber);
  return CIM_SUCCESS;
}

CimStatus RunGetFirmwareUpdateStatus(QorCall& c) {
  // The size is checked first because the whole output is cleared and then written.
  if (c.output == nullptr || c.outputSize < 256) return CIM_NOT_SUPPORTED;
  std::memset(c.output, 0, c.outputSize);
  // Start at 0 so that the text below is defined even if the accessor fails without setting them;
  // the text is written in either case, and the method status tells whether it counts.
  uint32_t state = 0, percent = 0;
  *c.methodStatus = QorGetFirmwareUpdateStatus(&state, &percent);
  snprintf(c.output, c.outputSize, "Status=%u,PercentComplete=%u", state, percent);
  return CIM_SUCCESS;
}

CimStatus RunGetFirmwareUpdateRollback(QorCall& c) {
  if (c.output == nullptr || c.outputSize < 256) return CIM_NOT_SUPPORTED;
  std::memset(c.output, 0, c.outputSize);
  QOR_TRACE_DEBUG("Inside QOR_METHOD_GETFWUPDATEROLLBACK\n");
  uint32_t state = 0, percent = 0;
  QOR_TRACE_DEBUG("Before QorGetFirmwareUpdateRollback()\n");
  *c.methodStatus = QorGetFirmwareUpdateRollback(&state, &percent);
  QOR_TRACE_DEBUG("After QorGetFirmwareUpdateRollback()\n");
  return CIM_SUCCESS;
}

CimStatus RunUninitFirmwareUpdate(QorCall& c) {
  QOR_TRACE_DEBUG("QOR Provider: calling QorUninitFirmwareUpdate()..\n");
  *c.methodStatus = QorUninitFirmwareUpdate();
  return CIM_SUCCESS;
}

CimStatus RunUpdateEdid(QorCall& c) {
  QOR_TRACE_DEBUG("QOR Provider: calling EdidUpdate()..\n");
  *c.methodStatus = QorUpdateEdid();
  return CIM_SUCCESS;
}

// The clock arrives as decimal seconds and leaves as asctime text or, on request, as a run of
// digits. The accessor's status stays in methodStatus even when the method returns CIM_FAILED.
CimStatus RunGetQorTime(QorCall& c) {
  if (c.output == nullptr || c.outputSize < 255) {
    QOR_TRACE_ERROR("No output buffer specified or buffer too small\n");
    return CIM_NOT_SUPPORTED;
  }
  char seconds[255] = {};
  *c.methodStatus = QorGetTime(seconds, sizeof seconds);
  if (*c.methodStatus != ACCESSOR_OK) return CIM_FAILED;
  const uint32_t value = StrToUINT32(seconds);
  char text[26];
  tm t{};
  // Both renderings are prepared before the output is touched, so a time that cannot be broken
  // down leaves it unchanged.
  if (!ClockText(value, text) || !BreakDown(value, &t)) return CIM_FAILED;
  // The clock text is the default and is written before the format is examined. A format that is
  // not recognised therefore returns CIM_NOT_SUPPORTED with this text already in the output.
  snprintf(c.output, c.outputSize, "%s", text);
  if (c.input == nullptr || std::strcmp(c.input, "Format=UTC") == 0) return CIM_SUCCESS;
  if (std::strcmp(c.input, "Format=YYYYMMDDHHMMSS") == 0) {
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions. Second 0 gives
    // "19700101000000.000000"; the fraction is constant because the clock has whole seconds.
    snprintf(c.output, c.outputSize, "%04d%02d%02d%02d%02d%02d.000000", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
             t.tm_hour, t.tm_min, t.tm_sec);
    return CIM_SUCCESS;
  }
  QOR_TRACE_ERROR("Invalid input params: %s\n", c.input);
  return CIM_NOT_SUPPORTED;
}

// The dispatcher takes the row whose name matches exactly, including case. A new method needs only
// a row here and a function of this type. Rows with PrivRule::None run whatever the caller's mask
// holds.
constexpr QorMethodRow kQorMethods[] = {
    {"Reset", PrivRule::Any, OBJMGR_PRIV_CONFIGURE, RunReset},
    {"ResetConfiguration", PrivRule::Any, OBJMGR_PRIV_CONFIGURE | OBJMGR_PRIV_CONFIGURE_USERS, RunResetConfiguration},
    {"GetSessionInfo", PrivRule::Any, OBJMGR_PRIV_READ, RunGetSessionInfo},
    {"CloseSsn", PrivRule::All, OBJMGR_PRIV_ALL, RunCloseSsn},
    {"GetCoredump", PrivRule::Any, OBJMGR_PRIV_DIAGNOSTICS, RunGetCoredump},
    {"DeleteCoredump", PrivRule::Any, OBJMGR_PRIV_DIAGNOSTICS, RunDeleteCoredump},
    {"ClearAsrScreen", PrivRule::Any, OBJMGR_PRIV_CLEAR_LOGS, RunClearAsrScreen},
    {"GetProcessInfo", PrivRule::Any, OBJMGR_PRIV_DIAGNOSTICS, RunGetProcessInfo},
    {"GetBuildLog", PrivRule::Any, OBJMGR_PRIV_DIAGNOSTICS, RunGetBuildLog},
    {"TestEmail", PrivRule::Any, OBJMGR_PRIV_TEST_ALERTS, RunTestEmail},
    {"TestTrap", PrivRule::Any, OBJMGR_PRIV_TEST_ALERTS, RunTestTrap},
    {"InitFirmwareUpdate", PrivRule::Any, OBJMGR_PRIV_CONFIGURE, RunInitFirmwareUpdate},
    {"UpdateFirmware", PrivRule::Any, OBJMGR_PRIV_CONFIGURE, RunUpdateFirmware},
    {"CancelFirmwareUpdate", PrivRule::None, 0, RunCancelFirmwareUpdate},
    {"UpdateFirmwareFromTFTP", PrivRule::Any, OBJMGR_PRIV_CONFIGURE, RunUpdateFirmwareFromTftp},
    {"GetFirmwareUpdateStatus", PrivRule::Any, OBJMGR_PRIV_CONFIGURE, RunGetFirmwareUpdateStatus},
    {"GetFirmwareUpdateRollback", PrivRule::Any, OBJMGR_PRIV_CONFIGURE, RunGetFirmwareUpdateRollback},
    {"UninitFirmwareUpdate", PrivRule::None, 0, RunUninitFirmwareUpdate},
    {"UpdateEDID", PrivRule::Any, OBJMGR_PRIV_ALL, RunUpdateEdid},
    {"GetQorTime", PrivRule::None, 0, RunGetQorTime},
};

// The verbs the service providers accept and ignore.
CimStatus ServiceVerb(const char* method, uint32_t* methodStatus) {
  // Unlike the controller's dispatcher, this accepts a null methodStatus and simply leaves it out.
  // A null method matches no verb and ends as not supported.
  if (methodStatus != nullptr) *methodStatus = 0;
  for (const char* verb : {"Start", "Stop", "Reset"})
    if (method != nullptr && std::strcmp(method, verb) == 0) return CIM_SUCCESS;
  return CIM_NOT_SUPPORTED;
}

}  // namespace

// Rendered by hand rather than with asctime, so that out is written only on success and the result
// has a known length.
bool QorAsctimeText(uint32_t seconds, char out[26]) {
  tm t{};
  // The weekday and month index the name arrays below, so they are range-checked first. The year
  // limit keeps the text at its fixed width.
  if (!BreakDown(seconds, &t) || t.tm_wday < 0 || t.tm_wday > 6 || t.tm_mon < 0 || t.tm_mon > 11 ||
      t.tm_year + 1900 > 9999)
    return false;
  char text[64];
  // The day is padded with a space, not a zero. The parts add up to 3+1+3+1+2+1+8+1+4+1 = 25
  // characters, which with the terminator exactly fill the 26 bytes of out.
  const int n = snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d\n", kDays[t.tm_wday], kMonths[t.tm_mon],
                         t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
  if (n < 0 || n >= 26) return false;
  // One more than n, to copy the terminator as well.
  std::memcpy(out, text, static_cast<size_t>(n) + 1);
  return true;
}

// The base read supplies every property. For QorTime it leaves decimal seconds in out, which are
// then replaced in place by the clock text.
CimStatus MeQorGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t size, char* out) {
  CimStatus status = MeGetProperty(p, path, property, size, out);
  if (status != CIM_SUCCESS || std::strcmp(property, "QorTime") != 0) return status;
  char text[26];
  // The seconds must be parsed out of the buffer before it is cleared below.
  if (!QorAsctimeText(StrToUINT32(out), text)) return CIM_FAILED;
  // The text still has its newline here and is 25 characters long, so at least 26 bytes are
  // required although only 24 characters are kept.
  if (std::strlen(text) >= size) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  // Clearing also supplies the terminator: the copy below takes the characters without it.
  std::memset(out, 0, size);
  *std::strchr(text, '\n') = '\0';
  std::memcpy(out, text, std::strlen(text));
  return CIM_SUCCESS;
}

CimStatus MeQorInvokeMethod(ProviderRecord* p, const char*, const char* method, char* input, uint32_t outputSize,
                            char* output, uint32_t* methodStatus) {
  // Tested alone and first, since it is cleared next: every later exit then leaves a defined
  // method status, 0 unless a method has set it.
  if (methodStatus == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  *methodStatus = 0;
  if (p == nullptr || method == nullptr) return CIM_INVALID_PARAMETER;
  for (const QorMethodRow& row : kQorMethods) {
    if (std::strcmp(row.name, method) != 0) continue;
    // The privilege is tested only after the name has matched, so an unknown method gives
    // CIM_NOT_SUPPORTED to any caller.
    if (!Allowed(p, row.rule, row.bits)) return CIM_ACCESS_DENIED;
    QorCall call{p, input, outputSize, output, methodStatus};
    return row.run(call);
  }
  return CIM_NOT_SUPPORTED;
}

// Maps the verbs onto power operations. An accessor's failure is folded into CIM_FAILED, and the
// method status stays 0, unlike in the controller's methods.
CimStatus MeSystemInvokeMethod(ProviderRecord* p, const char*, const char* method, char* input, uint32_t, char*,
                               uint32_t* methodStatus) {
  if (p == nullptr || methodStatus == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  *methodStatus = 0;
  // Here the privilege comes before the method name, so a caller without it is refused even for an
  // unknown verb.
  if (ProviderLacks(p, OBJMGR_PRIV_SERVER_CONTROL)) return CIM_ACCESS_DENIED;
  if (method == nullptr) return CIM_NOT_SUPPORTED;
  AccessorStatus status = ACCESSOR_OK;
  if (std::strcmp(method, "Reset") == 0) {
    // Reset without input asks for a reboot with argument 0; "PowerCycle" anywhere in the input
    // asks for one with argument 1.
    if (input == nullptr)
      status = SystemReboot(0);
    else if (std::strstr(input, "PowerCycle") != nullptr)
      status = SystemReboot(1);
  } else if (std::strcmp(method, "Stop") == 0) {
    status = SystemShutdown(0);
  } else if (std::strcmp(method, "Start") == 0) {
    status = SystemStart(0);
  } else {
    return CIM_NOT_SUPPORTED;
  }
  return status == ACCESSOR_OK ? CIM_SUCCESS : CIM_FAILED;
}

CimStatus MeSnmpInvokeMethod(ProviderRecord*, const char*, const char* method, char*, uint32_t, char*,
                             uint32_t* methodStatus) {
  return ServiceVerb(method, methodStatus);
}
CimStatus MeSolInvokeMethod(ProviderRecord*, const char*, const char* method, char*, uint32_t, char*,
                            uint32_t* methodStatus) {
  return ServiceVerb(method, methodStatus);
}
CimStatus MeDnsInvokeMethod(ProviderRecord*, const char*, const char* method, char*, uint32_t, char*,
                            uint32_t* methodStatus) {
  return ServiceVerb(method, methodStatus);
}
