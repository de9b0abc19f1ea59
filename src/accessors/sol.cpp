// Serial-over-LAN accessors: the standard SOL parameters, one operation per value.
#include <cstring>

#include "accessor_rows.h"
#include "services.h"
#include "strlib.h"

namespace {
// Maps five serial-over-LAN settings between text and controller calls. Each value has its own
// source, a get and set pair, and a row giving its width, limits and text rule. The row macros
// turn these into accessors, except that the privilege setter is written by hand to screen out one
// value first.
constexpr const char* kAccessorUnit = "sol";
constexpr size_t kTextLimit = 64;

using Q = QorIpmi;
constexpr AccessorSource kState = AccessorValueSource<&Q::getSolState, &Q::setSolState, uint32_t, int32_t>();
constexpr AccessorSource kBaud = AccessorValueSource<&Q::getSolBaudRate, &Q::setSolBaudRate, uint64_t, uint64_t>();
// The getter fills an unsigned 32-bit value while the setter takes a signed one, so both types are
// spelled out.
constexpr AccessorSource kPriv = AccessorValueSource<&Q::getSolMinReqPriv, &Q::setSolMinReqPriv, uint32_t, int32_t>();
constexpr AccessorSource kInterval = AccessorValueSource<&Q::getSolAccumInterval, &Q::setSolAccumInterval, uint8_t, uint8_t>();
constexpr AccessorSource kThreshold = AccessorValueSource<&Q::getSolSendThld, &Q::setSolSendThld, uint8_t, uint8_t>();

// clang-format off
constexpr AccessorRow kEnabled      = ACC_VALUE(kState, Flag, 4, 2, Bool, 0);
// Seven bytes of output hold a six-digit rate such as 115200 with its terminator.
constexpr AccessorRow kBaudRow      = {&kBaud, 0, AccessorKind::Unsigned, 8, 0, 0, 0, 7, AccessorRule::Number, kAccessorNoMax, kTextLimit, 0, 4, 0};
constexpr AccessorRow kPrivRow      = {&kPriv, 0, AccessorKind::Unsigned, 4, 0, 0, 0, 2, AccessorRule::Number, 4, kTextLimit, 0, 4, 0};
// The value is a single byte, so four bytes of output cover 255 and the terminator.
constexpr AccessorRow kIntervalRow  = {&kInterval, 0, AccessorKind::Unsigned, 1, 0, 0, 0, 4, AccessorRule::Number, kAccessorNoMax, kTextLimit, 0, 1, 0};
constexpr AccessorRow kThresholdRow = {&kThreshold, 0, AccessorKind::Unsigned, 1, 0, 0, 0, 4, AccessorRule::Number, kAccessorNoMax, kTextLimit, 0, 1, 0};
// clang-format on
}  // namespace

ROW_PAIR(SolEnabled, SolEnable, kEnabled)
ROW_PAIR(SolGetBaudRate, SolSetBaudRate, kBaudRow)
ROW_GETTER(SolGetChannelPrivilegeLimit, kPrivRow)
ROW_PAIR(SolGetAccumulateInterval, SolSetAccumulateInterval, kIntervalRow)
ROW_PAIR(SolGetSendThreshold, SolSetSendThreshold, kThresholdRow)

// One of 0, 2, 3 and 4 (the operation itself refuses 0).
AccessorStatus SolSetChannelPrivilegeLimit(const char* value) {
  // The row's maximum of 4 can't exclude a value in the middle of the range, so 1 is refused here.
  // Null and text of 64 or more characters skip the conversion and go on to AccessorRowSet with
  // the row's own limit.
  if (value != nullptr && strlen(value) < kTextLimit && StrToUINT32(value) == 1) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowSet(kPrivRow, kAccessorUnit, value);
}

std::span<const AccessorEntry> SolAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"Enabled", SolEnabled, SolEnable},
      {"BaudRate", SolGetBaudRate, SolSetBaudRate},
      {"ChannelPrivLimit", SolGetChannelPrivilegeLimit, SolSetChannelPrivilegeLimit},
      {"AccumulateInterval", SolGetAccumulateInterval, SolSetAccumulateInterval},
      {"SendThreshold", SolGetSendThreshold, SolSetSendThreshold},
  };
  return kEntries;
}
