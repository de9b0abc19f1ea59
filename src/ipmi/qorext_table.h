// The configuration group table: the one place a controller group is described.
//
// A group row names its token, index range, record size, encoding, cache entry, slots and operation
// names; its field table lists the fields in wire order with their mask bit, record offset, kind
// (number of a width, text with a u8 or u16 length and a room, filler bytes), limit and flags. The
// engine (qorext_engine.h) drives encoding, decoding, the limit checks and the masked trace dumps
// from these rows alone; a group's quirks are flags here, not code there.
//
// Encodings:
//   fixed   the group data is the record byte for byte (sets send the caller's whole record);
//   packed  the fields one after the other in table order: a number at its width, a text as its
//           length field and exactly that many bytes. A set sends every field, the unselected ones
//           as zeros (a text as a zero length); a get places each field at its record offset.
//
// Adding a group: its record (qorext_records.h), its cache entry, a field table and a row below
// (QOR_GROUP where the operations are get<record>/set<record>, else a QorGroupDesc written out),
// its slot operations in qorext.cpp. The static_asserts at the end check every row of kQorGroups.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "qorext_records.h"

enum class QorFieldKind : uint8_t {
  Number,  // `width` bytes copied as they stand (little-endian numbers, address octets)
  Text,    // length field of `width` bytes (1 or 2, little-endian) at `offset`, room at `textOffset`
  Filler,  // `width` zero bytes on the wire, no place in the record (skipped when read)
};

// Field flags. A fixed group's record travels whole, so there only SECRET acts; READ_ONLY documents.
enum : uint8_t {
  QOR_FIELD_SECRET = 0x01,       // its bytes are masked in the trace dumps
  QOR_FIELD_READ_ONLY = 0x02,    // a packed set sends it as zeros (a text as a zero length) whatever the mask
  QOR_FIELD_LENGTH_ONLY = 0x04,  // text: a set sends the length and as many zero bytes; a get keeps the length
  QOR_FIELD_READ_LAYOUT = 0x08,  // travels only in the data a get reads
  QOR_FIELD_WRITE_LAYOUT = 0x10, // travels only in the data a set sends
};

struct QorFieldDesc {
  const char* name;
  QorFieldKind kind;
  uint16_t mask;        // the mask bit that selects it (0: never selected)
  uint16_t offset;      // record offset of the number or of the text's length field
  uint16_t width;       // number or filler bytes; a text's length-field bytes
  uint16_t textOffset;  // text: record offset of its room
  uint16_t room;        // text: bytes of its room
  uint16_t limit;       // text: the longest a set accepts (longer gives 10); 0 none, the room bounds it
  uint8_t flags;
};

enum class QorGroupEncoding : uint8_t { Fixed, Packed };

// Group quirks: what a group's operations do beyond the common rules.
enum : uint16_t {
  QOR_GROUP_TRACE_TELNET_PORT = 0x0001,     // a get traces the u16 port at record offset 7
  QOR_GROUP_TRACE_WEB_PORTS = 0x0002,       // a get traces the u16 ports at record offsets 7 and 9
  QOR_GROUP_IGNORE_NOT_READY = 0x0004,      // a get asks readiness but reads with bit 0x08 clear too
  QOR_GROUP_NO_CACHE = 0x0008,              // a get zeroes the caller's record and reads into it every time
  QOR_GROUP_SET_FAILS_AS_11 = 0x0010,       // a set's every failure is 11 unless its mask has bit 0x0010
  QOR_GROUP_READ_UNTIL_FIRST_SET = 0x0020,  // a get reads again (to a bound) while data byte 0 is 0
  QOR_GROUP_HANDS_STATUS = 0x0040,          // the caller gets the controller status word on every path
  QOR_GROUP_SET_FIRST_FLAG = 0x0080,        // a set sends the caller's flag 0 in both bytes
  QOR_GROUP_SET_SECOND_FLAG = 0x0100,       // a set sends the caller's flag 1 in both bytes
  QOR_GROUP_TRACE_DISABLE_FLAGS = 0x0200,   // a get traces the local and POST-time disable flags
};

struct QorGroupDesc {
  const char* getName;
  const char* setName;
  uint8_t token;
  uint8_t firstIndex;  // index range of an indexed group; 0, 0 for one instance (index 0 sent)
  uint8_t lastIndex;
  uint16_t recordSize;
  QorGroupEncoding encoding;
  uint16_t maskSent;  // the bits of the caller's mask that travel
  std::span<const QorFieldDesc> fields;
  uint32_t cacheOffset;  // first entry in QorGroupCache
  uint32_t cacheStride;  // bytes from one index's entry to the next
  uint16_t getSlot;
  uint16_t setSlot;
  const char* getBanner;  // entry message after "DEBUG: %s [%d]: "; null: the common one
  const char* setBanner;
  uint16_t quirks;
};

// Valid flag first, then the record, in every cache entry.
static_assert(offsetof(QorGroupCacheEntry<QorAdCfg>, record) == sizeof(uint32_t));

// ---- row builders: a wrong field name does not compile ----

#define QOR_NUM(R, f, m) {#f, QorFieldKind::Number, m, offsetof(R, f), sizeof(R::f), 0, 0, 0, 0}
#define QOR_NUM_AS(R, f, name, m, fl) {name, QorFieldKind::Number, m, offsetof(R, f), sizeof(R::f), 0, 0, 0, fl}
#define QOR_TEXT(R, f, m, limit, fl) \
  {#f, QorFieldKind::Text, m, offsetof(R, f##Len), sizeof(R::f##Len), offsetof(R, f), sizeof(R::f), limit, fl}
#define QOR_FILLER(name, m, bytes, fl) {name, QorFieldKind::Filler, m, 0, bytes, 0, 0, 0, fl}

// ---- network groups ----

inline constexpr QorFieldDesc kQorIpv6GroupFields[] = {
    QOR_NUM(QorIpv6Group, data, 0),
};

// One read-only extended address entry (k = 3 to 15) of the read layout of 0x20.
#define QOR_IPV6_EXT_ADDR(k)                                                                                     \
  {"ExtAddr" #k "PrefixLength", QorFieldKind::Number, 0,                                                        \
   offsetof(QorIPv6ExtGroup, ExtAddr) + 42 * (k - 3) + offsetof(QorIPv6ExtAddress, PrefixLength), 1, 0, 0, 0,   \
   QOR_FIELD_READ_LAYOUT},                                                                                       \
  {"ExtendedAddress" #k, QorFieldKind::Text, 0,                                                                  \
   offsetof(QorIPv6ExtGroup, ExtAddr) + 42 * (k - 3) + offsetof(QorIPv6ExtAddress, AddressLen), 1,              \
   offsetof(QorIPv6ExtGroup, ExtAddr) + 42 * (k - 3) + offsetof(QorIPv6ExtAddress, Address), 40, 0,             \
   QOR_FIELD_READ_LAYOUT}

inline constexpr QorFieldDesc kQorIPv6ExtGroupFields[] = {
    QOR_NUM(QorIPv6ExtGroup, Enabled, 0x0001),
    QOR_TEXT(QorIPv6ExtGroup, Address, 0x0002, 40, 0),
    QOR_TEXT(QorIPv6ExtGroup, Gateway, 0x0004, 40, 0),
    QOR_NUM(QorIPv6ExtGroup, PrefixLen, 0x0008),
    QOR_NUM(QorIPv6ExtGroup, AutoConfig, 0x0010),
    QOR_TEXT(QorIPv6ExtGroup, LinkLocalAddress, 0x0020, 0, QOR_FIELD_READ_ONLY),
    QOR_TEXT(QorIPv6ExtGroup, ExtendedAddress2, 0x0040, 0, QOR_FIELD_READ_ONLY),
    QOR_NUM(QorIPv6ExtGroup, AutoDns, 0x0080),
    QOR_TEXT(QorIPv6ExtGroup, DnsServer1, 0x0100, 40, 0),
    QOR_TEXT(QorIPv6ExtGroup, DnsServer2, 0x0200, 40, 0),
    QOR_FILLER("trailer", 0, 6, QOR_FIELD_WRITE_LAYOUT),
    // The read layout goes on: a 16-byte run of which bytes 1, 2 and 15 are kept, then 13 addresses.
    QOR_FILLER("run byte 0", 0, 1, QOR_FIELD_READ_LAYOUT),
    QOR_NUM_AS(QorIPv6ExtGroup, ExtAddr2PrefixLength, "ExtAddr2PrefixLength", 0, QOR_FIELD_READ_LAYOUT),
    QOR_NUM_AS(QorIPv6ExtGroup, LinkLocalPrefixLength, "LinkLocalPrefixLength", 0, QOR_FIELD_READ_LAYOUT),
    QOR_FILLER("run bytes 3-14", 0, 12, QOR_FIELD_READ_LAYOUT),
    QOR_NUM_AS(QorIPv6ExtGroup, RunByte15, "run byte 15", 0, QOR_FIELD_READ_LAYOUT),
    QOR_IPV6_EXT_ADDR(3), QOR_IPV6_EXT_ADDR(4), QOR_IPV6_EXT_ADDR(5), QOR_IPV6_EXT_ADDR(6),
    QOR_IPV6_EXT_ADDR(7), QOR_IPV6_EXT_ADDR(8), QOR_IPV6_EXT_ADDR(9), QOR_IPV6_EXT_ADDR(10),
    QOR_IPV6_EXT_ADDR(11), QOR_IPV6_EXT_ADDR(12), QOR_IPV6_EXT_ADDR(13), QOR_IPV6_EXT_ADDR(14),
    QOR_IPV6_EXT_ADDR(15),
};
#undef QOR_IPV6_EXT_ADDR

inline constexpr QorFieldDesc kQorIPSecGroupFields[] = {
    QOR_TEXT(QorIPSecGroup, FilterPolicyName, 0x0001, 20, 0),
    QOR_TEXT(QorIPSecGroup, RemoteAddress, 0x0002, 40, 0),
    QOR_NUM(QorIPSecGroup, RemotePrefix, 0x0004),
    QOR_NUM(QorIPSecGroup, ProtocolPort, 0x0008),
    QOR_NUM(QorIPSecGroup, ProtocolPortDirection, 0x0010),
    QOR_NUM(QorIPSecGroup, LocalPort, 0x0020),
    QOR_NUM(QorIPSecGroup, LocalPortDirection, 0x0040),
    QOR_NUM(QorIPSecGroup, RemotePort, 0x0080),
    QOR_NUM(QorIPSecGroup, RemotePortDirection, 0x0100),
    QOR_NUM(QorIPSecGroup, TransformGroup, 0x0200),
    QOR_NUM(QorIPSecGroup, TransformGroupSetting, 0x0400),
    QOR_TEXT(QorIPSecGroup, TunnelAddress, 0x0800, 40, 0),
    QOR_NUM(QorIPSecGroup, TunnelTransformGroup, 0x1000),
    QOR_NUM(QorIPSecGroup, TunnelTransformGroupSetting, 0x2000),
};

inline constexpr QorFieldDesc kQorIkeGroupFields[] = {
    QOR_TEXT(QorIkeGroup, FilterPolicyName, 0x0001, 20, 0),
    QOR_TEXT(QorIkeGroup, RemoteAddress, 0x0002, 40, 0),
    QOR_NUM(QorIkeGroup, RemotePrefix, 0x0004),
    QOR_NUM(QorIkeGroup, SAlifetime, 0x0008),
    QOR_NUM(QorIkeGroup, PFSmode, 0x0010),
    QOR_NUM(QorIkeGroup, DHgroup, 0x0020),
    QOR_NUM(QorIkeGroup, Authentication, 0x0040),
    QOR_NUM(QorIkeGroup, Encryption, 0x0080),
    QOR_NUM(QorIkeGroup, Hash, 0x0100),
};

inline constexpr QorFieldDesc kQorIPv6URLGroupFields[] = {
    QOR_TEXT(QorIPv6URLGroup, URL, 0x0001, 81, 0),
};

inline constexpr QorFieldDesc kQorNicLinkSetGroupFields[] = {
    QOR_NUM(QorNicLinkSetGroup, Duplex, 0x0001),  QOR_NUM(QorNicLinkSetGroup, AutoNegotiation, 0x0002),
    QOR_NUM(QorNicLinkSetGroup, Speed, 0x0004),   QOR_NUM(QorNicLinkSetGroup, Mode, 0x0008),
    QOR_NUM(QorNicLinkSetGroup, Enabled, 0x0010), QOR_NUM(QorNicLinkSetGroup, IPv4Enabled, 0x0020),
};

inline constexpr QorFieldDesc kQorNicTeamingGroupFields[] = {
    QOR_NUM(QorNicTeamingGroup, TeamingMode, 0x0001),
    QOR_NUM(QorNicTeamingGroup, TeamingPollMode, 0x0002),
    QOR_NUM(QorNicTeamingGroup, TeamingArpInterval, 0x0004),
    QOR_TEXT(QorNicTeamingGroup, TeamingArpTarget, 0x0008, 0, 0),
    QOR_NUM(QorNicTeamingGroup, TeamingLacpRate, 0x0010),
    QOR_NUM(QorNicTeamingGroup, TeamingDownDelay, 0x0020),
    QOR_NUM(QorNicTeamingGroup, TeamingUpDelay, 0x0040),
    QOR_NUM(QorNicTeamingGroup, TeamingMiiMon, 0x0080),
    QOR_NUM(QorNicTeamingGroup, TeamingPrimary, 0x0100),
};

inline constexpr QorFieldDesc kQorLanTuneGroupFields[] = {
    QOR_NUM(QorLanTuneGroup, TcpRetransmitMin, 0x0001), QOR_NUM(QorLanTuneGroup, TcpRetransmitMax, 0x0002),
    QOR_NUM(QorLanTuneGroup, TcpMsl, 0x0004),           QOR_NUM(QorLanTuneGroup, MTU, 0x0008),
    QOR_NUM(QorLanTuneGroup, IpTtl, 0x0010),            QOR_NUM(QorLanTuneGroup, ReassTtl, 0x0020),
    QOR_NUM(QorLanTuneGroup, SrttBase, 0x0040),         QOR_NUM(QorLanTuneGroup, SrttDefault, 0x0080),
    QOR_NUM(QorLanTuneGroup, IpSubnetsLocal, 0x0100),
};

// ---- directory-service groups ----

inline constexpr QorFieldDesc kQorAdCfgFields[] = {
    QOR_NUM(QorAdCfg, Enabled, 0x0001),
    QOR_NUM(QorAdCfg, Timeout, 0x0002),
    QOR_TEXT(QorAdCfg, Field2, 0x0004, 0, QOR_FIELD_LENGTH_ONLY),
    QOR_TEXT(QorAdCfg, QorDomain, 0x0008, 0, 0),
    QOR_TEXT(QorAdCfg, QorName, 0x0010, 0, 0),
    QOR_NUM(QorAdCfg, Type, 0x0020),
    QOR_FILLER("field 6", 0x0040, 1, 0),
    QOR_FILLER("field 7", 0x0080, 1, 0),
    QOR_NUM(QorAdCfg, SSOEnabled, 0x0100),
    QOR_TEXT(QorAdCfg, DomainController1, 0x0200, 0, 0),
    QOR_TEXT(QorAdCfg, DomainController2, 0x0400, 0, 0),
    QOR_TEXT(QorAdCfg, DomainController3, 0x0800, 0, 0),
    QOR_TEXT(QorAdCfg, GlobalCatalog1, 0x1000, 0, 0),
    QOR_TEXT(QorAdCfg, GlobalCatalog2, 0x2000, 0, 0),
    QOR_TEXT(QorAdCfg, GlobalCatalog3, 0x4000, 0, 0),
    QOR_NUM(QorAdCfg, CertValidEnabled, 0x8000),
};

inline constexpr QorFieldDesc kQorAdSrvLookUpFields[] = {
    QOR_NUM(QorAdSrvLookUp, ADDSrvLookUpEnabled, 0x01),
    QOR_NUM(QorAdSrvLookUp, ADDSrvLookUpUserDomain, 0x02),
    QOR_TEXT(QorAdSrvLookUp, ADDSrvLookUpDomainName, 0x04, 0, 0),  // length at 2, text at 261
    QOR_NUM(QorAdSrvLookUp, GSrvLookUpEnabled, 0x08),
    QOR_TEXT(QorAdSrvLookUp, GSrvRootDomainName, 0x10, 0, 0),
};

inline constexpr QorFieldDesc kQorLDAPCfgFields[] = {
    QOR_NUM(QorLDAPCfg, Enabled, 0x001),
    QOR_TEXT(QorLDAPCfg, ServerName, 0x002, 1025, 0),
    QOR_NUM(QorLDAPCfg, Port, 0x004),
    QOR_TEXT(QorLDAPCfg, BaseDN, 0x008, 0, 0),
    QOR_TEXT(QorLDAPCfg, UserAttribute, 0x010, 0, 0),
    QOR_TEXT(QorLDAPCfg, GroupAttribute, 0x020, 0, 0),
    QOR_NUM(QorLDAPCfg, GroupAttrIsDN, 0x040),
    QOR_TEXT(QorLDAPCfg, BindDN, 0x080, 0, 0),
    QOR_TEXT(QorLDAPCfg, BindPassword, 0x100, 0, QOR_FIELD_SECRET),
    QOR_TEXT(QorLDAPCfg, SearchFilter, 0x200, 1025, 0),
    QOR_NUM(QorLDAPCfg, CertValidationEnabled, 0x400),
};

inline constexpr QorFieldDesc kQorUdCfgFields[] = {
    QOR_TEXT(QorUdCfg, UserDomainName, 0x1, 0, 0),
};

inline constexpr QorFieldDesc kQorSmartCardCfgFields[] = {
    QOR_NUM(QorSmartCardCfg, SCLEnabled, 0x1),
    QOR_NUM(QorSmartCardCfg, CRLEnabled, 0x2),
};

inline constexpr QorFieldDesc kQorSsadCfgFields[] = {
    QOR_TEXT(QorSsadCfg, RoleGroupName, 0x1, 0, 0),
    QOR_TEXT(QorSsadCfg, RoleGroupDomain, 0x2, 0, 0),
    QOR_NUM(QorSsadCfg, RoleGroupPrivilge, 0x4),
};

inline constexpr QorFieldDesc kQorLDAPRoleGroupCfgFields[] = {
    QOR_TEXT(QorLDAPRoleGroupCfg, LDAPRoleGroupDN, 0x1, 1025, 0),
    QOR_NUM(QorLDAPRoleGroupCfg, LDAPRoleGroupPrivilege, 0x2),
};

// ---- service groups ----

inline constexpr QorFieldDesc kQorSnmpGroupFields[] = {
    QOR_NUM(QorSnmpGroup, Enabled, 0x1),
    QOR_TEXT(QorSnmpGroup, CommunityName, 0x2, 32, QOR_FIELD_SECRET),
    QOR_TEXT(QorSnmpGroup, WriteCommunityName, 0x4, 32, QOR_FIELD_SECRET),
};

inline constexpr QorFieldDesc kQorDnsDdnsGroupFields[] = {
    QOR_NUM(QorDnsDdnsGroup, DhcpEnabled, 0x01),
    QOR_NUM(QorDnsDdnsGroup, Server1, 0x02),
    QOR_NUM(QorDnsDdnsGroup, Server2, 0x04),
    QOR_NUM(QorDnsDdnsGroup, Enabled, 0x08),
    QOR_TEXT(QorDnsDdnsGroup, QorName, 0x10, 64, 0),
    QOR_NUM(QorDnsDdnsGroup, DomainNameDhcp, 0x20),
    QOR_TEXT(QorDnsDdnsGroup, DomainName, 0x40, 0, 0),
};

inline constexpr QorFieldDesc kQorEmailAlertCfgFields[] = {
    QOR_NUM(QorEmailAlertCfg, AlertEnabled, 0x1),
    QOR_TEXT(QorEmailAlertCfg, EmailAddress, 0x2, 64, 0),
    QOR_TEXT(QorEmailAlertCfg, CustomMessage, 0x4, 32, 0),
};

inline constexpr QorFieldDesc kQorSslCfgFields[] = {
    QOR_NUM(QorSslCfg, KeySize, 0x01),
    QOR_TEXT(QorSslCfg, CommonName, 0x02, 0, 0),
    QOR_TEXT(QorSslCfg, OrgName, 0x04, 0, 0),
    QOR_TEXT(QorSslCfg, OrgUnit, 0x08, 0, 0),
    QOR_TEXT(QorSslCfg, Locality, 0x10, 0, 0),
    QOR_TEXT(QorSslCfg, StateName, 0x20, 0, 0),
    QOR_TEXT(QorSslCfg, CountryCode, 0x40, 4, 0),
    QOR_TEXT(QorSslCfg, Email, 0x80, 0, 0),
};

inline constexpr QorFieldDesc kQorSshCfgFields[] = {
    QOR_NUM(QorSshCfg, Enabled, 0x01),
    QOR_NUM(QorSshCfg, MaxSessions, 0x02),
    QOR_NUM_AS(QorSshCfg, ActiveSessions, "ActiveSessions", 0x04, QOR_FIELD_READ_ONLY),
    QOR_NUM(QorSshCfg, IdleTimeout, 0x08),
    QOR_NUM(QorSshCfg, PortNumber, 0x10),
};

inline constexpr QorFieldDesc kQorTelnetCfgFields[] = {
    QOR_NUM(QorTelnetCfg, Enabled, 0x01),
    QOR_NUM(QorTelnetCfg, MaxSessions, 0x02),
    QOR_NUM_AS(QorTelnetCfg, ActiveSessions, "ActiveSessions", 0x04, QOR_FIELD_READ_ONLY),
    QOR_NUM(QorTelnetCfg, IdleTimeout, 0x08),
    QOR_NUM(QorTelnetCfg, PortNumber, 0x10),
    QOR_NUM_AS(QorTelnetCfg, _7fBackspaceEnabled, "7fBackspaceEnabled", 0x20, 0),
};

inline constexpr QorFieldDesc kQorWebServerCfgFields[] = {
    QOR_NUM(QorWebServerCfg, Enabled, 0x01),
    QOR_NUM(QorWebServerCfg, MaxSessions, 0x02),
    QOR_NUM_AS(QorWebServerCfg, ActiveSessions, "ActiveSessions", 0x04, QOR_FIELD_READ_ONLY),
    QOR_NUM(QorWebServerCfg, IdleTimeout, 0x08),
    QOR_NUM(QorWebServerCfg, HttpPortNumber, 0x10),
    QOR_NUM(QorWebServerCfg, HttpsPortNumber, 0x20),
};

inline constexpr QorFieldDesc kQorCrCfgFields[] = {
    QOR_NUM(QorCrCfg, Enabled, 0x001),
    QOR_NUM(QorCrCfg, MaxSessions, 0x002),
    QOR_NUM_AS(QorCrCfg, ActiveSessions, "ActiveSessions", 0x004, QOR_FIELD_READ_ONLY),
    QOR_NUM(QorCrCfg, KeyboardMousePort, 0x008),
    QOR_NUM(QorCrCfg, EncryptionEnabled, 0x010),
    QOR_NUM(QorCrCfg, AsrEnabled, 0x020),
    QOR_NUM(QorCrCfg, VideoPort, 0x040),
    QOR_NUM(QorCrCfg, LocalVideoEnabled, 0x080),
    QOR_NUM(QorCrCfg, JavaConsole, 0x100),
    QOR_NUM(QorCrCfg, AccessPrivilege, 0x200),
};

// ---- virtual-media, syslog and controller groups ----

inline constexpr QorFieldDesc kQorVMediaSharingGroupFields[] = {
    QOR_NUM(QorVMediaSharingGroup, ShareEnabled, 0x0001),
    QOR_NUM(QorVMediaSharingGroup, Field1, 0x0002),
    QOR_TEXT(QorVMediaSharingGroup, UserName, 0x0004, 0, 0),
    QOR_TEXT(QorVMediaSharingGroup, Password, 0x0008, 0, QOR_FIELD_SECRET),
    QOR_TEXT(QorVMediaSharingGroup, ShareName, 0x0010, 512, 0),
};

inline constexpr QorFieldDesc kQorRemoteSysLogGroupFields[] = {
    QOR_NUM(QorRemoteSysLogGroup, Enabled, 0x0001),
    QOR_NUM(QorRemoteSysLogGroup, PortNumber, 0x0002),
    QOR_TEXT(QorRemoteSysLogGroup, Server1, 0x0004, 512, 0),
    QOR_TEXT(QorRemoteSysLogGroup, Server2, 0x0008, 512, 0),
    QOR_TEXT(QorRemoteSysLogGroup, Server3, 0x0010, 512, 0),
};

// The twelfth field answers to bit 0x1000: bit 0x0800 selects nothing.
inline constexpr QorFieldDesc kQorVmCfgFields[] = {
    QOR_NUM(QorVmCfg, AttachMode, 0x0001),
    QOR_NUM(QorVmCfg, MaxSessions, 0x0002),
    QOR_NUM(QorVmCfg, ActiveSessions, 0x0004),
    QOR_NUM(QorVmCfg, PortNumber, 0x0008),
    QOR_NUM(QorVmCfg, Field5, 0x0010),
    QOR_NUM(QorVmCfg, SslPortNumber, 0x0020),
    QOR_NUM(QorVmCfg, ImageType, 0x0040),
    QOR_TEXT(QorVmCfg, ImagePath, 0x0080, 0, 0),
    QOR_TEXT(QorVmCfg, ImageFileName, 0x0100, 0, 0),
    QOR_NUM(QorVmCfg, BootOnce, 0x0200),
    QOR_NUM(QorVmCfg, FloppyEmulation, 0x0400),
    QOR_FILLER("bit 0x0800 selects nothing", 0x0800, 0, 0),
    QOR_NUM(QorVmCfg, Field12, 0x1000),
};

inline constexpr QorFieldDesc kQorInfoFields[] = {
    QOR_TEXT(QorInfo, Name, 0, 0, QOR_FIELD_READ_ONLY),
    QOR_TEXT(QorInfo, Description, 0, 0, QOR_FIELD_READ_ONLY),
    QOR_TEXT(QorInfo, Type, 0, 0, QOR_FIELD_READ_ONLY),
    QOR_TEXT(QorInfo, ProductInfo, 0, 0, QOR_FIELD_READ_ONLY),
    QOR_TEXT(QorInfo, HardwareVersion, 0, 0, QOR_FIELD_READ_ONLY),
};

inline constexpr QorFieldDesc kQorPostResultFields[] = {
    QOR_NUM(QorPostResult, data, 0),
};

inline constexpr QorFieldDesc kQorFwUpdateFields[] = {
    QOR_TEXT(QorFwUpdate, FwVersion, 0x0001, 17, 0),
    QOR_TEXT(QorFwUpdate, FwBuildVersion, 0x0002, 32, 0),
    QOR_NUM(QorFwUpdate, TftpEnabled, 0x0004),
    QOR_NUM(QorFwUpdate, Field3, 0x0008),
    QOR_TEXT(QorFwUpdate, TftpPath, 0x0010, 0, 0),
    QOR_TEXT(QorFwUpdate, LastUpdate, 0x0020, 32, 0),
    QOR_TEXT(QorFwUpdate, TftpServer, 0x0040, 40, 0),
};

inline constexpr QorFieldDesc kQorSerialShellFields[] = {
    QOR_NUM(QorSerialShell, ConsoleEnabled, 0x0001),
    QOR_NUM(QorSerialShell, ShellType, 0x0002),
    QOR_NUM(QorSerialShell, RedirectionEnabled, 0x0004),
    QOR_NUM(QorSerialShell, IdleTimeout, 0x0008),
    QOR_NUM(QorSerialShell, BaudRate, 0x0010),
    QOR_NUM(QorSerialShell, AuthDisabled, 0x0020),
    QOR_TEXT(QorSerialShell, EscapeKey, 0x0040, 32, 0),
    QOR_NUM(QorSerialShell, HistorySize, 0x0080),
    QOR_TEXT(QorSerialShell, LoginCommand, 0x0100, 129, 0),
};

inline constexpr QorFieldDesc kQorMiscFields[] = {
    QOR_NUM(QorMisc, CmdServiceEnabled, 0x0001),
    QOR_NUM(QorMisc, Field1, 0x0002),
    QOR_NUM(QorMisc, MaxCmdSessions, 0x0004),
    QOR_NUM(QorMisc, CmdIdleTimeout, 0x0008),
    QOR_TEXT(QorMisc, SmtpServer, 0x0010, 0, 0),
    QOR_TEXT(QorMisc, Field5, 0x0020, 0, 0),
    QOR_NUM(QorMisc, VaultDriveEnabled, 0x0040),
};

inline constexpr QorFieldDesc kQorTimeZoneGroupFields[] = {
    QOR_NUM(QorTimeZoneGroup, Offset, 0x0001),
    QOR_NUM(QorTimeZoneGroup, DstOffset, 0x0002),
};

inline constexpr QorFieldDesc kQorOobSecurityFields[] = {
    QOR_NUM(QorOobSecurity, RangeEnabled, 0x0001),    QOR_NUM(QorOobSecurity, RangeAddress, 0x0002),
    QOR_NUM(QorOobSecurity, RangeMask, 0x0004),       QOR_NUM(QorOobSecurity, BlockingEnabled, 0x0008),
    QOR_NUM(QorOobSecurity, FailureCount, 0x0010),    QOR_NUM(QorOobSecurity, FailureWindow, 0x0020),
    QOR_NUM(QorOobSecurity, PenaltyTime, 0x0040),
};

// ---- configuration-disable flags ----

inline constexpr QorFieldDesc kQorConfigDisableGroupFields[] = {
    QOR_NUM(QorConfigDisableGroup, PostConfigDisabled, 0x0001),
    QOR_NUM(QorConfigDisableGroup, LocalConfigDisabled, 0x0002),
};

inline constexpr QorFieldDesc kQorLocalConsredDisableFields[] = {
    QOR_NUM(QorLocalConsredDisable, LocalConsredDisabled, 0x0001),
    QOR_NUM(QorLocalConsredDisable, Field1, 0x0002),
};

// ---- SSH keys ----

inline constexpr QorFieldDesc kPkSshKeySetFields[] = {
    QOR_NUM(PkSshKeySet, Selector, 0x0001),
    QOR_TEXT(PkSshKeySet, Key1, 0x0002, 1025, QOR_FIELD_SECRET),
    QOR_TEXT(PkSshKeySet, Key2, 0x0004, 1025, QOR_FIELD_SECRET),
    QOR_TEXT(PkSshKeySet, Key3, 0x0008, 1025, QOR_FIELD_SECRET),
    QOR_TEXT(PkSshKeySet, Key4, 0x0010, 1025, QOR_FIELD_SECRET),
};

// ---- the group rows ----

#define QOR_GROUP_NAMED(R, getName, setName, token, first, last, enc, member, getSlot, setSlot, quirks)        \
  QorGroupDesc {                                                                                                 \
    getName, setName, token, first, last, sizeof(R), QorGroupEncoding::enc, 0xFFFF, k##R##Fields,                \
        offsetof(QorGroupCache, member), sizeof(QorGroupCacheEntry<R>), getSlot, setSlot, nullptr, nullptr, quirks \
  }
#define QOR_GROUP(R, token, first, last, enc, maskSent, member, getSlot, setSlot, getBanner, setBanner, trace) \
  QorGroupDesc {                                                                                                 \
    "get" #R, "set" #R, token, first, last, sizeof(R), QorGroupEncoding::enc, maskSent, k##R##Fields,            \
        offsetof(QorGroupCache, member),                                                                          \
        sizeof(QorGroupCacheEntry<R>), getSlot, setSlot, getBanner, setBanner, trace                             \
  }

inline constexpr QorGroupDesc kQorIpv6Group =
    QOR_GROUP(QorIpv6Group, 0x01, 0, 0, Fixed, 0x00FF, ipv6, 100, 99, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorIPv6ExtGroup =
    QOR_GROUP(QorIPv6ExtGroup, 0x20, 0, 0, Packed, 0xFFFF, ipv6Ext, 101, 102, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorIPSecGroup =
    QOR_GROUP(QorIPSecGroup, 0x21, 1, 16, Packed, 0xFFFF, ipsec, 104, 103, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorIkeGroup =
    QOR_GROUP(QorIkeGroup, 0x22, 1, 4, Packed, 0xFFFF, ike, 106, 105, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorIPv6URLGroup =
    QOR_GROUP(QorIPv6URLGroup, 0x23, 0, 0, Packed, 0xFFFF, ipv6Url, 107, 108, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorNicLinkSetGroup =
    QOR_GROUP(QorNicLinkSetGroup, 0x02, 0, 0, Fixed, 0xFFFF, nicLinkSet, 110, 109, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorNicTeamingGroup =
    QOR_GROUP(QorNicTeamingGroup, 0x18, 0, 0, Packed, 0xFFFF, nicTeaming, 112, 111, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorLanTuneGroup =
    QOR_GROUP(QorLanTuneGroup, 0x03, 0, 0, Fixed, 0xFFFF, lanTune, 114, 113, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorAdCfg =
    QOR_GROUP(QorAdCfg, 0x07, 0, 0, Packed, 0xFFFF, ad, 122, 121, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorAdSrvLookUp =
    QOR_GROUP(QorAdSrvLookUp, 0x2D, 0, 0, Packed, 0xFFFF, adSrvLookUp, 292, 291,
              "\n****************getQorAdSrvLookUp:*********************\n\n",
              "\n****************setQorAdSrvLookUp********************\n\n", 0);
inline constexpr QorGroupDesc kQorLDAPCfg =
    QOR_GROUP(QorLDAPCfg, 0x29, 0, 0, Packed, 0xFFFF, ldap, 124, 123, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorUdCfg =
    QOR_GROUP(QorUdCfg, 0x24, 1, 40, Packed, 0xFFFF, userDomain, 126, 125, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorSmartCardCfg =
    QOR_GROUP(QorSmartCardCfg, 0x25, 0, 0, Packed, 0xFFFF, smartCard, 128, 127, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorSsadCfg =
    QOR_GROUP(QorSsadCfg, 0x1B, 1, 5, Packed, 0xFFFF, ssad, 130, 129, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorLDAPRoleGroupCfg =
    QOR_GROUP(QorLDAPRoleGroupCfg, 0x2A, 1, 5, Packed, 0xFFFF, ldapRoleGroup, 132, 131, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorSnmpGroup =
    QOR_GROUP(QorSnmpGroup, 0x05, 0, 0, Packed, 0xFFFF, snmp, 118, 117, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorDnsDdnsGroup =
    QOR_GROUP(QorDnsDdnsGroup, 0x06, 0, 0, Packed, 0xFFFF, dns, 120, 119, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorEmailAlertCfg =
    QOR_GROUP(QorEmailAlertCfg, 0x08, 1, 4, Packed, 0xFFFF, emailAlert, 134, 133, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorSslCfg =
    QOR_GROUP(QorSslCfg, 0x09, 0, 0, Packed, 0xFFFF, ssl, 136, 135, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorSshCfg =
    QOR_GROUP(QorSshCfg, 0x0A, 0, 0, Fixed, 0xFFFF, ssh, 138, 137, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorTelnetCfg =
    QOR_GROUP(QorTelnetCfg, 0x0B, 0, 0, Fixed, 0xFFFF, telnet, 140, 139, nullptr, nullptr,
              QOR_GROUP_TRACE_TELNET_PORT);
inline constexpr QorGroupDesc kQorWebServerCfg =
    QOR_GROUP(QorWebServerCfg, 0x0C, 0, 0, Fixed, 0xFFFF, webServer, 142, 141, nullptr, nullptr,
              QOR_GROUP_TRACE_WEB_PORTS);
inline constexpr QorGroupDesc kQorCrCfg =
    QOR_GROUP(QorCrCfg, 0x0D, 0, 0, Fixed, 0xFFFF, consoleRedirection, 144, 143, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorVMediaSharingGroup =
    QOR_GROUP(QorVMediaSharingGroup, 0x27, 0, 0, Packed, 0xFFFF, vmediaSharing, 280, 281, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorRemoteSysLogGroup =
    QOR_GROUP(QorRemoteSysLogGroup, 0x28, 0, 0, Packed, 0xFFFF, remoteSysLog, 282, 283, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorVmCfg =
    QOR_GROUP(QorVmCfg, 0x0E, 0, 0, Packed, 0xFFFF, vm, 150, 149, nullptr, nullptr, QOR_GROUP_SET_FAILS_AS_11);
inline constexpr QorGroupDesc kQorInfo =
    QOR_GROUP_NAMED(QorInfo, "getQorInfo", nullptr, 0x0F, 0, 0, Packed, info, 153, 0, QOR_GROUP_IGNORE_NOT_READY);
inline constexpr QorGroupDesc kQorPostResult = {
    "getQorPostResult", nullptr, 0xF0, 0, 0, sizeof(QorPostResult), QorGroupEncoding::Fixed, 0xFFFF,
    kQorPostResultFields, 0, 0, 154, 0, nullptr, nullptr, QOR_GROUP_NO_CACHE};
inline constexpr QorGroupDesc kQorFwUpdate =
    QOR_GROUP(QorFwUpdate, 0x10, 0, 0, Packed, 0xFFFF, fwUpdate, 156, 155, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorSerialShell =
    QOR_GROUP(QorSerialShell, 0x11, 0, 0, Packed, 0xFFFF, serialShell, 160, 159, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorMisc =
    QOR_GROUP(QorMisc, 0x12, 0, 0, Packed, 0xFFFF, misc, 162, 161, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorTimeZoneGroup =
    QOR_GROUP(QorTimeZoneGroup, 0x19, 0, 0, Fixed, 0xFFFF, timeZone, 164, 163, nullptr, nullptr, 0);
inline constexpr QorGroupDesc kQorOobSecurity =
    QOR_GROUP(QorOobSecurity, 0x13, 0, 0, Fixed, 0xFFFF, oobSecurity, 166, 165, nullptr, nullptr, 0);
// The configuration-disable pairs: both 0x1D rows read and clear one entry; the second 0x0D pair
// shares the console-redirection group's record, entry and mask.
inline constexpr QorGroupDesc kQorPostConfigDisable =
    QOR_GROUP_NAMED(QorConfigDisableGroup, "QorGetQorPostConfigDisable", "QorSetQorPostConfigDisable", 0x1D, 0, 0,
                    Fixed, configDisable, 287, 286, QOR_GROUP_SET_FIRST_FLAG);
inline constexpr QorGroupDesc kQorLocalConfigDisable =
    QOR_GROUP_NAMED(QorConfigDisableGroup, "QorGetQorLocalConfigDisable", "QorSetQorLocalConfigDisable", 0x1D, 0, 0,
                    Fixed, configDisable, 289, 288, QOR_GROUP_SET_SECOND_FLAG | QOR_GROUP_TRACE_DISABLE_FLAGS);
inline constexpr QorGroupDesc kQorLocalConsredDisable =
    QOR_GROUP_NAMED(QorLocalConsredDisable, "QorGetQorLocalConsredDisable", "QorSetQorLocalConsredDisable", 0x1E, 0,
                    0, Fixed, localConsredDisable, 148, 147, 0);
inline constexpr QorGroupDesc kQorPostConsRedDisable =
    QOR_GROUP_NAMED(QorCrCfg, "QorGetQorPostConsRedDisable", "QorSetQorPostConsRedDisable", 0x0D, 0, 0, Fixed,
                    consoleRedirection, 146, 145, 0);
// The SSH keys of users 2 to 16.
inline constexpr QorGroupDesc kPkSshKeySet =
    QOR_GROUP_NAMED(PkSshKeySet, "getQorPKSSH", "setQorPKSSH", 0x2B, 2, 16, Packed, sshKeys, 191, 190,
                    QOR_GROUP_READ_UNTIL_FIRST_SET | QOR_GROUP_HANDS_STATUS);

// Every group row of this table, for checks over all of them.
inline constexpr const QorGroupDesc* kQorGroups[] = {
    &kQorIpv6Group,   &kQorIPv6ExtGroup, &kQorIPSecGroup,   &kQorIkeGroup,      &kQorIPv6URLGroup,
    &kQorNicLinkSetGroup, &kQorNicTeamingGroup, &kQorLanTuneGroup, &kQorAdCfg,   &kQorAdSrvLookUp,
    &kQorLDAPCfg,     &kQorUdCfg,        &kQorSmartCardCfg, &kQorSsadCfg,       &kQorLDAPRoleGroupCfg,
    &kQorSnmpGroup,   &kQorDnsDdnsGroup, &kQorEmailAlertCfg, &kQorSslCfg,       &kQorSshCfg,
    &kQorTelnetCfg,   &kQorWebServerCfg, &kQorCrCfg,
    &kQorVMediaSharingGroup, &kQorRemoteSysLogGroup, &kQorVmCfg, &kQorInfo, &kQorPostResult, &kQorFwUpdate,
    &kQorSerialShell, &kQorMisc, &kQorTimeZoneGroup, &kQorOobSecurity, &kQorPostConfigDisable,
    &kQorLocalConfigDisable, &kQorLocalConsredDisable, &kQorPostConsRedDisable, &kPkSshKeySet,
};

// ---- checks of every row ----

// Bytes of a field in the data a get reads (`read`) or a set sends, at its longest.
constexpr uint32_t QorFieldMaxWire(const QorFieldDesc& f, bool read) {
  if ((f.flags & (read ? QOR_FIELD_WRITE_LAYOUT : QOR_FIELD_READ_LAYOUT)) != 0) return 0;
  if (f.kind != QorFieldKind::Text) return f.width;
  if (!read && (f.flags & QOR_FIELD_READ_ONLY) != 0) return f.width;
  const uint32_t lengthMax = f.width == 1 ? 0xFFu : 0xFFFFu;
  return f.width + (f.limit != 0 ? f.limit : (f.room < lengthMax ? f.room : lengthMax));
}

constexpr uint32_t QorGroupMaxWire(const QorGroupDesc& g, bool read) {
  uint32_t n = 0;
  for (const QorFieldDesc& f : g.fields) n += QorFieldMaxWire(f, read);
  return n;
}

// Field masks follow the wire order (bit n for the n-th selectable field of the layout both ways
// share; a field of mask 0 is never selected and takes no bit), records hold
// their fields, texts fit their rooms and the record, and the longest data fits a record.
constexpr bool QorGroupRowIsSound(const QorGroupDesc& g) {
  uint32_t position = 0;
  for (const QorFieldDesc& f : g.fields) {
    const bool common = (f.flags & (QOR_FIELD_READ_LAYOUT | QOR_FIELD_WRITE_LAYOUT)) == 0;
    if (common && f.mask != 0) {
      if (f.mask != (1u << position)) return false;
      ++position;
    } else if (f.mask != 0) {
      return false;
    }
    if (f.kind == QorFieldKind::Number && f.offset + f.width > g.recordSize) return false;
    if (f.kind == QorFieldKind::Text) {
      if (f.width != 1 && f.width != 2) return false;
      if (f.offset + f.width > g.recordSize || f.textOffset + f.room > g.recordSize) return false;
      if (f.limit > f.room) return false;
      // Without a limit the length field itself must not be able to exceed the room.
      if (f.limit == 0 && (f.width == 2 || f.room < 255)) {
        if ((f.flags & QOR_FIELD_READ_ONLY) == 0 && (f.flags & QOR_FIELD_READ_LAYOUT) == 0) return false;
      }
    }
  }
  if (g.encoding == QorGroupEncoding::Packed) {
    if (QorGroupMaxWire(g, true) > g.recordSize || QorGroupMaxWire(g, false) > g.recordSize) return false;
  }
  return g.cacheOffset + (g.lastIndex - g.firstIndex + 1u) * g.cacheStride <= sizeof(QorGroupCache);
}

constexpr bool QorGroupTableIsSound() {
  for (const QorGroupDesc* g : kQorGroups) {
    if (!QorGroupRowIsSound(*g)) return false;
  }
  return true;
}
static_assert(QorGroupTableIsSound());
// The longest blocks the controller documents.
static_assert(QorGroupMaxWire(kQorIPv6ExtGroup, false) == 176);
static_assert(QorGroupMaxWire(kQorAdCfg, false) == 2314);
static_assert(QorGroupMaxWire(kQorAdSrvLookUp, false) == 515);
static_assert(QorGroupMaxWire(kPkSshKeySet, false) == sizeof(PkSshKeySet));

// ---- items: certificates, keys, the CSR and the core dump ----

// One item of up to 65535 bytes under a token and index; a user item's index is the user number
// (from the byte after the item's room) plus `index`. A secret item's bytes never reach a trace.
struct QorItemDesc {
  const char* name;
  uint8_t token;
  uint8_t index;
  bool byUser;
  bool secret;
};

inline constexpr uint8_t QOR_TOKEN_SECURITY_ITEM = 0x16;
inline constexpr uint8_t QOR_TOKEN_USER_ITEM = 0x1C;
inline constexpr QorItemDesc kQorServerCertItem = {"getQorServerCert", 0x16, 1, false, false};
inline constexpr QorItemDesc kQorCaCertItem = {"getQorCaCert", 0x16, 2, false, false};
inline constexpr QorItemDesc kQorCsrItem = {"getQorCsr", 0x16, 3, false, false};
inline constexpr QorItemDesc kQorServerCertViewItem = {"getQorServerCertView", 0x16, 5, false, false};
inline constexpr QorItemDesc kQorCaCertViewItem = {"getQorCaCertView", 0x16, 6, false, false};
inline constexpr QorItemDesc kQorServerCertWrite = {"setQorServerCert", 0x16, 1, false, false};
inline constexpr QorItemDesc kQorCaCertWrite = {"setQorCaCert", 0x16, 2, false, false};
inline constexpr QorItemDesc kQorServerKeyWrite = {"setQorServerKey", 0x16, 7, false, true};
inline constexpr QorItemDesc kKrbKeytabWrite = {"setKrbKeytab", 0x16, 9, false, true};
inline constexpr QorItemDesc kQorUserCertViewItem = {"getQorUserCertView", 0x1C, 0, true, false};
inline constexpr QorItemDesc kQorUserCaCertViewItem = {"getQorUserCaCertView", 0x1C, 16, true, false};
inline constexpr QorItemDesc kQorUserCertWrite = {"setQorUserCert", 0x1C, 0, true, false};
inline constexpr QorItemDesc kQorUserCaCertWrite = {"setQorUserCaCert", 0x1C, 16, true, false};
inline constexpr QorItemDesc kQorCoredumpItem = {"getQorCoredump", 0x15, 2, false, false};
inline constexpr uint8_t QOR_CSR_STATUS_INDEX = 4;

// ---- controller actions ----

// One write of token 0x14 carrying the action code (header byte 1, mask 0x0001, one byte). The
// index is 0 but for the test e-mail, which names the alert 1 to 4.
struct QorActionDesc {
  const char* name;  // in the traces
  uint8_t code;
  uint16_t slot;
  bool readiness;    // asks slot 151 first
  bool alertIndex;   // the index is the caller's alert number
};

inline constexpr uint8_t QOR_TOKEN_ACTION = 0x14;
inline constexpr QorActionDesc kQorActions[] = {
    {"qorHardReset", 1, 192, true, false},
    {"qorSoftReset", 2, 193, true, false},
    {"qorGracefulReset", 3, 194, true, false},
    {"qorResetCfgToDefault", 4, 195, true, false},
    {"qorClearQorlog", 5, 196, true, false},
    {"qorClearCoredump", 6, 197, true, false},
    {"qorStartFwupdatePhase1", 7, 198, true, false},
    {"qorStartFwUpdatePhase2", 8, 199, false, false},
    {"qorTestEmailAlert", 9, 202, true, true},
    {"qorGenerateCsr", 10, 175, true, false},
    {"qorClrAsrScreen", 11, 203, true, false},
    {"qorVmDisconnect", 12, 204, true, false},
    {"qorStartTftpFwupdate", 14, 157, true, false},  // so named in its traces
    {"qorResetVmkeySize", 15, 158, false, false},
};

constexpr const QorActionDesc& QorActionOf(uint8_t code) {
  for (const QorActionDesc& a : kQorActions) {
    if (a.code == code) return a;
  }
  throw "no such action";  // a compile error where it is evaluated as a constant
}
static_assert(QorActionOf(15).slot == 158 && QorActionOf(9).alertIndex && QorActionOf(1).code == 1);

// Token 0xF1: the firmware-update status (read, 16 bytes) and the rollback (one byte written).
inline constexpr uint8_t QOR_TOKEN_FW_UPDATE_STATUS = 0xF1;
// Token 0x17: the session list (read); 0x2E: a session close (written).
inline constexpr uint8_t QOR_TOKEN_SESSIONS = 0x17;
inline constexpr uint16_t QOR_SESSION_LIST_BYTES = 10048;
inline constexpr uint32_t QOR_SESSIONS_MAX = 32;
inline constexpr uint8_t QOR_TOKEN_SESSION_CLOSE = 0x2E;
