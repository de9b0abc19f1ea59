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

// ---- virtual-media, syslog and controller groups ----

// Token 0x27: the network share behind virtual media.
struct QorVMediaSharingGroup {
  uint8_t ShareEnabled;
  uint8_t Field1;  // not interpreted
  uint8_t UserNameLen;
  uint8_t UserName[255];
  uint8_t PasswordLen;  // secret
  uint8_t Password[255];
  uint16_t ShareNameLen;
  uint8_t ShareName[512];
};

// Token 0x28: remote syslog.
struct QorRemoteSysLogGroup {
  uint8_t Enabled;
  uint16_t PortNumber;
  uint16_t Server1Len;
  uint8_t Server1[512];
  uint16_t Server2Len;
  uint8_t Server2[512];
  uint16_t Server3Len;
  uint8_t Server3[512];
};

// Token 0x0E: virtual media.
struct QorVmCfg {
  uint8_t AttachMode;  // 0, 1 or 2
  uint8_t MaxSessions;
  uint8_t ActiveSessions;
  uint16_t PortNumber;
  uint8_t Field5;  // not interpreted
  uint16_t SslPortNumber;
  uint8_t ImageType;
  uint8_t ImagePathLen;
  uint8_t ImagePath[256];
  uint8_t ImageFileNameLen;
  uint8_t ImageFileName[256];
  uint8_t BootOnce;
  uint8_t FloppyEmulation;
  uint8_t Field12;  // not interpreted; selected by mask bit 0x1000
};

// Token 0x0F: the controller's identity, read only.
struct QorInfo {
  uint8_t NameLen;
  uint8_t Name[32];
  uint8_t DescriptionLen;
  uint8_t Description[256];
  uint8_t TypeLen;
  uint8_t Type[10];
  uint8_t ProductInfoLen;
  uint8_t ProductInfo[64];
  uint8_t HardwareVersionLen;
  uint8_t HardwareVersion[10];
};

// Token 0x10: firmware version and the TFTP firmware-update settings.
struct QorFwUpdate {
  uint8_t FwVersionLen;
  uint8_t FwVersion[17];
  uint8_t FwBuildVersionLen;
  uint8_t FwBuildVersion[32];
  uint8_t TftpEnabled;
  uint32_t Field3;  // not interpreted
  uint8_t TftpPathLen;
  uint8_t TftpPath[256];
  uint8_t LastUpdateLen;
  uint8_t LastUpdate[32];
  uint8_t TftpServerLen;
  uint8_t TftpServer[40];
};

// Token 0x11: the controller's serial console shell.
struct QorSerialShell {
  uint8_t ConsoleEnabled;
  uint8_t ShellType;
  uint8_t RedirectionEnabled;
  uint32_t IdleTimeout;
  uint32_t BaudRate;
  uint8_t AuthDisabled;
  uint8_t EscapeKeyLen;
  uint8_t EscapeKey[32];
  uint32_t HistorySize;
  uint8_t LoginCommandLen;
  uint8_t LoginCommand[129];
};

// Token 0x12: the command service, the SMTP server and the QuillVault drive.
struct QorMisc {
  uint8_t CmdServiceEnabled;
  uint32_t Field1;  // not interpreted
  uint8_t MaxCmdSessions;
  uint32_t CmdIdleTimeout;
  uint8_t SmtpServerLen;
  uint8_t SmtpServer[256];
  uint8_t Field5Len;  // not interpreted
  uint8_t Field5[256];
  uint8_t VaultDriveEnabled;
};

// Token 0x19.
struct QorTimeZoneGroup {
  int32_t Offset;
  uint8_t DstOffset;
};

// Token 0x13: client address range and login-failure blocking.
struct QorOobSecurity {
  uint8_t RangeEnabled;
  uint8_t RangeAddress[4];  // first octet first
  uint8_t RangeMask[4];
  uint8_t BlockingEnabled;
  uint8_t FailureCount;
  uint32_t FailureWindow;
  uint32_t PenaltyTime;
};

// Token 0xF0: the power-on self test result, passed through.
struct QorPostResult {
  uint8_t data[251];
};

// ---- configuration-disable flags ----

// Token 0x1D.
struct QorConfigDisableGroup {
  uint8_t PostConfigDisabled;   // the POST-time ("TQB") disable
  uint8_t LocalConfigDisabled;
};

// Token 0x1E.
struct QorLocalConsredDisable {
  uint8_t LocalConsredDisabled;
  uint8_t Field1;  // not interpreted
};

// ---- SSH keys ----

// Token 0x2B, index = user 2 to 16: the selector byte (a delete names the key 1 to 4; a read gives the
// controller's first byte), then four keys, each a u16 length and a room of 1025.
struct PkSshKeySet {
  uint8_t Selector;
  uint16_t Key1Len;
  uint8_t Key1[1025];
  uint16_t Key2Len;
  uint8_t Key2[1025];
  uint16_t Key3Len;
  uint8_t Key3[1025];
  uint16_t Key4Len;
  uint8_t Key4[1025];
};

// ---- items, sessions and firmware-update status (not cached) ----

// A large item: the length, then its bytes and room for the NUL the getters put after them.
constexpr uint32_t QOR_BLOB_MAX = 65535;
struct QorBlobBuffer {
  uint16_t length;
  uint8_t data[QOR_BLOB_MAX + 1];
};

// An item of one of the controller's users: the user number 1 to 16 follows the item.
struct QorUserCertBuffer {
  QorBlobBuffer blob;
  uint8_t user;
};

// One active session as handed out.
struct QorSessionInfo {
  uint32_t SessionType;
  uint32_t LoginTime;  // seconds since 1970-01-01 00:00 UTC
  uint8_t Ipv4Address[4];
  uint8_t MediaFlags;  // bit 0 virtual media, bit 1 virtual console
  uint8_t UserNameLen;
  char UserName[257];  // with its NUL
  uint8_t AddressLen;  // 0: the IPv4 address stands for it
  char Address[40];    // with its NUL
  uint16_t SessionId;
};

// A session close request (token 0x2E, written only).
struct QorSessionClose {
  uint16_t SessionId;  // 0xFFFF: every session
  uint8_t UserNameLen;
  uint8_t UserName[257];
};

// Token 0xF1, read: the progress of a firmware update.
struct QorFwUpdateStatus {
  uint32_t state;  // 0x40060001 to 0x4006000B
  uint32_t bytesDone;
  uint32_t bytesTotal;
  uint32_t field3;  // not interpreted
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
static_assert(sizeof(QorVMediaSharingGroup) == 1028 && offsetof(QorVMediaSharingGroup, PasswordLen) == 258);
static_assert(offsetof(QorVMediaSharingGroup, Password) == 259 && offsetof(QorVMediaSharingGroup, ShareNameLen) == 514);
static_assert(offsetof(QorVMediaSharingGroup, ShareName) == 516);
static_assert(sizeof(QorRemoteSysLogGroup) == 1545 && offsetof(QorRemoteSysLogGroup, Server1Len) == 3);
static_assert(offsetof(QorRemoteSysLogGroup, Server2Len) == 517 && offsetof(QorRemoteSysLogGroup, Server3Len) == 1031);
static_assert(offsetof(QorRemoteSysLogGroup, Server3) == 1033);
static_assert(sizeof(QorVmCfg) == 526 && offsetof(QorVmCfg, PortNumber) == 3 && offsetof(QorVmCfg, Field5) == 5);
static_assert(offsetof(QorVmCfg, SslPortNumber) == 6 && offsetof(QorVmCfg, ImagePathLen) == 9);
static_assert(offsetof(QorVmCfg, ImageFileNameLen) == 266 && offsetof(QorVmCfg, BootOnce) == 523);
static_assert(offsetof(QorVmCfg, Field12) == 525);
static_assert(sizeof(QorInfo) == 377 && offsetof(QorInfo, DescriptionLen) == 33 && offsetof(QorInfo, TypeLen) == 290);
static_assert(offsetof(QorInfo, ProductInfoLen) == 301 && offsetof(QorInfo, HardwareVersionLen) == 366);
static_assert(sizeof(QorFwUpdate) == 387 && offsetof(QorFwUpdate, FwBuildVersionLen) == 18);
static_assert(offsetof(QorFwUpdate, TftpEnabled) == 51 && offsetof(QorFwUpdate, Field3) == 52);
static_assert(offsetof(QorFwUpdate, TftpPathLen) == 56 && offsetof(QorFwUpdate, LastUpdateLen) == 313);
static_assert(offsetof(QorFwUpdate, TftpServerLen) == 346);
static_assert(sizeof(QorSerialShell) == 179 && offsetof(QorSerialShell, IdleTimeout) == 3);
static_assert(offsetof(QorSerialShell, BaudRate) == 7 && offsetof(QorSerialShell, AuthDisabled) == 11);
static_assert(offsetof(QorSerialShell, EscapeKeyLen) == 12 && offsetof(QorSerialShell, HistorySize) == 45);
static_assert(offsetof(QorSerialShell, LoginCommandLen) == 49);
static_assert(sizeof(QorMisc) == 525 && offsetof(QorMisc, Field1) == 1 && offsetof(QorMisc, MaxCmdSessions) == 5);
static_assert(offsetof(QorMisc, CmdIdleTimeout) == 6 && offsetof(QorMisc, SmtpServerLen) == 10);
static_assert(offsetof(QorMisc, Field5Len) == 267 && offsetof(QorMisc, VaultDriveEnabled) == 524);
static_assert(sizeof(QorTimeZoneGroup) == 5 && offsetof(QorTimeZoneGroup, DstOffset) == 4);
static_assert(sizeof(QorOobSecurity) == 19 && offsetof(QorOobSecurity, RangeMask) == 5);
static_assert(offsetof(QorOobSecurity, FailureCount) == 10 && offsetof(QorOobSecurity, FailureWindow) == 11);
static_assert(offsetof(QorOobSecurity, PenaltyTime) == 15);
static_assert(sizeof(QorPostResult) == 251);
static_assert(sizeof(QorConfigDisableGroup) == 2 && sizeof(QorLocalConsredDisable) == 2);
static_assert(sizeof(PkSshKeySet) == 4109 && offsetof(PkSshKeySet, Key1) == 3 && offsetof(PkSshKeySet, Key2Len) == 1028);
static_assert(offsetof(PkSshKeySet, Key2) == 1030 && offsetof(PkSshKeySet, Key3Len) == 2055);
static_assert(offsetof(PkSshKeySet, Key3) == 2057 && offsetof(PkSshKeySet, Key4Len) == 3082);
static_assert(offsetof(PkSshKeySet, Key4) == 3084);
static_assert(sizeof(QorBlobBuffer) == 65538 && sizeof(QorUserCertBuffer) == 65539);
static_assert(offsetof(QorUserCertBuffer, user) == 65538);
static_assert(sizeof(QorSessionInfo) == 314 && offsetof(QorSessionInfo, Ipv4Address) == 8);
static_assert(offsetof(QorSessionInfo, MediaFlags) == 12 && offsetof(QorSessionInfo, UserName) == 14);
static_assert(offsetof(QorSessionInfo, AddressLen) == 271 && offsetof(QorSessionInfo, Address) == 272);
static_assert(offsetof(QorSessionInfo, SessionId) == 312);
static_assert(sizeof(QorSessionClose) == 260 && offsetof(QorSessionClose, UserName) == 3);
static_assert(sizeof(QorFwUpdateStatus) == 16);

// ---- the group cache ----

// One cached group (or one index of an indexed group). Zeroed with the private data, so invalid.
template <typename Record>
struct QorGroupCacheEntry {
  uint32_t valid;
  Record record;
};

// Every cached group of the table; the user privilege (token 0x04), the power-on self test result
// (0xF0) and the items, sessions, logs and actions have no entry.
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
  QorGroupCacheEntry<QorVMediaSharingGroup> vmediaSharing;
  QorGroupCacheEntry<QorRemoteSysLogGroup> remoteSysLog;
  QorGroupCacheEntry<QorVmCfg> vm;
  QorGroupCacheEntry<QorInfo> info;
  QorGroupCacheEntry<QorFwUpdate> fwUpdate;
  QorGroupCacheEntry<QorSerialShell> serialShell;
  QorGroupCacheEntry<QorMisc> misc;
  QorGroupCacheEntry<QorTimeZoneGroup> timeZone;
  QorGroupCacheEntry<QorOobSecurity> oobSecurity;
  // Read by both getters of the POST-time and local configuration disables.
  QorGroupCacheEntry<QorConfigDisableGroup> configDisable;
  QorGroupCacheEntry<QorLocalConsredDisable> localConsredDisable;
  // The SSH keys of users 2 to 16.
  QorGroupCacheEntry<PkSshKeySet> sshKeys[15];
};
