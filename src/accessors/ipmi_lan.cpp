// IPMI-over-LAN accessors: the LAN channel's state and privilege limit, the trap community and trap
// sending, and the channel's 20-byte K_G key.
#include <cstdlib>
#include <cstring>

#include "accessor_rows.h"
#include "nic.h"
#include "qorext_records.h"

namespace {
// Covers the LAN channel's settings in two ways. Its state, its privilege limit and trap sending
// are rows over single 32-bit values, while the community name and the key go through direct
// controller calls. Enabling the channel first reads the directory-service group, because a lock
// flag there can forbid the change. The key functions work on raw bytes and wipe their local
// copies before returning.
constexpr const char* kAccessorUnit = "ipmi_lan";
constexpr uint8_t kKgKeyId = 1;
constexpr unsigned kKeyLength = 20;
constexpr unsigned kCommunityMax = 18;

// Each of these three values has its own pair of calls, so the rows below need no group offset or
// change mask.
constexpr AccessorSource kChannelState = AccessorU32Source<&QorIpmi::getLanChanState, &QorIpmi::setLanChanState>();
constexpr AccessorSource kPrivilege = AccessorU32Source<&QorIpmi::getLanChanPrivLimit, &QorIpmi::setLanChanPrivLimit>();
constexpr AccessorSource kPetState = AccessorU32Source<&QorIpmi::getPetState, &QorIpmi::setPetState>();

constexpr AccessorRow kEnabled = ACC_VALUE(kChannelState, Flag, 4, 2, Bool, 0);
// The final 4 is the highest privilege number the setter accepts.
constexpr AccessorRow kPrivilegeRow = ACC_VALUE(kPrivilege, Unsigned, 4, 2, Number, 4);
constexpr AccessorRow kAlerts = ACC_VALUE(kPetState, Flag, 4, 2, Bool, 0);

// The LAN lock flag: the byte after the single-sign-on flag of the directory-service group.
constexpr size_t kLanLockOffset = 778;
// Stops the build if the record's layout shifts, as the lock would otherwise be read from some
// other field.
static_assert(offsetof(QorAdCfg, Reserved778) == kLanLockOffset);

}  // namespace

ROW_GETTER(IpmiLanEnabled, kEnabled)
ROW_PAIR(IpmiLanGetPrivilege, IpmiLanSetPrivilege, kPrivilegeRow)
ROW_PAIR(IpmiLanAlertsEnabled, IpmiLanAlertsEnable, kAlerts)

AccessorStatus IpmiLanEnable(const char* value) {
  if (!ValidateBooleanValue(value)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  auto* ad = static_cast<QorAdCfg*>(calloc(1, sizeof(QorAdCfg)));
  if (ad == nullptr) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getQorAdCfg>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, ad);
  // The byte is taken before the record is freed, and the result is tested after that, so one free
  // serves all paths.
  const uint8_t locked = reinterpret_cast<const uint8_t*>(ad)[kLanLockOffset];
  free(ad);
  // Tested before the lock, so that a failed read is not mistaken for an unlocked channel.
  if (rc != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  if (locked != 0) return ACCESSOR_FAIL(ACCESSOR_REFUSED);
  return AccessorRowSet(kEnabled, kAccessorUnit, value);
}

// The operation writes the community straight into the output (at most 18 characters and the NUL).
AccessorStatus IpmiLanGetPetCommunityName(char* out, uint16_t size) {
  // The call receives no size, so this check for 19 bytes is what keeps it within the output.
  if (out == nullptr || size < kCommunityMax + 1) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (QorIpmiCall<&QorIpmi::getLanPetCommunityName>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, out) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus IpmiLanSetPetCommunityName(const char* value) {
  // 18 characters are accepted and 19 refused, which matches what the getter has room for.
  if (value == nullptr || strlen(value) > kCommunityMax) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (QorIpmiCall<&QorIpmi::setLanPetCommunityName>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, value) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus IpmiLanGetEncryptionKey(uint8_t* key, uint8_t length) {
  // A longer buffer is accepted, but just its first 20 bytes are used.
  if (key == nullptr || length < kKeyLength) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint8_t read[kKeyLength] = {};
  QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getChanSecurityKey>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, kKgKeyId, read);
  // The caller's buffer changes on success alone; after a failure it keeps its old content.
  if (rc == 0) memcpy(key, read, kKeyLength);
  // Unlike a plain memset on a dying local, explicit_bzero is not optimised away. It runs before
  // the result is returned, on success and failure alike.
  explicit_bzero(read, sizeof read);
  return rc == 0 ? ACCESSOR_OK : ACCESSOR_FAIL(ACCESSOR_FAILED);
}

AccessorStatus IpmiLanSetEncryptionKey(const uint8_t* key, uint8_t length) {
  if (key == nullptr || length < kKeyLength) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // A copy of exactly 20 bytes is sent, so the caller's buffer stays untouched and remains the
  // caller's to wipe.
  uint8_t sent[kKeyLength];
  memcpy(sent, key, kKeyLength);
  QorIpmiStatus rc = QorIpmiCall<&QorIpmi::setChanSecurityKey>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, kKgKeyId, sent);
  explicit_bzero(sent, sizeof sent);
  return rc == 0 ? ACCESSOR_OK : ACCESSOR_FAIL(ACCESSOR_FAILED);
}

std::span<const AccessorEntry> IpmiLanAccessorEntries() {
  // The key accessors are absent because they take bytes and a length, which does not fit the text
  // signatures of an entry.
  static const AccessorEntry kEntries[] = {
      {"Enabled", IpmiLanEnabled, IpmiLanEnable},
      {"MinPrivilege", IpmiLanGetPrivilege, IpmiLanSetPrivilege},
      {"PetCommunityName", IpmiLanGetPetCommunityName, IpmiLanSetPetCommunityName},
      {"AlertsEnabled", IpmiLanAlertsEnabled, IpmiLanAlertsEnable},
  };
  return kEntries;
}
