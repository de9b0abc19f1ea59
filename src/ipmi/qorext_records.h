// Configuration group records: the form in which callers hand a controller group to the group
// operations and get it back. Fields in record order, numbers little-endian at their width, each
// text a length field followed by a room of fixed size (no terminating NUL; bytes of the room past
// the length are zero in every record the layer produces). Layouts are pinned by static_asserts.
//
// Also the group cache kept in the controller interface table's private data: one entry
// {u32 valid, record} per group and per index of an indexed group.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// ---- network groups ----

// Token 0x01: carried as opaque bytes.
struct QorIpv6Group {
  uint8_t data[49];
};

// One read-only extended address of QorIPv6ExtGroup (addresses 3 to 15).
struct QorIPv6ExtAddress {
  uint8_t PrefixLength;
  uint8_t AddressLen;
  uint8_t Address[40];
};

// Token 0x20.
struct QorIPv6ExtGroup {
  uint8_t Enabled;
  uint8_t AddressLen;
  uint8_t Address[40];
  uint8_t GatewayLen;
  uint8_t Gateway[40];
  uint8_t PrefixLen;
  uint8_t AutoConfig;
  uint8_t LinkLocalAddressLen;  // read only
  uint8_t LinkLocalAddress[40];
  uint8_t ExtendedAddress2Len;  // read only
  uint8_t ExtendedAddress2[40];
  uint8_t AutoDns;
  uint8_t DnsServer1Len;
  uint8_t DnsServer1[40];
  uint8_t DnsServer2Len;
  uint8_t DnsServer2[40];
  uint8_t Reserved250;              // always 0
  uint8_t ExtAddr2PrefixLength;     // read only, from the read layout's 16-byte run (byte 1)
  uint8_t LinkLocalPrefixLength;    // read only, run byte 2
  uint8_t Reserved253[12];          // always 0
  uint8_t RunByte15;                // read only, run byte 15
  QorIPv6ExtAddress ExtAddr[13];    // read only: extended addresses 3 to 15
};

// Token 0x21, index 1-16.
struct QorIPSecGroup {
  uint8_t FilterPolicyNameLen;
  uint8_t FilterPolicyName[20];
  uint8_t RemoteAddressLen;
  uint8_t RemoteAddress[40];
  uint8_t RemotePrefix;
  uint16_t ProtocolPort;
  uint8_t ProtocolPortDirection;
  uint16_t LocalPort;
  uint8_t LocalPortDirection;
  uint16_t RemotePort;
  uint8_t RemotePortDirection;
  uint8_t TransformGroup;
  uint32_t TransformGroupSetting;
  uint8_t TunnelAddressLen;
  uint8_t TunnelAddress[40];
  uint8_t TunnelTransformGroup;
  uint32_t TunnelTransformGroupSetting;
};

// Token 0x22, index 1-4.
struct QorIkeGroup {
  uint8_t FilterPolicyNameLen;
  uint8_t FilterPolicyName[20];
  uint8_t RemoteAddressLen;
  uint8_t RemoteAddress[40];
  uint8_t RemotePrefix;
  uint16_t SAlifetime;
  uint8_t PFSmode;
  uint8_t DHgroup;
  uint8_t Authentication;
  uint8_t Encryption;
  uint8_t Hash;
};

// Token 0x23.
struct QorIPv6URLGroup {
  uint8_t URLLen;
  uint8_t URL[81];
};

// Token 0x02.
struct QorNicLinkSetGroup {
  uint8_t Duplex;
  uint8_t AutoNegotiation;
  uint8_t Speed;
  uint8_t Mode;  // operating mode 0 to 3
  uint8_t Enabled;
  uint8_t IPv4Enabled;
};

// Token 0x18.
struct QorNicTeamingGroup {
  uint8_t TeamingMode;
  uint8_t TeamingPollMode;
  uint32_t TeamingArpInterval;
  uint8_t TeamingArpTargetLen;
  uint8_t TeamingArpTarget[256];
  uint8_t TeamingLacpRate;
  uint32_t TeamingDownDelay;
  uint32_t TeamingUpDelay;
  uint32_t TeamingMiiMon;
  uint8_t TeamingPrimary;
};

// Token 0x03.
struct QorLanTuneGroup {
  uint32_t TcpRetransmitMin;
  uint32_t TcpRetransmitMax;
  uint32_t TcpMsl;
  uint32_t MTU;
  uint32_t IpTtl;
  uint32_t ReassTtl;
  uint32_t SrttBase;
  uint32_t SrttDefault;
  uint32_t IpSubnetsLocal;
};

// ---- directory-service groups ----

// Token 0x07.
struct QorAdCfg {
  uint8_t Enabled;
  uint32_t Timeout;
  uint8_t Field2Len;  // only the length travels (followed on the wire by as many zero bytes)
  uint8_t Field2[256];
  uint8_t QorDomainLen;
  uint8_t QorDomain[256];
  uint8_t QorNameLen;
  uint8_t QorName[256];
  uint8_t Type;
  uint8_t SSOEnabled;
  uint8_t Reserved778[3];
  uint8_t DomainController1Len;
  uint8_t DomainController1[256];
  uint8_t DomainController2Len;
  uint8_t DomainController2[256];
  uint8_t DomainController3Len;
  uint8_t DomainController3[256];
  uint8_t GlobalCatalog1Len;
  uint8_t GlobalCatalog1[256];
  uint8_t GlobalCatalog2Len;
  uint8_t GlobalCatalog2[256];
  uint8_t GlobalCatalog3Len;
  uint8_t GlobalCatalog3[256];
  uint8_t CertValidEnabled;
};

// Token 0x2D: the look-up domain name keeps its length apart from its text.
struct QorAdSrvLookUp {
  uint8_t ADDSrvLookUpEnabled;
  uint8_t ADDSrvLookUpUserDomain;
  uint8_t ADDSrvLookUpDomainNameLen;
  uint8_t GSrvLookUpEnabled;
  uint8_t GSrvRootDomainNameLen;
  uint8_t GSrvRootDomainName[256];
  uint8_t ADDSrvLookUpDomainName[256];
};

// Token 0x29.
struct QorLDAPCfg {
  uint8_t Enabled;
  uint16_t ServerNameLen;
  uint8_t ServerName[1025];
  uint16_t Port;
  uint8_t BaseDNLen;
  uint8_t BaseDN[256];
  uint8_t UserAttributeLen;
  uint8_t UserAttribute[256];
  uint8_t GroupAttributeLen;
  uint8_t GroupAttribute[256];
  uint8_t GroupAttrIsDN;
  uint8_t BindDNLen;
  uint8_t BindDN[256];
  uint8_t BindPasswordLen;  // secret
  uint8_t BindPassword[256];
  uint16_t SearchFilterLen;
  uint8_t SearchFilter[1025];
  uint8_t CertValidationEnabled;
};

// Token 0x24, index 1-40.
struct QorUdCfg {
  uint8_t UserDomainNameLen;
  uint8_t UserDomainName[256];
};

// Token 0x25.
struct QorSmartCardCfg {
  uint8_t SCLEnabled;
  uint8_t CRLEnabled;
};

// Token 0x1B, index 1-5: a role group of the standard AD schema.
struct QorSsadCfg {
  uint8_t RoleGroupNameLen;
  uint8_t RoleGroupName[256];
  uint8_t RoleGroupDomainLen;
  uint8_t RoleGroupDomain[256];
  uint32_t RoleGroupPrivilge;  // so spelled
};

// Token 0x2A, index 1-5.
struct QorLDAPRoleGroupCfg {
  uint16_t LDAPRoleGroupDNLen;
  uint8_t LDAPRoleGroupDN[1025];
  uint32_t LDAPRoleGroupPrivilege;
};

// ---- service groups ----

// Token 0x05.
struct QorSnmpGroup {
  uint8_t Enabled;
  uint8_t CommunityNameLen;  // secret: the community for reading
  uint8_t CommunityName[32];
  uint8_t WriteCommunityNameLen;  // secret: the community for writing
  uint8_t WriteCommunityName[32];
};

// Token 0x06.
struct QorDnsDdnsGroup {
  uint8_t DhcpEnabled;  // DNS servers from DHCP
  uint8_t Server1[4];   // IPv4 address, first octet first
  uint8_t Server2[4];
  uint8_t Enabled;
  uint8_t QorNameLen;  // the controller's DNS name
  uint8_t QorName[64];
  uint8_t DomainNameDhcp;  // domain name from DHCP
  uint8_t DomainNameLen;
  uint8_t DomainName[256];
};

// Token 0x08, index 1-4: one alert destination.
struct QorEmailAlertCfg {
  uint8_t AlertEnabled;
  uint8_t EmailAddressLen;
  uint8_t EmailAddress[64];
  uint8_t CustomMessageLen;
  uint8_t CustomMessage[32];
};

// Token 0x09: the settings of the certificate-signing request.
struct QorSslCfg {
  uint32_t KeySize;
  uint8_t CommonNameLen;
  uint8_t CommonName[256];
  uint8_t OrgNameLen;
  uint8_t OrgName[256];
  uint8_t OrgUnitLen;
  uint8_t OrgUnit[256];
  uint8_t LocalityLen;
  uint8_t Locality[256];
  uint8_t StateNameLen;
  uint8_t StateName[256];
  uint8_t CountryCodeLen;
  uint8_t CountryCode[4];
  uint8_t EmailLen;
  uint8_t Email[256];
};

// Token 0x0A.
struct QorSshCfg {
  uint8_t Enabled;
  uint8_t MaxSessions;
  uint8_t ActiveSessions;  // read only
  uint32_t IdleTimeout;
  uint16_t PortNumber;
};

// Token 0x0B: the SSH fields, then the 0x7F-backspace flag.
struct QorTelnetCfg {
  uint8_t Enabled;
  uint8_t MaxSessions;
  uint8_t ActiveSessions;  // read only
  uint32_t IdleTimeout;
  uint16_t PortNumber;
  uint8_t _7fBackspaceEnabled;  // "7fBackspaceEnabled"; a name cannot start with a digit
};

// Token 0x0C.
struct QorWebServerCfg {
  uint8_t Enabled;
  uint8_t MaxSessions;
  uint8_t ActiveSessions;  // read only
  uint32_t IdleTimeout;
  uint16_t HttpPortNumber;
  uint16_t HttpsPortNumber;
};

// Token 0x0D: console redirection (also read and written by the POST-time disable pair).
struct QorCrCfg {
  uint8_t Enabled;
  uint8_t MaxSessions;
  uint8_t ActiveSessions;  // read only
  uint16_t KeyboardMousePort;
  uint8_t EncryptionEnabled;
  uint8_t AsrEnabled;  // the crash-screen feature
  uint16_t VideoPort;
  uint8_t LocalVideoEnabled;
  uint8_t JavaConsole;  // the browser console uses Java
  uint8_t AccessPrivilege;
};

#pragma pack(pop)

// Sizes and offsets as the controller lays the records out.
static_assert(sizeof(QorIpv6Group) == 49);
static_assert(sizeof(QorIPv6ExtAddress) == 42);
static_assert(sizeof(QorIPv6ExtGroup) == 812);
static_assert(offsetof(QorIPv6ExtGroup, GatewayLen) == 42 && offsetof(QorIPv6ExtGroup, PrefixLen) == 83);
static_assert(offsetof(QorIPv6ExtGroup, AutoConfig) == 84 && offsetof(QorIPv6ExtGroup, LinkLocalAddressLen) == 85);
static_assert(offsetof(QorIPv6ExtGroup, ExtendedAddress2Len) == 126 && offsetof(QorIPv6ExtGroup, AutoDns) == 167);
static_assert(offsetof(QorIPv6ExtGroup, DnsServer1Len) == 168 && offsetof(QorIPv6ExtGroup, DnsServer2Len) == 209);
static_assert(offsetof(QorIPv6ExtGroup, ExtAddr2PrefixLength) == 251);
static_assert(offsetof(QorIPv6ExtGroup, LinkLocalPrefixLength) == 252 && offsetof(QorIPv6ExtGroup, RunByte15) == 265);
static_assert(offsetof(QorIPv6ExtGroup, ExtAddr) == 266);
static_assert(sizeof(QorIPSecGroup) == 123);
static_assert(offsetof(QorIPSecGroup, RemoteAddressLen) == 21 && offsetof(QorIPSecGroup, RemotePrefix) == 62);
static_assert(offsetof(QorIPSecGroup, ProtocolPort) == 63 && offsetof(QorIPSecGroup, ProtocolPortDirection) == 65);
static_assert(offsetof(QorIPSecGroup, LocalPort) == 66 && offsetof(QorIPSecGroup, LocalPortDirection) == 68);
static_assert(offsetof(QorIPSecGroup, RemotePort) == 69 && offsetof(QorIPSecGroup, RemotePortDirection) == 71);
static_assert(offsetof(QorIPSecGroup, TransformGroup) == 72 && offsetof(QorIPSecGroup, TransformGroupSetting) == 73);
static_assert(offsetof(QorIPSecGroup, TunnelAddressLen) == 77 && offsetof(QorIPSecGroup, TunnelTransformGroup) == 118);
static_assert(offsetof(QorIPSecGroup, TunnelTransformGroupSetting) == 119);
static_assert(sizeof(QorIkeGroup) == 70);
static_assert(offsetof(QorIkeGroup, RemotePrefix) == 62 && offsetof(QorIkeGroup, SAlifetime) == 63);
static_assert(offsetof(QorIkeGroup, PFSmode) == 65 && offsetof(QorIkeGroup, Hash) == 69);
static_assert(sizeof(QorIPv6URLGroup) == 82);
static_assert(sizeof(QorNicLinkSetGroup) == 6 && offsetof(QorNicLinkSetGroup, IPv4Enabled) == 5);
static_assert(sizeof(QorNicTeamingGroup) == 277);
static_assert(offsetof(QorNicTeamingGroup, TeamingArpInterval) == 2);
static_assert(offsetof(QorNicTeamingGroup, TeamingArpTargetLen) == 6);
static_assert(offsetof(QorNicTeamingGroup, TeamingLacpRate) == 263);
static_assert(offsetof(QorNicTeamingGroup, TeamingDownDelay) == 264 && offsetof(QorNicTeamingGroup, TeamingUpDelay) == 268);
static_assert(offsetof(QorNicTeamingGroup, TeamingMiiMon) == 272 && offsetof(QorNicTeamingGroup, TeamingPrimary) == 276);
static_assert(sizeof(QorLanTuneGroup) == 36 && offsetof(QorLanTuneGroup, IpSubnetsLocal) == 32);
static_assert(sizeof(QorAdCfg) == 2324);
static_assert(offsetof(QorAdCfg, Timeout) == 1 && offsetof(QorAdCfg, Field2Len) == 5);
static_assert(offsetof(QorAdCfg, QorDomainLen) == 262 && offsetof(QorAdCfg, QorNameLen) == 519);
static_assert(offsetof(QorAdCfg, Type) == 776 && offsetof(QorAdCfg, SSOEnabled) == 777);
static_assert(offsetof(QorAdCfg, DomainController1Len) == 781 && offsetof(QorAdCfg, DomainController2Len) == 1038);
static_assert(offsetof(QorAdCfg, DomainController3Len) == 1295 && offsetof(QorAdCfg, GlobalCatalog1Len) == 1552);
static_assert(offsetof(QorAdCfg, GlobalCatalog2Len) == 1809 && offsetof(QorAdCfg, GlobalCatalog3Len) == 2066);
static_assert(offsetof(QorAdCfg, CertValidEnabled) == 2323);
static_assert(sizeof(QorAdSrvLookUp) == 517);
static_assert(offsetof(QorAdSrvLookUp, ADDSrvLookUpDomainNameLen) == 2);
static_assert(offsetof(QorAdSrvLookUp, GSrvLookUpEnabled) == 3 && offsetof(QorAdSrvLookUp, GSrvRootDomainNameLen) == 4);
static_assert(offsetof(QorAdSrvLookUp, ADDSrvLookUpDomainName) == 261);
static_assert(sizeof(QorLDAPCfg) == 3344);
static_assert(offsetof(QorLDAPCfg, ServerNameLen) == 1 && offsetof(QorLDAPCfg, Port) == 1028);
static_assert(offsetof(QorLDAPCfg, BaseDNLen) == 1030 && offsetof(QorLDAPCfg, UserAttributeLen) == 1287);
static_assert(offsetof(QorLDAPCfg, GroupAttributeLen) == 1544 && offsetof(QorLDAPCfg, GroupAttrIsDN) == 1801);
static_assert(offsetof(QorLDAPCfg, BindDNLen) == 1802 && offsetof(QorLDAPCfg, BindPasswordLen) == 2059);
static_assert(offsetof(QorLDAPCfg, SearchFilterLen) == 2316 && offsetof(QorLDAPCfg, CertValidationEnabled) == 3343);
static_assert(sizeof(QorUdCfg) == 257);
static_assert(sizeof(QorSmartCardCfg) == 2);
static_assert(sizeof(QorSsadCfg) == 518);
static_assert(offsetof(QorSsadCfg, RoleGroupDomainLen) == 257 && offsetof(QorSsadCfg, RoleGroupPrivilge) == 514);
static_assert(sizeof(QorLDAPRoleGroupCfg) == 1031 && offsetof(QorLDAPRoleGroupCfg, LDAPRoleGroupPrivilege) == 1027);
static_assert(sizeof(QorSnmpGroup) == 67 && offsetof(QorSnmpGroup, WriteCommunityNameLen) == 34);
static_assert(sizeof(QorDnsDdnsGroup) == 333);
static_assert(offsetof(QorDnsDdnsGroup, Server2) == 5 && offsetof(QorDnsDdnsGroup, Enabled) == 9);
static_assert(offsetof(QorDnsDdnsGroup, QorNameLen) == 10 && offsetof(QorDnsDdnsGroup, DomainNameDhcp) == 75);
static_assert(offsetof(QorDnsDdnsGroup, DomainNameLen) == 76);
static_assert(sizeof(QorEmailAlertCfg) == 99 && offsetof(QorEmailAlertCfg, CustomMessageLen) == 66);
static_assert(sizeof(QorSslCfg) == 1551);
static_assert(offsetof(QorSslCfg, CommonNameLen) == 4 && offsetof(QorSslCfg, OrgNameLen) == 261);
static_assert(offsetof(QorSslCfg, OrgUnitLen) == 518 && offsetof(QorSslCfg, LocalityLen) == 775);
static_assert(offsetof(QorSslCfg, StateNameLen) == 1032 && offsetof(QorSslCfg, CountryCodeLen) == 1289);
static_assert(offsetof(QorSslCfg, EmailLen) == 1294);
static_assert(sizeof(QorSshCfg) == 9 && offsetof(QorSshCfg, IdleTimeout) == 3 && offsetof(QorSshCfg, PortNumber) == 7);
static_assert(sizeof(QorTelnetCfg) == 10 && offsetof(QorTelnetCfg, PortNumber) == 7);
static_assert(offsetof(QorTelnetCfg, _7fBackspaceEnabled) == 9);
static_assert(sizeof(QorWebServerCfg) == 11 && offsetof(QorWebServerCfg, HttpPortNumber) == 7);
static_assert(offsetof(QorWebServerCfg, HttpsPortNumber) == 9);
static_assert(sizeof(QorCrCfg) == 12 && offsetof(QorCrCfg, KeyboardMousePort) == 3);
static_assert(offsetof(QorCrCfg, EncryptionEnabled) == 5 && offsetof(QorCrCfg, VideoPort) == 7);
static_assert(offsetof(QorCrCfg, AccessPrivilege) == 11);

// ---- the group cache ----

// One cached group (or one index of an indexed group). Zeroed with the private data, so invalid.
template <typename Record>
struct QorGroupCacheEntry {
  uint32_t valid;
  Record record;
};

// Every cached group of the table; the user privilege (token 0x04) has no entry.
struct QorGroupCache {
  QorGroupCacheEntry<QorIpv6Group> ipv6;
  QorGroupCacheEntry<QorIPv6ExtGroup> ipv6Ext;
  QorGroupCacheEntry<QorIPSecGroup> ipsec[16];
  QorGroupCacheEntry<QorIkeGroup> ike[4];
  QorGroupCacheEntry<QorIPv6URLGroup> ipv6Url;
  QorGroupCacheEntry<QorNicLinkSetGroup> nicLinkSet;
  QorGroupCacheEntry<QorNicTeamingGroup> nicTeaming;
  QorGroupCacheEntry<QorLanTuneGroup> lanTune;
  QorGroupCacheEntry<QorAdCfg> ad;
  QorGroupCacheEntry<QorAdSrvLookUp> adSrvLookUp;
  QorGroupCacheEntry<QorLDAPCfg> ldap;
  QorGroupCacheEntry<QorUdCfg> userDomain[40];
  QorGroupCacheEntry<QorSmartCardCfg> smartCard;
  QorGroupCacheEntry<QorSsadCfg> ssad[5];
  QorGroupCacheEntry<QorLDAPRoleGroupCfg> ldapRoleGroup[5];
  QorGroupCacheEntry<QorSnmpGroup> snmp;
  QorGroupCacheEntry<QorDnsDdnsGroup> dns;
  QorGroupCacheEntry<QorEmailAlertCfg> emailAlert[4];
  QorGroupCacheEntry<QorSslCfg> ssl;
  QorGroupCacheEntry<QorSshCfg> ssh;
  QorGroupCacheEntry<QorTelnetCfg> telnet;
  QorGroupCacheEntry<QorWebServerCfg> webServer;
  // Shared by the console-redirection group operations and the POST-time disable pair.
  QorGroupCacheEntry<QorCrCfg> consoleRedirection;
};
