/*
 * Stands between clients and the base provider and intercepts a single property, converting it
 * between hexadecimal text and raw bytes. Reads and writes follow the same path: pass on other
 * names, check the arguments, require the full privilege mask, then convert and call the accessor.
 * The raw bytes live only in a local buffer, which is wiped before the function returns, whether
 * or not the accessor succeeded.
 */
#include "ipmi_lan_provider.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "base_provider.h"
#include "nic.h"
#include "tracelog.h"

namespace {

constexpr const char* kKeyProperty = "EncryptionKey";
constexpr uint8_t kKeyBytes = 20;

// The key is shown and changed only by a client that holds every privilege.
bool LacksFullMask(const ProviderRecord* p) {
  // Holding some of the bits is not enough: the masked value must equal the whole set. A record
  // without a context is not restricted.
  return p->authContext != nullptr && (p->authContext->privilege & OBJMGR_PRIV_ALL) != OBJMGR_PRIV_ALL;
}

}  // namespace

void IpmiLanKeyToText(const uint8_t key[20], char* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < kKeyBytes; ++i) {
    // The high half of the byte comes first: 0x3C becomes '3' and then 'C'.
    out[2 * i] = kDigits[key[i] >> 4];
    out[2 * i + 1] = kDigits[key[i] & 15];
  }
  out[2 * kKeyBytes] = '\0';
}

bool IpmiLanKeyFromText(const char* digits, uint8_t key[20]) {
  memset(key, 0, kKeyBytes);
  const size_t length = strnlen(digits, 2 * kKeyBytes);
  // Testing i + 1 keeps the pair inside the text: "ABC" gives byte 0 the value 0xAB and never
  // reads past the 'C'.
  for (size_t i = 0; i + 1 < length; i += 2) {
    const char pair[3] = {digits[i], digits[i + 1], '\0'};
    // Checked first because strtoul would also accept a space or a sign in the pair.
    if (!isxdigit(static_cast<unsigned char>(pair[0])) || !isxdigit(static_cast<unsigned char>(pair[1]))) {
      explicit_bzero(key, kKeyBytes);
      return false;
    }
    key[i / 2] = static_cast<uint8_t>(strtoul(pair, nullptr, 16));
  }
  return true;
}

CimStatus MeIpmiLanGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t size, char* out) {
  if (property == nullptr || strcmp(property, kKeyProperty) != 0) return MeGetProperty(p, path, property, size, out);
  if (p == nullptr || out == nullptr || size < 2 * kKeyBytes + 1) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (LacksFullMask(p)) return CIM_ACCESS_DENIED;
  uint8_t key[kKeyBytes] = {};
  CimStatus rc = CIM_FAILED;
  if (IpmiLanGetEncryptionKey(key, kKeyBytes) == ACCESSOR_OK) {
    memset(out, 0, size);
    IpmiLanKeyToText(key, out);
    rc = CIM_SUCCESS;
  }
  // explicit_bzero, since a compiler may drop a plain memset on a buffer that is not read again.
  explicit_bzero(key, sizeof key);
  return rc;
}

CimStatus MeIpmiLanSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value) {
  if (property == nullptr || strcmp(property, kKeyProperty) != 0) return MeSetProperty(p, path, property, value);
  if (p == nullptr || value == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (LacksFullMask(p)) return CIM_ACCESS_DENIED;
  // One leading "0x" is no part of the key, as the property check sees it.
  const char* digits = value[0] == '0' && (value[1] == 'x' || value[1] == 'X') ? value + 2 : value;
  const size_t length = strlen(digits);
  // Excess digits must be refused here, because the conversion looks at 40 at most and would
  // silently ignore the rest.
  if (length == 0 || length > 2 * kKeyBytes) {
    QOR_TRACE_ERROR("Invalid key length, %d\n", static_cast<int>(length));
    return CIM_FAILED;
  }
  uint8_t key[kKeyBytes];
  CimStatus rc = CIM_FAILED;
  if (IpmiLanKeyFromText(digits, key) && IpmiLanSetEncryptionKey(key, kKeyBytes) == ACCESSOR_OK) rc = CIM_SUCCESS;
  explicit_bzero(key, sizeof key);
  return rc;
}
