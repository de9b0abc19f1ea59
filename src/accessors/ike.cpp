// IKE policy accessors: policies 1 to 4, one group record each; every value in its own byte.
#include "accessor_rows.h"
#include "qorext_records.h"
#include "services.h"

namespace {
// Gives text access to the IKE policies, with one row per record field and the policy number
// choosing the record. The macros make the getters and setters from the rows and pass kPolicies
// along as the highest number. The entry table lists them under their property names, with the
// policy number itself as a read-only entry.
constexpr const char* kAccessorUnit = "ike";
constexpr uint8_t kPolicies = 4;

// The indexed kind of source, whose calls carry the policy number; the rows below serve all
// policies alike.
constexpr AccessorSource kPolicy =
    AccessorIndexedGroupSource<&QorIpmi::getQorIkeGroup, &QorIpmi::setQorIkeGroup, QorIkeGroup>();
using K = QorIkeGroup;
// clang-format off
constexpr AccessorRow kName       = ACC_TEXT(kPolicy, K, FilterPolicyName, 0x1, 21, 21, ACCESSOR_INVALID);
constexpr AccessorRow kRemoteAddr = ACC_TEXT(kPolicy, K, RemoteAddress, 0x2, 41, 41, ACCESSOR_INVALID);
// Takes the Scan rule rather than a number rule, and its range fields are left at 0.
constexpr AccessorRow kPrefix     = {&kPolicy, offsetof(K, RemotePrefix), AccessorKind::Unsigned, 1, 0, 0, 0x4, 2, AccessorRule::Scan, 0, 0, 0};
// Unlike the number rows after it, the lifetime has no upper bound in its row.
constexpr AccessorRow kLifetime   = ACC_NUM(kPolicy, K, SAlifetime, 0x8, 0, NumberErrno, 2, 0, kAccessorNoMax, 0);
// The last bounds are the accepted range, 0 to 2 here and for kAuth, so "3" is refused; the other
// three take 0 or 1.
constexpr AccessorRow kPfs        = ACC_NUM(kPolicy, K, PFSmode, 0x10, 0, NumberErrno, 1, 0, 2, 0);
constexpr AccessorRow kDh         = ACC_NUM(kPolicy, K, DHgroup, 0x20, 0, NumberErrno, 1, 0, 1, 0);
constexpr AccessorRow kAuth       = ACC_NUM(kPolicy, K, Authentication, 0x40, 0, NumberErrno, 1, 0, 2, 0);
constexpr AccessorRow kEncryption = ACC_NUM(kPolicy, K, Encryption, 0x80, 0, NumberErrno, 1, 0, 1, 0);
constexpr AccessorRow kHash       = ACC_NUM(kPolicy, K, Hash, 0x100, 0, NumberErrno, 1, 0, 1, 0);
// clang-format on
}  // namespace

INDEXED_ROW_PAIR(IkeGetFrPlyName, IkeSetFrPlyName, kName, kPolicies)
INDEXED_ROW_PAIR(IkeGetRemoteAddr, IkeSetRemoteAddr, kRemoteAddr, kPolicies)
INDEXED_ROW_PAIR(IkeGetRemotePrefix, IkeSetRemotePrefix, kPrefix, kPolicies)
INDEXED_ROW_PAIR(IkeGetSaLifetime, IkeSetSaLifetime, kLifetime, kPolicies)
INDEXED_ROW_PAIR(IkeGetPfsMode, IkeSetPfsMode, kPfs, kPolicies)
INDEXED_ROW_PAIR(IkeGetDhGrp, IkeSetDhGrp, kDh, kPolicies)
INDEXED_ROW_PAIR(IkeGetAuth, IkeSetAuth, kAuth, kPolicies)
INDEXED_ROW_PAIR(IkeGetEncryption, IkeSetEncryption, kEncryption, kPolicies)
INDEXED_ROW_PAIR(IkeGetHash, IkeSetHash, kHash, kPolicies)

AccessorStatus IkeGetInstanceID(uint8_t index, char* out, uint16_t size) {
  // No source is passed: the answer comes from the index itself and not from the policy record.
  return AccessorIndexGet(kAccessorUnit, index, kPolicies, out, size);
}

std::span<const IndexedAccessorEntry> IkeAccessorEntries() {
  // The first entry has no setter because the policy number selects a record and is not stored
  // through one.
  static const IndexedAccessorEntry kEntries[] = {
      {"IKeyExchangeId", IkeGetInstanceID, nullptr},
      {"FilterPolicyName", IkeGetFrPlyName, IkeSetFrPlyName},
      {"RemoteAddress", IkeGetRemoteAddr, IkeSetRemoteAddr},
      {"RemotePrefix", IkeGetRemotePrefix, IkeSetRemotePrefix},
      {"SAlifetime", IkeGetSaLifetime, IkeSetSaLifetime},
      {"PFSmode", IkeGetPfsMode, IkeSetPfsMode},
      {"DHgroup", IkeGetDhGrp, IkeSetDhGrp},
      {"Authentication", IkeGetAuth, IkeSetAuth},
      {"Encryption", IkeGetEncryption, IkeSetEncryption},
      {"Hash", IkeGetHash, IkeSetHash},
  };
  return kEntries;
}
