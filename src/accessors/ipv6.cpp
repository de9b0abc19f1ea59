// IPv6 and IPv6 URL accessors: one group each; the extended addresses 3 to 15 are entries of a
// table at the end of the IPv6 group, read-only.
#include <cstdio>
#include <cstring>

#include "accessor_rows.h"
#include "nic.h"
#include "qorext_records.h"

namespace {
// Exposes the IPv6 settings and the IPv6 URL as text accessors over two group records. Each row
// holds a field's offset, width and rule, and the generated functions pass it to AccessorRowGet or
// AccessorRowSet. Rows for the numbered extended addresses are computed at compile time from their
// position in a table, and one macro list produces both their functions and their entries, so the
// two cannot drift apart. The prefix length alone has a hand-written setter, which reduces the
// number before its row sees it.
constexpr const char* kAccessorUnit = "ipv6";

constexpr AccessorSource kIpv6 =
    AccessorGroupSource<&QorIpmi::getQorIPv6ExtGroup, &QorIpmi::setQorIPv6ExtGroup, QorIPv6ExtGroup>();
// The URL is in a group of its own, so its mask bits start again at 0x1.
constexpr AccessorSource kUrl =
    AccessorGroupSource<&QorIpmi::getQorIPv6URLGroup, &QorIpmi::setQorIPv6URLGroup, QorIPv6URLGroup>();
using G = QorIPv6ExtGroup;
// clang-format off
constexpr AccessorRow kEnabled     = ACC_FLAG(kIpv6, G, Enabled, 0x1);
// The minimum output of 41 leaves room for 40 characters and the NUL.
constexpr AccessorRow kAddress     = ACC_TEXT(kIpv6, G, Address, 0x2, 41, 40, ACCESSOR_INVALID);
constexpr AccessorRow kGateway     = ACC_TEXT(kIpv6, G, Gateway, 0x4, 41, 40, ACCESSOR_INVALID);
constexpr AccessorRow kPrefixLen   = ACC_UINT(kIpv6, G, PrefixLen, 0x8, 2, Number, kAccessorNoMax);
constexpr AccessorRow kAutoConfig  = ACC_FLAG(kIpv6, G, AutoConfig, 0x10);
constexpr AccessorRow kLinkLocal   = ACC_TEXT_RO(kIpv6, G, LinkLocalAddress, 2);
constexpr AccessorRow kExtAddr2    = ACC_TEXT_RO(kIpv6, G, ExtendedAddress2, 2);
// AutoDns has two rows over the same field and mask: this one reads it as a plain number, and
// kAutoDnsSet applies the flag rule when it is written.
constexpr AccessorRow kAutoDns     = ACC_UINT(kIpv6, G, AutoDns, 0x80, 2, Number, kAccessorNoMax);
constexpr AccessorRow kAutoDnsSet  = ACC_FLAG(kIpv6, G, AutoDns, 0x80);
// The DNS servers have a minimum output of only 2, so a buffer too small for the Address row can
// still be offered here.
constexpr AccessorRow kDns1        = ACC_TEXT(kIpv6, G, DnsServer1, 0x100, 2, 40, ACCESSOR_INVALID);
constexpr AccessorRow kDns2        = ACC_TEXT(kIpv6, G, DnsServer2, 0x200, 2, 40, ACCESSOR_INVALID);
// A read-only field is never marked as changed, so its mask is 0.
constexpr AccessorRow kExt2Prefix  = ACC_UINT(kIpv6, G, ExtAddr2PrefixLength, 0, 2, ReadOnly, 0);
constexpr AccessorRow kLinkPrefix  = ACC_UINT(kIpv6, G, LinkLocalPrefixLength, 0, 2, ReadOnly, 0);
constexpr AccessorRow kUrlRow      = ACC_TEXT(kUrl, QorIPv6URLGroup, URL, 0x1, 82, 81, ACCESSOR_INVALID);
// clang-format on

// Extended address k (3 to 15): entry k - 3 of the table at the end of the group.
constexpr AccessorRow ExtAddressRow(int k) {
  // With the table at byte 266 and entries of 42 bytes, address 5 starts at 266 + 42 * 2 = 350 and
  // address 15 at 770. A k below 3 would point in front of the table.
  const uint16_t entry = static_cast<uint16_t>(offsetof(G, ExtAddr) + sizeof(QorIPv6ExtAddress) * (k - 3));
  // A text needs two offsets: the one-byte length comes first, then the characters, of which there
  // are at most 40.
  return {&kIpv6, static_cast<uint16_t>(entry + offsetof(QorIPv6ExtAddress, AddressLen)), AccessorKind::Text, 1,
          static_cast<uint16_t>(entry + offsetof(QorIPv6ExtAddress, Address)), 40, 0, 2, AccessorRule::ReadOnly, 0, 0, 0};
}
constexpr AccessorRow ExtPrefixRow(int k) {
  // Same entry start as in ExtAddressRow; only the member within the entry differs, and a number
  // needs no second offset.
  const uint16_t entry = static_cast<uint16_t>(offsetof(G, ExtAddr) + sizeof(QorIPv6ExtAddress) * (k - 3));
  return {&kIpv6, static_cast<uint16_t>(entry + offsetof(QorIPv6ExtAddress, PrefixLength)), AccessorKind::Unsigned,
          1, 0, 0, 0, 2, AccessorRule::ReadOnly, 0, 0, 0};
}
// Pins the layout that the offsets rest on: 40 address bytes, a length byte and a prefix byte make
// 42. Padding, or a new member in front of the table, stops the build instead of silently moving
// every extended address.
static_assert(sizeof(QorIPv6ExtAddress) == 42 && offsetof(G, ExtAddr) == 266);

}  // namespace

// The names mislead: IPv6Enable is the getter and IPv6Enabled the setter, as the table below also
// has them.
ROW_PAIR(IPv6Enable, IPv6Enabled, kEnabled)
ROW_PAIR(IPv6GetIPAddress, IPv6SetIPAddress, kAddress)
ROW_PAIR(IPv6GetIPGateway, IPv6SetIPGateway, kGateway)
ROW_GETTER(IPv6GetPrefixLen, kPrefixLen)
ROW_PAIR(IPv6GetAutoConfig, IPv6SetAutoConfig, kAutoConfig)
ROW_GETTER(IPv6GetLinkAddress, kLinkLocal)
ROW_GETTER(IPv6GetExtAddr2, kExtAddr2)
ROW_GETTER(IPv6GetAutoDns, kAutoDns)
ROW_SETTER(IPv6SetAutoDns, kAutoDnsSet)
ROW_PAIR(IPv6GetDnsSr1Address, IPv6SetDnsSr1Address, kDns1)
ROW_PAIR(IPv6GetDnsSr2Address, IPv6SetDnsSr2Address, kDns2)
ROW_GETTER(IPv6GetExtAddr2PrefixLen, kExt2Prefix)
ROW_GETTER(IPv6GetLinkLocalPrefixLen, kLinkPrefix)
ROW_PAIR(IPv6URLGet, IPv6URLSet, kUrlRow)

#define QOR_DEFINE_EXT(k)                                                                      \
  AccessorStatus IPv6GetExtAddr##k(char* out, uint16_t size) {                               \
    static constexpr AccessorRow kRow = ExtAddressRow(k);                                    \
    return AccessorRowGet(kRow, kAccessorUnit, out, size);                                   \
  }                                                                                          \
  AccessorStatus IPv6GetExtAddr##k##PrefixLen(char* out, uint16_t size) {                    \
    static constexpr AccessorRow kRow = ExtPrefixRow(k);                                     \
    return AccessorRowGet(kRow, kAccessorUnit, out, size);                                   \
  }
QOR_IPV6_EXT(QOR_DEFINE_EXT)
#undef QOR_DEFINE_EXT

// Shorter than 5 characters, read with "%u"; the low 8 bits are stored (300 gives 44).
AccessorStatus IPv6SetPrefixLen(const char* value) {
  // Four characters at most; null is caught before strlen reads the text.
  if (value == nullptr || strlen(value) >= 5) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  unsigned number = 0;
  // Leading blanks are skipped by "%u". An empty text gives EOF and "abc" gives 0, so neither
  // equals 1 and both end in ACCESSOR_NUMBER.
  if (sscanf(value, "%u", &number) != 1) return ACCESSOR_FAIL(ACCESSOR_NUMBER);
  // After the masking the largest value is 255, three digits and the NUL, which fills this buffer
  // exactly.
  char low[4];
  snprintf(low, sizeof low, "%u", number & 0xFF);
  return AccessorRowSet(kPrefixLen, kAccessorUnit, low);
}

std::span<const AccessorEntry> Ipv6AccessorEntries() {
// Makes two entries for each k and ends with a comma, so the list macro can repeat it inside the
// initialiser without separators. The null setters make these addresses read-only.
#define QOR_EXT_ENTRIES(k) {"ExtAddr" #k "PrefixLength", IPv6GetExtAddr##k##PrefixLen, nullptr}, \
                           {"ExtendedAddress" #k, IPv6GetExtAddr##k, nullptr},
  static const AccessorEntry kEntries[] = {
      {"Enabled", IPv6Enable, IPv6Enabled},
      {"Address", IPv6GetIPAddress, IPv6SetIPAddress},
      {"Gateway", IPv6GetIPGateway, IPv6SetIPGateway},
      {"PrefixLen", IPv6GetPrefixLen, IPv6SetPrefixLen},
      {"AutoConfig", IPv6GetAutoConfig, IPv6SetAutoConfig},
      {"LinkLocalAddress", IPv6GetLinkAddress, nullptr},
      {"ExtendedAddress2", IPv6GetExtAddr2, nullptr},
      {"AutoDns", IPv6GetAutoDns, IPv6SetAutoDns},
      {"DnsServer1", IPv6GetDnsSr1Address, IPv6SetDnsSr1Address},
      {"DnsServer2", IPv6GetDnsSr2Address, IPv6SetDnsSr2Address},
      {"ExtAddr2PrefixLength", IPv6GetExtAddr2PrefixLen, nullptr},
      {"LinkLocalPrefixLength", IPv6GetLinkLocalPrefixLen, nullptr},
      QOR_IPV6_EXT(QOR_EXT_ENTRIES)
  };
#undef QOR_EXT_ENTRIES
  return kEntries;
}

// A table apart from Ipv6AccessorEntries, as the URL comes from the other group.
std::span<const AccessorEntry> Ipv6UrlAccessorEntries() {
  static const AccessorEntry kEntries[] = {{"URL", IPv6URLGet, IPv6URLSet}};
  return kEntries;
}
