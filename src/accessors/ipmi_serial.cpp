// IPMI serial accessors: the standard serial and channel parameters, one operation per value.
#include <cstdlib>
#include <cstring>
#include <string>

#include "accessor_rows.h"
#include "services.h"
#include "strlib.h"
#include "tracelog.h"

namespace {
// Turns the serial channel settings into text accessors, so that a caller can look up a name in
// the closing table and get a reader and a writer for it. Most settings pass straight through a
// constexpr row, which joins a QorIpmi getter and setter to a kind, a width and a rule, and
// AccessorRowGet or AccessorRowSet then does the transfer. Connection mode and flow control add a
// layer above their rows: they translate between the short codes callers use and the numbers the
// row carries. Nothing is cached here, so each access goes through the row.
constexpr const char* kAccessorUnit = "ipmi_serial";
// Mode numbers as kModeRow carries them. Callers see other texts: "1" for mode 1 and "0" for mode
// 4.
constexpr uint32_t kBasicMode = 1;
constexpr uint32_t kTerminalMode = 4;
// Values of 64 characters or more are refused by the hand-written setters, so 63 is the longest
// text that gets to their further checks.
constexpr size_t kTextLimit = 64;

using Q = QorIpmi;
constexpr AccessorSource kMode = AccessorValueSource<&Q::getSerialConnectMode, &Q::setSerialConnectMode, uint32_t, uint32_t>();
// The only 64-bit value among these sources, hence the width of 8 in kBaudRow where the other rows
// have 4.
constexpr AccessorSource kBaud = AccessorValueSource<&Q::getSerialBaudRate, &Q::setSerialBaudRate, uint64_t, uint64_t>();
constexpr AccessorSource kFlow = AccessorValueSource<&Q::getSerialFlowCtrl, &Q::setSerialFlowCtrl, uint32_t, uint32_t>();
// The two value types are given separately because a pair need not agree: this one uses uint32_t
// and int32_t, while kMode uses uint32_t twice.
constexpr AccessorSource kPriv = AccessorValueSource<&Q::getSerialChanPrivLimit, &Q::setSerialChanPrivLimit, uint32_t, int32_t>();
constexpr AccessorSource kLineEdit = AccessorValueSource<&Q::getSerialLineEditState, &Q::setSerialLineEditState, uint32_t, int32_t>();
constexpr AccessorSource kDelete = AccessorValueSource<&Q::getSerialDelBkspState, &Q::setSerialDelBkspState, uint32_t, int32_t>();
constexpr AccessorSource kEcho = AccessorValueSource<&Q::getSerialEchoCtrlState, &Q::setSerialEchoCtrlState, uint32_t, int32_t>();
constexpr AccessorSource kHandshake = AccessorValueSource<&Q::getSerialHandshakeState, &Q::setSerialHandshakeState, uint32_t, int32_t>();
constexpr AccessorSource kNewline = AccessorValueSource<&Q::getSerialNewLineSeq, &Q::setSerialNewLineSeq, uint32_t, uint32_t>();
constexpr AccessorSource kInputNl = AccessorValueSource<&Q::getSerialInputNewLineSeq, &Q::setSerialInputNewLineSeq, uint32_t, int32_t>();

// clang-format off
constexpr AccessorRow kBaudRow      = {&kBaud, 0, AccessorKind::Unsigned, 8, 0, 0, 0, 7, AccessorRule::Number, kAccessorNoMax, kTextLimit, 0, 4, 0};
// No upper limit is needed in this row, because IpmiSerialSetConnectionMode passes it nothing but
// "1" or "4".
constexpr AccessorRow kModeRow      = {&kMode, 0, AccessorKind::Unsigned, 4, 0, 0, 0, 2, AccessorRule::Number, kAccessorNoMax, 0, 0, 4, 0};
constexpr AccessorRow kFlowRow      = {&kFlow, 0, AccessorKind::Unsigned, 4, 0, 0, 0, 2, AccessorRule::Number, kAccessorNoMax, 0, 0, 4, 0};
// The limit is 4 here, in the place where the rows above have kAccessorNoMax.
constexpr AccessorRow kPrivRow      = {&kPriv, 0, AccessorKind::Unsigned, 4, 0, 0, 0, 2, AccessorRule::Number, 4, 0, 0, 4, 0};
constexpr AccessorRow kLineEditRow  = ACC_VALUE(kLineEdit, Flag, 4, 2, Bool, 0);
constexpr AccessorRow kDeleteRow    = ACC_VALUE(kDelete, Flag, 4, 2, Bool, 0);
constexpr AccessorRow kEchoRow      = ACC_VALUE(kEcho, Flag, 4, 2, Bool, 0);
constexpr AccessorRow kHandshakeRow = ACC_VALUE(kHandshake, Flag, 4, 2, Bool, 0);
constexpr AccessorRow kNewlineRow   = {&kNewline, 0, AccessorKind::Unsigned, 4, 0, 0, 0, 5, AccessorRule::Number, 5, kTextLimit, 0, 4, 0};
constexpr AccessorRow kInputNlRow   = {&kInputNl, 0, AccessorKind::Unsigned, 4, 0, 0, 0, 3, AccessorRule::Number, 2, kTextLimit, 0, 4, 1};
// clang-format on

// Flow-control codes "0", "1", "2" and the bits they stand for.
constexpr uint32_t kFlowBits[] = {0, 0x40, 0x80};

}  // namespace

// Each ROW_PAIR names the getter first, then the setter, then the row both share. Connection mode
// and flow control are absent because their codes need translating first.
ROW_PAIR(IpmiSerialGetBaudRate, IpmiSerialSetBaudRate, kBaudRow)
ROW_PAIR(IpmiSerialGetChannelPrivilegeLimit, IpmiSerialSetChannelPrivilegeLimit, kPrivRow)
ROW_PAIR(IpmiSerialGetLineEditing, IpmiSerialSetLineEditing, kLineEditRow)
ROW_PAIR(IpmiSerialGetDeleteControl, IpmiSerialSetDeleteControl, kDeleteRow)
ROW_PAIR(IpmiSerialGetEchoControl, IpmiSerialSetEchoControl, kEchoRow)
ROW_PAIR(IpmiSerialGetHandshakeControl, IpmiSerialSetHandshakeControl, kHandshakeRow)
ROW_PAIR(IpmiSerialGetNewlineSequence, IpmiSerialSetNewlineSequence, kNewlineRow)
ROW_PAIR(IpmiSerialGetInputNLSequence, IpmiSerialSetInputNLSequence, kInputNlRow)

AccessorStatus IpmiSerialSetConnectionMode(const char* value) {
  // The null test has to come first, since strlen reads the text.
  if (value == nullptr || strlen(value) >= kTextLimit) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // strtoul gives 0 for text that is no number, so "abc" gets past this test, as does "2"; the
  // Boolean check below has to deal with those. "3" or "1000" stops here and is traced with its
  // value.
  if (strlen(value) >= 4 || strtoul(value, nullptr, 10) >= 3) {
    QOR_TRACE_ERROR("Invalid connection mode specified: %s\n", value);
    return ACCESSOR_INVALID;
  }
  if (!ValidateBooleanValue(value)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // "1" selects mode 1 and "0" selects mode 4, the reverse of the mapping in
  // IpmiSerialGetConnectionMode; change both together.
  return AccessorRowSet(kModeRow, kAccessorUnit, value[0] == '1' ? "1" : "4");
}

AccessorStatus IpmiSerialGetConnectionMode(char* out, uint16_t size) {
  // Ten digits of the largest uint32_t and the NUL need 11 characters, so the raw number fits
  // whatever the size of the caller's buffer.
  char code[12];
  if (out == nullptr || size < kModeRow.minOut) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Any non-zero status goes back to the caller unchanged, before out has been written.
  if (AccessorStatus rc = AccessorRowGet(kModeRow, kAccessorUnit, code, sizeof code)) return rc;
  const uint32_t mode = StrToUINT32(code);
  // A mode without a code is an error here, unlike an unknown flow-control value, which is read as
  // "0".
  if (mode != kBasicMode && mode != kTerminalMode) return ACCESSOR_FAIL(ACCESSOR_OUT_OF_RANGE);
  return AccessorPutText(kAccessorUnit, mode == kBasicMode ? "1" : "0", out, size);
}

AccessorStatus IpmiSerialSetFlowControl(const char* value) {
  if (value == nullptr || strlen(value) >= kTextLimit) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  for (uint32_t code = 0; code < 3; ++code) {
    const char text[2] = {static_cast<char>('0' + code), '\0'};
    // The whole text must match, so "01" or " 1" is refused. "2" selects 0x80 and is passed to the
    // row as "128". The temporary string lives until the call has returned, which keeps its
    // c_str() valid.
    if (strcmp(value, text) == 0) return AccessorRowSet(kFlowRow, kAccessorUnit, std::to_string(kFlowBits[code]).c_str());
  }
  return ACCESSOR_FAIL(ACCESSOR_INVALID);
}

// Unknown bits are logged and read as "0".
AccessorStatus IpmiSerialGetFlowControl(char* out, uint16_t size) {
  char bits[12];
  if (out == nullptr || size < kFlowRow.minOut) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (AccessorStatus rc = AccessorRowGet(kFlowRow, kAccessorUnit, bits, sizeof bits)) return rc;
  const uint32_t flow = StrToUINT32(bits);
  const char* code = "0";
  // These are comparisons of the whole value, not bit tests: 64 gives "1" and 128 gives "2", but
  // 192, with both bits set, matches neither and is logged.
  if (flow == kFlowBits[1]) code = "1";
  else if (flow == kFlowBits[2]) code = "2";
  else if (flow != kFlowBits[0]) ACCESSOR_FAIL(ACCESSOR_OK);
  return AccessorPutText(kAccessorUnit, code, out, size);
}

// The span points into a function-local static array, so it stays valid after the call.
std::span<const AccessorEntry> IpmiSerialAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"ConnectionMode", IpmiSerialGetConnectionMode, IpmiSerialSetConnectionMode},
      {"BaudRate", IpmiSerialGetBaudRate, IpmiSerialSetBaudRate},
      {"FlowControl", IpmiSerialGetFlowControl, IpmiSerialSetFlowControl},
      {"ChannelPrivLimit", IpmiSerialGetChannelPrivilegeLimit, IpmiSerialSetChannelPrivilegeLimit},
      {"LineEdit", IpmiSerialGetLineEditing, IpmiSerialSetLineEditing},
      {"DeleteControl", IpmiSerialGetDeleteControl, IpmiSerialSetDeleteControl},
      {"EchoControl", IpmiSerialGetEchoControl, IpmiSerialSetEchoControl},
      {"HandshakeControl", IpmiSerialGetHandshakeControl, IpmiSerialSetHandshakeControl},
      {"NewLineSequence", IpmiSerialGetNewlineSequence, IpmiSerialSetNewlineSequence},
      {"InputNLSequence", IpmiSerialGetInputNLSequence, IpmiSerialSetInputNLSequence},
  };
  return kEntries;
}
