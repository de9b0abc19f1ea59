// IPsec filter policy accessors: policies 1 to 16, one group record each.
#include <cstring>

#include "accessor_rows.h"
#include "qorext_records.h"
#include "services.h"

namespace {
// Reads and writes the fields of numbered IPsec policies as text. An access names a policy by
// index and a field by row; once the index is accepted, the row gives the field's place in the
// QorIPSecGroup record, its mask bit and its text rule, and the shared row functions do the
// transfer. Macros generate most operations. Port readers and direction writers go through two
// local helpers instead, because they make extra tests on the buffer or the value, in an order
// that differs between callers.
constexpr const char* kAccessorUnit = "ipsec";
// Highest valid index, used both by InRange and by the generated operations, so one change here
// moves the limit for both.
constexpr uint8_t kPolicies = 16;

// The getter and setter work on a whole QorIPSecGroup record, and a row picks its field by
// offsetof. Offsets therefore follow the structure if its layout changes.
constexpr AccessorSource kPolicy =
    AccessorIndexedGroupSource<&QorIpmi::getQorIPSecGroup, &QorIpmi::setQorIPSecGroup, QorIPSecGroup>();
using P = QorIPSecGroup;
// Both shorthands describe a one-byte number and differ only in the rule: Scan for general
// numbers, Bool for the direction flags.
#define SCAN_ROW(f, m) {&kPolicy, offsetof(P, f), AccessorKind::Unsigned, 1, 0, 0, m, 2, AccessorRule::Scan, 0, 0, 0}
#define DIR_ROW(f, m) {&kPolicy, offsetof(P, f), AccessorKind::Unsigned, 1, 0, 0, m, 2, AccessorRule::Bool, 0, 0, 0}
// clang-format off
constexpr AccessorRow kName          = ACC_TEXT(kPolicy, P, FilterPolicyName, 0x1, 21, 21, ACCESSOR_INVALID);
// Each row has a mask bit of its own, from 0x1 up to 0x2000 for the 14 fields. A new row needs an
// unused bit, or a change to it could not be told from a change to another field.
constexpr AccessorRow kRemoteAddr    = ACC_TEXT(kPolicy, P, RemoteAddress, 0x2, 41, 41, ACCESSOR_INVALID);
constexpr AccessorRow kRemotePrefix  = SCAN_ROW(RemotePrefix, 0x4);
constexpr AccessorRow kProtocolPort  = ACC_NUM(kPolicy, P, ProtocolPort, 0x8, 0, NumberErrno, 2, 0, kAccessorNoMax, 0);
constexpr AccessorRow kProtocolDir   = DIR_ROW(ProtocolPortDirection, 0x10);
constexpr AccessorRow kLocalPort     = ACC_NUM(kPolicy, P, LocalPort, 0x20, 0, NumberErrno, 2, 0, kAccessorNoMax, 0);
constexpr AccessorRow kLocalDir      = DIR_ROW(LocalPortDirection, 0x40);
constexpr AccessorRow kRemotePort    = ACC_NUM(kPolicy, P, RemotePort, 0x80, 0, NumberErrno, 2, 0, kAccessorNoMax, 0);
constexpr AccessorRow kRemoteDir     = DIR_ROW(RemotePortDirection, 0x100);
constexpr AccessorRow kTransform     = SCAN_ROW(TransformGroup, 0x200);
constexpr AccessorRow kTransformSet  = ACC_NUM(kPolicy, P, TransformGroupSetting, 0x400, 0, NumberErrno, 2, 0, kAccessorNoMax, 0);
constexpr AccessorRow kTunnelAddr    = ACC_TEXT(kPolicy, P, TunnelAddress, 0x800, 41, 41, ACCESSOR_INVALID);
constexpr AccessorRow kTunnel        = SCAN_ROW(TunnelTransformGroup, 0x1000);
constexpr AccessorRow kTunnelSet     = ACC_NUM(kPolicy, P, TunnelTransformGroupSetting, 0x2000, 0, NumberErrno, 2, 0, kAccessorNoMax, 0);
// clang-format on
#undef SCAN_ROW
#undef DIR_ROW

// Indexes start at 1: 0 and 17 are both refused.
bool InRange(uint8_t index) { return index >= 1 && index <= kPolicies; }

// The output must be larger than the text it holds when called (a NUL within the size).
bool RoomForPort(const char* out, uint16_t size) { return out != nullptr && size > strnlen(out, size); }

// Both tests must pass whatever roomFirst says; it only settles which runs first. RoomForPort
// reads the buffer before anything is written, so the caller must initialise it. With size 8 and
// "443" in the buffer, 8 > 3 passes; eight bytes without a NUL give 8 > 8 and fail, and so does
// size 0.
AccessorStatus GetPort(const AccessorRow& row, bool roomFirst, uint8_t index, char* out, uint16_t size) {
  if (roomFirst && !RoomForPort(out, size)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!InRange(index)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!roomFirst && !RoomForPort(out, size)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowGet(row, kAccessorUnit, out, size, index);
}

// Exactly "0" or "1", tested before the index.
AccessorStatus SetDirection(const AccessorRow& row, uint8_t index, const char* value) {
  // The accepted text is handed to the row as it came, without conversion.
  if (!ValidateBooleanValue(value) || !InRange(index)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowSet(row, kAccessorUnit, value, index);
}
}  // namespace

// Port fields have only a setter in this list and direction fields only a getter; their other
// halves are written out below over GetPort and SetDirection, using the same rows.
INDEXED_ROW_PAIR(IPSecGetFrPlyName, IPSecSetFrPlyName, kName, kPolicies)
INDEXED_ROW_PAIR(IPSecGetRemoteAddr, IPSecSetRemoteAddr, kRemoteAddr, kPolicies)
INDEXED_ROW_PAIR(IPSecGetRemotePrefix, IPSecSetRemotePrefix, kRemotePrefix, kPolicies)
INDEXED_ROW_SETTER(IPSecSetProtocolPort, kProtocolPort, kPolicies)
INDEXED_ROW_GETTER(IPSecGetProtocolPortDir, kProtocolDir, kPolicies)
INDEXED_ROW_SETTER(IPSecSetLocalPort, kLocalPort, kPolicies)
INDEXED_ROW_GETTER(IPSecGetLocalPortDir, kLocalDir, kPolicies)
INDEXED_ROW_SETTER(IPSecSetRemotePort, kRemotePort, kPolicies)
INDEXED_ROW_GETTER(IPSecGetRemotePortDir, kRemoteDir, kPolicies)
INDEXED_ROW_PAIR(IPSecGetTrnfmGrp, IPSecSetTrnfmGrp, kTransform, kPolicies)
INDEXED_ROW_PAIR(IPSecGetTrnfmGrpSet, IPSecSetTrnfmGrpSet, kTransformSet, kPolicies)
INDEXED_ROW_PAIR(IPSecGetTunnelAddr, IPSecSetTunnelAddr, kTunnelAddr, kPolicies)
INDEXED_ROW_PAIR(IPSecGetTunnelTrnfmGrp, IPSecSetTunnelTrnfmGrp, kTunnel, kPolicies)
INDEXED_ROW_PAIR(IPSecGetTunnelTrnfmGrpSet, IPSecSetTunnelTrnfmGrpSet, kTunnelSet, kPolicies)

AccessorStatus IPSecGetInstanceID(uint8_t index, char* out, uint16_t size) {
  // No row is passed, so the answer depends on the index and the limit, not on a policy record.
  return AccessorIndexGet(kAccessorUnit, index, kPolicies, out, size);
}
AccessorStatus IPSecGetProtocolPort(uint8_t index, char* out, uint16_t size) {
  // The protocol port tests the buffer before the index, the opposite of the other two port
  // readers.
  return GetPort(kProtocolPort, true, index, out, size);
}
// With roomFirst false, an index out of range is refused before the buffer is read.
AccessorStatus IPSecGetLocalPort(uint8_t index, char* out, uint16_t size) { return GetPort(kLocalPort, false, index, out, size); }
AccessorStatus IPSecGetRemotePort(uint8_t index, char* out, uint16_t size) {
  return GetPort(kRemotePort, false, index, out, size);
}
// Shares kProtocolDir with the generated getter, so reading and writing address the same byte of
// the record.
AccessorStatus IPSecSetProtocolPortDir(uint8_t index, const char* value) { return SetDirection(kProtocolDir, index, value); }
AccessorStatus IPSecSetLocalPortDir(uint8_t index, const char* value) { return SetDirection(kLocalDir, index, value); }
AccessorStatus IPSecSetRemotePortDir(uint8_t index, const char* value) { return SetDirection(kRemoteDir, index, value); }

// Entries hold the name, the getter and the setter in that order. The policy number has a null
// setter, so a caller must test the pointer before using it.
std::span<const IndexedAccessorEntry> IPSecAccessorEntries() {
  static const IndexedAccessorEntry kEntries[] = {
      {"IPSecurityId", IPSecGetInstanceID, nullptr},
      {"FilterPolicyName", IPSecGetFrPlyName, IPSecSetFrPlyName},
      {"RemoteAddress", IPSecGetRemoteAddr, IPSecSetRemoteAddr},
      {"RemotePrefix", IPSecGetRemotePrefix, IPSecSetRemotePrefix},
      {"ProtocolPort", IPSecGetProtocolPort, IPSecSetProtocolPort},
      {"ProtocolPortDirection", IPSecGetProtocolPortDir, IPSecSetProtocolPortDir},
      {"LocalPort", IPSecGetLocalPort, IPSecSetLocalPort},
      {"LocalPortDirection", IPSecGetLocalPortDir, IPSecSetLocalPortDir},
      {"RemotePort", IPSecGetRemotePort, IPSecSetRemotePort},
      {"RemotePortDirection", IPSecGetRemotePortDir, IPSecSetRemotePortDir},
      {"TransformGroup", IPSecGetTrnfmGrp, IPSecSetTrnfmGrp},
      {"TransformGroupSetting", IPSecGetTrnfmGrpSet, IPSecSetTrnfmGrpSet},
      {"TunnelAddress", IPSecGetTunnelAddr, IPSecSetTunnelAddr},
      {"TunnelTransformGroup", IPSecGetTunnelTrnfmGrp, IPSecSetTunnelTrnfmGrp},
      {"TunnelTransformGroupSetting", IPSecGetTunnelTrnfmGrpSet, IPSecSetTunnelTrnfmGrpSet},
  };
  return kEntries;
}
