// NIC, NIC teaming, IPMI-over-LAN, IPv6 and DNS accessors, and their provider rows.
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

// ---- NIC (rows 0-22 and 32-36 of the NIC class; teaming rows 23-31) ----
#define QOR_NIC_ACCESSORS(X)                                                                              \
  X(NicIsEnabled, NicEnable) X(IPv4IsEnabled, IPv4Enable) X(NicGetIpAddress, NicSetIpAddress)             \
  X(NicGetSubnetMask, NicSetSubnetMask) X(NicGetGatewayAddress, NicSetGatewayAddress)                     \
  X(NicIsDhcpEnabled, NicEnableDhcp) X(NicGetSpeed, NicSetSpeed)                                          \
  X(NicGetDuplex, NicSetDuplex) X(NicGetMtu, NicSetMtu) X(NicGetOperatingMode, NicSetOperatingMode)       \
  X(NicGetAutoNeg, NicSetAutoNeg) X(NicGetTcpRetransmitMin, NicSetTcpRetransmitMin)                       \
  X(NicGetTcpRetransmitMax, NicSetTcpRetransmitMax) X(NicGetTcpMsl, NicSetTcpMsl)                         \
  X(NicGetIpTtl, NicSetIpTtl) X(NicGetIpReassTtl, NicSetIpReassTtl) X(NicGetTcpSrttBase, NicSetTcpSrttBase) \
  X(NicGetTcpSrttDefault, NicSetTcpSrttDefault) X(NicGetIpLocalSubnets, NicSetIpLocalSubnets)             \
  X(NicVLanEnabled, NicVLanEnable) X(NicGetVLanId, NicSetVLanId) X(NicGetVLanPriority, NicSetVLanPriority) \
  X(NicGetTeamingMode, NicSetTeamingMode) X(NicGetTeamingPollMode, NicSetTeamingPollMode)                 \
  X(NicGetTeamingArpInterval, NicSetTeamingArpInterval) X(NicGetTeamingArpIpTarget, NicSetTeamingArpIpTarget) \
  X(NicGetTeamingLacpRate, NicSetTeamingLacpRate) X(NicGetTeamingDownDelay, NicSetTeamingDownDelay)       \
  X(NicGetTeamingUpDelay, NicSetTeamingUpDelay) X(NicGetTeamingMiiMon, NicSetTeamingMiiMon)               \
  X(NicGetTeamingPrimary, NicSetTeamingPrimary)
// Getters without a setter; their rows in NicAccessorEntries carry a null setter. Making one
// writable means moving it to the pair list, defining the setter and filling in its row.
#define QOR_NIC_READ_ONLY(X) \
  X(NicGetMacAddress) X(NicGetNicSelection) X(NicGetActiveLOM) X(NicGetLOMLinkStatus) X(NicGetLOMLinkSpeed) \
  X(NicGetLOMLinkMode)

// Text properties only. The encryption key functions are declared separately below because they
// take bytes and a length, which the pair signature has no place for.
#define QOR_IPMILAN_ACCESSORS(X)                                                                         \
  X(IpmiLanEnabled, IpmiLanEnable) X(IpmiLanGetPrivilege, IpmiLanSetPrivilege)                          \
  X(IpmiLanGetPetCommunityName, IpmiLanSetPetCommunityName) X(IpmiLanAlertsEnabled, IpmiLanAlertsEnable)

// The position decides the role, not the name: the first of each pair is declared as the getter.
// Here IPv6Enable reads and IPv6Enabled writes, the reverse of DnsEnabled and DnsEnable, so
// swapping them to suit the names would change both signatures.
#define QOR_IPV6_ACCESSORS(X)                                                                            \
  X(IPv6Enable, IPv6Enabled) X(IPv6GetIPAddress, IPv6SetIPAddress) X(IPv6GetIPGateway, IPv6SetIPGateway) \
  X(IPv6GetPrefixLen, IPv6SetPrefixLen) X(IPv6GetAutoConfig, IPv6SetAutoConfig)                          \
  X(IPv6GetAutoDns, IPv6SetAutoDns) X(IPv6GetDnsSr1Address, IPv6SetDnsSr1Address)                        \
  X(IPv6GetDnsSr2Address, IPv6SetDnsSr2Address) X(IPv6URLGet, IPv6URLSet)
// Each number yields two getters, an address and its prefix length, so 3 to 15 give 26 functions.
// Number 2 is not in this list because its two getters are named in the read-only list below.
#define QOR_IPV6_EXT(X) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15)
// These take the getter signature alone, as do the numbered addresses above.
#define QOR_IPV6_READ_ONLY(X) \
  X(IPv6GetLinkAddress) X(IPv6GetExtAddr2) X(IPv6GetExtAddr2PrefixLen) X(IPv6GetLinkLocalPrefixLen)

// DnsFromDhcp and DnsDomainNameFromDhcp are the reading halves; the matching EnableDhcp names
// write.
#define QOR_DNS_ACCESSORS(X)                                                                             \
  X(DnsEnabled, DnsEnable) X(DnsFromDhcp, DnsEnableDhcp)                                                 \
  X(DnsGetPrimaryServerAddress, DnsSetPrimaryServerAddress)                                              \
  X(DnsGetSecondaryServerAddress, DnsSetSecondaryServerAddress) X(DnsGetQorName, DnsSetQorName)          \
  X(DnsDomainNameFromDhcp, DnsDomainNameEnableDhcp) X(DnsGetDomainName, DnsSetDomainName)

// Fixes the contract for all pairs: a getter writes text into a buffer of the given size, a setter
// takes text, and both return a status.
#define QOR_DECLARE_PAIR(g, s) AccessorStatus g(char* out, uint16_t size); AccessorStatus s(const char* value);
#define QOR_DECLARE_GETTER(g) AccessorStatus g(char* out, uint16_t size);
// The number is pasted into the names, so it must be a plain literal: 3 gives IPv6GetExtAddr3 and
// IPv6GetExtAddr3PrefixLen.
#define QOR_DECLARE_EXT(k)                                                    \
  AccessorStatus IPv6GetExtAddr##k(char* out, uint16_t size);               \
  AccessorStatus IPv6GetExtAddr##k##PrefixLen(char* out, uint16_t size);
// Declares every listed accessor by expanding the lists. The three helper macros are undefined
// afterwards, while the lists stay defined, so a file that includes this header can expand them
// with a macro of its own.
QOR_NIC_ACCESSORS(QOR_DECLARE_PAIR)
QOR_NIC_READ_ONLY(QOR_DECLARE_GETTER)
QOR_IPMILAN_ACCESSORS(QOR_DECLARE_PAIR)
QOR_IPV6_ACCESSORS(QOR_DECLARE_PAIR)
QOR_IPV6_READ_ONLY(QOR_DECLARE_GETTER)
QOR_IPV6_EXT(QOR_DECLARE_EXT)
QOR_DNS_ACCESSORS(QOR_DECLARE_PAIR)
#undef QOR_DECLARE_PAIR
#undef QOR_DECLARE_GETTER
#undef QOR_DECLARE_EXT

// Outside the property tables.
AccessorStatus NicReset();
// This and the four diagnostics after it return ACCESSOR_INVALID and leave out untouched.
AccessorStatus NicGetInterfaceInfo(char* out, uint16_t size);
AccessorStatus NicSendPing(const char* address, char* out, uint16_t size);
AccessorStatus NicGetArpInfo(char* out, uint16_t size);
AccessorStatus NicGetNetStat(char* out, uint16_t size);
AccessorStatus NicGetTeamInfo(char* out, uint16_t size);
// The 20-byte K_G key (key ID 1); a length below 20 gives 2.
AccessorStatus IpmiLanGetEncryptionKey(uint8_t* key, uint8_t length);
// The key travels as raw bytes with a length, not as terminated text like the values of the
// property setters.
AccessorStatus IpmiLanSetEncryptionKey(const uint8_t* key, uint8_t length);

// Provider rows in the classes' row order (name, getter, setter).
std::span<const AccessorEntry> NicAccessorEntries();
// A span does not own its rows, so the table behind it must outlive the call, as the static one in
// NicAccessorEntries does.
std::span<const AccessorEntry> IpmiLanAccessorEntries();
std::span<const AccessorEntry> Ipv6AccessorEntries();
std::span<const AccessorEntry> Ipv6UrlAccessorEntries();
std::span<const AccessorEntry> DnsAccessorEntries();
