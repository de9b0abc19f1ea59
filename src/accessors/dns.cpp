// DNS accessors: one group; servers as four address bytes, names as texts.
#include <cstdio>
#include <cstring>

#include "accessor_rows.h"
#include "nic.h"
#include "qorext_records.h"

namespace {
// Serves the DNS settings from one group record, with rows for the flags, the two server addresses
// and the names. Most accessors come straight from the macros. The server setters first rebuild
// the address text, and the two domain name getters read into a local buffer first, so that they
// can decide what reaches the caller's output.
constexpr const char* kAccessorUnit = "dns";

constexpr AccessorSource kDns =
    AccessorGroupSource<&QorIpmi::getQorDnsDdnsGroup, &QorIpmi::setQorDnsDdnsGroup, QorDnsDdnsGroup>();
using G = QorDnsDdnsGroup;
// clang-format off
constexpr AccessorRow kEnabled    = ACC_FLAG(kDns, G, Enabled, 0x8);
constexpr AccessorRow kFromDhcp   = ACC_FLAG(kDns, G, DhcpEnabled, 0x1);
// Spelled out as an aggregate: four bytes at the field's offset, change bit 0x2, and an address
// rule in place of a numeric range.
constexpr AccessorRow kServer1    = {&kDns, offsetof(G, Server1), AccessorKind::Address4, 4, 0, 0, 0x2, 12, AccessorRule::Address, 0, 0, 0};
constexpr AccessorRow kServer2    = {&kDns, offsetof(G, Server2), AccessorKind::Address4, 4, 0, 0, 0x4, 12, AccessorRule::Address, 0, 0, 0};
constexpr AccessorRow kQorName    = ACC_TEXT(kDns, G, QorName, 0x10, 65, 65, ACCESSOR_TOO_LONG);
constexpr AccessorRow kDomainDhcp = ACC_FLAG(kDns, G, DomainNameDhcp, 0x20);
// The smallest accepted output is 9 bytes, though a stored name may be far longer.
// DnsGetDomainName therefore compares the real length with the output again.
constexpr AccessorRow kDomainName = ACC_TEXT(kDns, G, DomainName, 0x40, 9, 256, ACCESSOR_INVALID);
// clang-format on

// Shorter than 32 characters with four dotted numbers; each number's low 8 bits are stored (the
// provider's value check has refused numbers above 255 already).
AccessorStatus SetServer(const AccessorRow& row, const char* value) {
  if (value == nullptr || strlen(value) >= 32) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  unsigned a[4];
  // sscanf returns how many numbers it converted, so "10.0.0" gives 3 and is refused.
  if (sscanf(value, "%u.%u.%u.%u", &a[0], &a[1], &a[2], &a[3]) != 4) return ACCESSOR_FAIL(ACCESSOR_NUMBER);
  char dotted[16];
  snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", a[0] & 0xFF, a[1] & 0xFF, a[2] & 0xFF, a[3] & 0xFF);
  return AccessorRowSet(row, kAccessorUnit, dotted);
}

}  // namespace

ROW_PAIR(DnsEnabled, DnsEnable, kEnabled)
ROW_PAIR(DnsFromDhcp, DnsEnableDhcp, kFromDhcp)
ROW_GETTER(DnsGetPrimaryServerAddress, kServer1)
ROW_GETTER(DnsGetSecondaryServerAddress, kServer2)
ROW_PAIR(DnsGetQorName, DnsSetQorName, kQorName)
ROW_SETTER(DnsDomainNameEnableDhcp, kDomainDhcp)
ROW_SETTER(DnsSetDomainName, kDomainName)

AccessorStatus DnsSetPrimaryServerAddress(const char* value) { return SetServer(kServer1, value); }
AccessorStatus DnsSetSecondaryServerAddress(const char* value) { return SetServer(kServer2, value); }

// "0" first, so a failed read leaves "0"; any non-zero stored byte reads "1".
AccessorStatus DnsDomainNameFromDhcp(char* out, uint16_t size) {
  if (out == nullptr || size < 6) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  strcpy(out, "0");
  char text[12];
  // Reads the same byte as kDomainDhcp, but as a number instead of a flag, so that a stored value
  // such as 5 can be seen and reported as "1".
  const AccessorRow row = {&kDns, offsetof(G, DomainNameDhcp), AccessorKind::Unsigned, 1, 0, 0, 0x20, 6,
                           AccessorRule::ReadOnly, 0, 0, 0};
  if (AccessorStatus rc = AccessorRowGet(row, kAccessorUnit, text, sizeof text)) return rc;
  strcpy(out, strcmp(text, "0") != 0 ? "1" : "0");
  return ACCESSOR_OK;
}

// A stored name as long as the output or longer gives 10 and writes nothing.
AccessorStatus DnsGetDomainName(char* out, uint16_t size) {
  if (out == nullptr || size < kDomainName.minOut) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Has room for the longest name whatever the caller's size, so the length can be judged before
  // anything is copied.
  char text[257];
  if (AccessorStatus rc = AccessorRowGet(kDomainName, kAccessorUnit, text, sizeof text)) return rc;
  // The NUL needs a byte too: with 9 bytes of output an 8-character name fits and a 9-character
  // one does not.
  if (strlen(text) >= size) return ACCESSOR_FAIL(ACCESSOR_NO_ROOM);
  memcpy(out, text, strlen(text) + 1);
  return ACCESSOR_OK;
}

std::span<const AccessorEntry> DnsAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"Enabled", DnsEnabled, DnsEnable},
      {"DhcpEnabled", DnsFromDhcp, DnsEnableDhcp},
      {"Server1", DnsGetPrimaryServerAddress, DnsSetPrimaryServerAddress},
      {"Server2", DnsGetSecondaryServerAddress, DnsSetSecondaryServerAddress},
      {"QorName", DnsGetQorName, DnsSetQorName},
      {"DomainNameDhcp", DnsDomainNameFromDhcp, DnsDomainNameEnableDhcp},
      {"DomainName", DnsGetDomainName, DnsSetDomainName},
  };
  return kEntries;
}
