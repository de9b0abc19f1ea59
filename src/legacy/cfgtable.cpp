/*
 * Maps configuration group and object names to the class and property that hold the value, with a
 * mask on each row that the controller-type rules test. One table describes the groups (index
 * property, empty value, slot count) and a second lists their objects; lookups walk either one
 * until a row whose group is null. The two are joined by name alone, so their order may differ,
 * but a compile-time check stops the build when a group appears in only one of them. Smaller
 * tables add special cases for some groups, probes for two groups, and the address properties that
 * go with a prefix length; that check does not cover them.
 */
#include "cfgtable.h"

#include <cstring>
#include <string_view>

namespace {

// Class names of the mapping table, so a misspelt class does not compile.
namespace cfgclass {
// Backs the single group cfgActiveDirectory. The role groups of cfgStandardSchema are kept apart,
// in SSAD.
inline constexpr char ActiveDirectory[] = "OEM_ZELKOR_ActiveDirectory";
// Its slots are selected by AlertID, so slot 2 of cfgEmailAlert is addressed as
// "OEM_ZELKOR_Alert.AlertID=2".
inline constexpr char Alert[] = "OEM_ZELKOR_Alert";
// Also carries PetCommunityName, so that value is found here and not in the PET class.
inline constexpr char IPMILan[] = "OEM_ZELKOR_IPMILan";
// Slots are selected by FilterIndex, and the group table sets 22 as the highest.
inline constexpr char PEF[] = "OEM_ZELKOR_PEF";
// Uses plain property names such as Enabled, where the IPv6 class below puts IPv6 in front of its
// own, so the property names of the two cannot be exchanged.
inline constexpr char PET[] = "OEM_ZELKOR_PET";
// Selected by IPv6EventIndex. A path built with EventIndex would use a property that none of its
// rows lists.
inline constexpr char PETIpv6[] = "OEM_ZELKOR_PETIpv6";
// BaudRate is a property here, in SOL and in Serial. Only the class name tells the three settings
// apart.
inline constexpr char IPMISerial[] = "OEM_ZELKOR_IPMISerial";
// The object cfgIpmiSolMinPrivilege maps to ChannelPrivLimit here, the property name that
// IPMISerial also uses for its own limit.
inline constexpr char SOL[] = "OEM_ZELKOR_SOL";
// The first address is the property Address, the others are ExtendedAddress2 to ExtendedAddress15.
// The IPv6 DNS servers are also here and not in the DNS class.
inline constexpr char IPv6LanNetworking[] = "OEM_ZELKOR_IPv6LanNetworking";
inline constexpr char IPv6URL[] = "OEM_ZELKOR_IPv6URL";
// Has two slots, the first addressed as "OEM_ZELKOR_KMS_Profile.KmsProfileIndex=1".
inline constexpr char KMS_Profile[] = "OEM_ZELKOR_KMS_Profile";
// Serves two groups, cfgLanNetworking and cfgNetTuning, so a change to the class name reaches
// both.
inline constexpr char NIC[] = "OEM_ZELKOR_NIC";
// Its rows follow the NIC rows of cfgLanNetworking, so a lookup by group name alone does not
// return this class; it takes the group and the object together.
inline constexpr char DNS[] = "OEM_ZELKOR_DNS";
// Holds the single-valued directory settings. The role groups need slots and therefore have the
// next class to themselves.
inline constexpr char LDAP[] = "OEM_ZELKOR_LDAP";
// Up to 5 slots, selected by LDAPRoleGroupId.
inline constexpr char LDAP_ROLE[] = "OEM_ZELKOR_LDAP_ROLE";
inline constexpr char SELLogging[] = "OEM_ZELKOR_SELLogging";
// CommunityName here and PetCommunityName in IPMILan are two separate settings.
inline constexpr char SNMP[] = "OEM_ZELKOR_SNMP";
// Holds the signing request fields once, without slots. CSRData has the same fields in numbered
// slots.
inline constexpr char CSR[] = "OEM_ZELKOR_CSR";
// Its property names repeat the prefix of the object names but are not always equal to them: the
// object cfgQorSecCsrEmailAddr maps to the property cfgQorSecCsrEmail.
inline constexpr char CSRData[] = "OEM_ZELKOR_CSRData";
// Enabled is listed under cfgQorTuning and IdleTimeout under cfgSessionManagement.
inline constexpr char Qorctl[] = "OEM_ZELKOR_Qorctl";
// The enable flag and both ports are in cfgQorTuning. The idle timeout is in cfgSessionManagement,
// where this is the first class.
inline constexpr char Webserver[] = "OEM_ZELKOR_Webserver";
// Spread over three groups: PortNumber in cfgQorTuning, Enabled in cfgSerial and IdleTimeout in
// cfgSessionManagement.
inline constexpr char Telnet[] = "OEM_ZELKOR_Telnet";
// Split over the same three groups as Telnet and with the same three property names.
inline constexpr char SSH[] = "OEM_ZELKOR_SSH";
// Serves cfgQorTuning and, for MaxSessions only, cfgSessionManagement.
inline constexpr char ConsoleRedirection[] = "OEM_ZELKOR_ConsoleRedirection";
// Supplies the address range and blocking rows of cfgQorTuning. The groups cfgQorSecurity and
// cfgQorSecurityData do not use it; they read CSR and CSRData.
inline constexpr char Security[] = "OEM_ZELKOR_Security";
// Used by three groups: time offsets and AsrEnabled in cfgQorTuning, the TFTP settings in
// cfgRemoteHosts and the descriptive values of corvaneInfo.
inline constexpr char QOR[] = "OEM_ZELKOR_QOR";
// Two rows of cfgQorTuning use it. Their property names are spelled with underscores, unlike those
// of the other classes.
inline constexpr char LocalConfig[] = "OEM_ZELKOR_LocalConfig";
// Serves cfgQorVirtual alone. BootOnceEnabled here is a different property from ServerBootOnce in
// ServerInfo.
inline constexpr char VirtualMedia[] = "OEM_ZELKOR_VirtualMedia";
// Its server properties have a space before the digit, as in "Server 1". The space is part of the
// name and must be kept.
inline constexpr char RemoteSyslog[] = "OEM_ZELKOR_RemoteSyslog";
// One property, ServerIpAddress, listed under cfgRemoteHosts and not with the e-mail alerts.
inline constexpr char SMTP[] = "OEM_ZELKOR_SMTP";
// Has a single slot but is still addressed through its index, as
// "OEM_ZELKOR_SensorRedundancy.RedundancyIndex=1".
inline constexpr char SensorRedundancy[] = "OEM_ZELKOR_SensorRedundancy";
// The first class of cfgSerial, a group that also lists the enable flags of Telnet and SSH.
inline constexpr char Serial[] = "OEM_ZELKOR_Serial";
inline constexpr char ServerInfo[] = "OEM_ZELKOR_ServerInfo";
// Readings, averages, caps and the clear objects share this one class, which has no slots. The
// individual supplies are in PowerSupply.
inline constexpr char POWER[] = "OEM_ZELKOR_POWER";
// Selected by PowerSupplyIndex, from 1 to 8.
inline constexpr char PowerSupply[] = "OEM_ZELKOR_PowerSupply";
inline constexpr char SmartCard[] = "OEM_ZELKOR_SmartCard";
// Serves cfgStandardSchema, with 5 slots selected by RoleGroupId.
inline constexpr char SSAD[] = "OEM_ZELKOR_SSAD";
// A slot search over users begins at "OEM_ZELKOR_User.UserID=2" and can go on to 16.
inline constexpr char User[] = "OEM_ZELKOR_User";
// Has the highest slot count of the group table, 40, so a slot search that finds no match reads 40
// keys.
inline constexpr char UserDomain[] = "OEM_ZELKOR_UserDomain";
// Also named in kProbes, together with its index property.
inline constexpr char MemvolPartition[] = "OEM_ZELKOR_MemvolPartition";
// Also named in kProbes, with a null in place of an index property because the class has no slots.
inline constexpr char MemvolSD[] = "OEM_ZELKOR_MemvolSD";
inline constexpr char System[] = "OEM_ZELKOR_System";
}  // namespace cfgclass

namespace cfggroup {
// The group, mapping, case and probe tables all take their names from these constants, so a group
// is spelled in one place. Lookups compare the characters and not the pointers, so a name typed by
// a user matches as well.
inline constexpr char cfgActiveDirectory[] = "cfgActiveDirectory";
// Four slots, and flagged for empty slots in the case table.
inline constexpr char cfgEmailAlert[] = "cfgEmailAlert";
inline constexpr char cfgIpmiLan[] = "cfgIpmiLan";
// Its empty value is "0", and it is the only group that carries CFG_CASE_PEF_NINE.
inline constexpr char cfgIpmiPef[] = "cfgIpmiPef";
// Flagged for empty slots, which its IPv6 counterpart below is not.
inline constexpr char cfgIpmiPet[] = "cfgIpmiPet";
// Has no row in the case table, so QorctlGetConfigIsEmptyGroup returns 0 for its slots even when
// the key equals the empty value.
inline constexpr char cfgIpmiPetIPv6[] = "cfgIpmiPetIPv6";
// Both the group and all its rows carry the mask 0x0001.
inline constexpr char cfgIpmiSerial[] = "cfgIpmiSerial";
inline constexpr char cfgIpmiSol[] = "cfgIpmiSol";
// A plain group in spite of its numbered addresses: the digit in cfgIPv6Address7 is part of the
// object name and not a slot.
inline constexpr char cfgIPv6LanNetworking[] = "cfgIPv6LanNetworking";
inline constexpr char cfgIPv6URL[] = "cfgIPv6URL";
// The group carries the mask 0x8003 while its rows keep the default one, so the group and object
// rules must each be asked.
inline constexpr char cfgKmsProfile[] = "cfgKmsProfile";
// Draws on NIC and DNS, which both have Enabled and DhcpEnabled. A property name alone therefore
// does not identify one of its objects.
inline constexpr char cfgLanNetworking[] = "cfgLanNetworking";
// One of three groups marked CFG_CASE_OLD_FIRMWARE, with cfgLdapRoleGroup and cfgSensorRedundancy.
inline constexpr char cfgLDAP[] = "cfgLDAP";
// Five slots, as many as cfgStandardSchema, but in a class of its own.
inline constexpr char cfgLdapRoleGroup[] = "cfgLdapRoleGroup";
// Stands at different places in the two tables, which does no harm since they are joined by name.
inline constexpr char cfgLogging[] = "cfgLogging";
// Its values come from NIC, the class that also serves cfgLanNetworking. The group and all its
// rows have the mask 0x0001.
inline constexpr char cfgNetTuning[] = "cfgNetTuning";
inline constexpr char cfgOobSnmp[] = "cfgOobSnmp";
// Its eight object names recur in cfgQorSecurityData, so a lookup has to give the group as well.
// It is the only group with CFG_CASE_HIDDEN_WITH_SERVICE.
inline constexpr char cfgQorSecurity[] = "cfgQorSecurity";
// The slotted counterpart, with two slots. In its index row cfgQorSecCsrIndex is both the object
// and the property.
inline constexpr char cfgQorSecurityData[] = "cfgQorSecurityData";
// Collects rows from eight classes. The ConsoleRedirection rows come in two separate runs, which
// is allowed: the rows of a group must stay together, those of a class need not.
inline constexpr char cfgQorTuning[] = "cfgQorTuning";
// Two of its rows, cfgVirMediaKeyEnable and cfgSDWriteProtect, have the mask 0x1000; the rest keep
// the default.
inline constexpr char cfgQorVirtual[] = "cfgQorVirtual";
// Combines three classes: RemoteSyslog, QOR and SMTP. A lookup by group name alone gives
// RemoteSyslog.
inline constexpr char cfgRemoteHosts[] = "cfgRemoteHosts";
// An indexed group with a maximum of 1, so a walk over its slots runs once.
inline constexpr char cfgSensorRedundancy[] = "cfgSensorRedundancy";
// The group mask is 0x0FFF, but its Serial rows have 0x0001. Only the Telnet and SSH flags keep
// the default mask.
inline constexpr char cfgSerial[] = "cfgSerial";
inline constexpr char cfgServerInfo[] = "cfgServerInfo";
// Masks vary by row here: cfgServerPowerCapEnable and the two headroom objects have 0x0001,
// cfgServerPowerPCIeAllocation has 0x0002, and the others keep the default.
inline constexpr char cfgServerPower[] = "cfgServerPower";
// The restriction is on the group, with the mask 0x0001, while its rows keep the default mask.
inline constexpr char cfgServerPowerSupply[] = "cfgServerPowerSupply";
// Five rows from five different classes, so the class found from the group name alone, Webserver,
// is right for one object only.
inline constexpr char cfgSessionManagement[] = "cfgSessionManagement";
inline constexpr char cfgSmartCard[] = "cfgSmartCard";
// Its objects start with cfgSSAD and not with the group's name, so the group cannot be worked out
// from an object name.
inline constexpr char cfgStandardSchema[] = "cfgStandardSchema";
// The maximum is 16, but a slot search starts at 2, which leaves 15 slots to find. It is the only
// group that carries two case flags.
inline constexpr char cfgUserAdmin[] = "cfgUserAdmin";
inline constexpr char cfgUserDomain[] = "cfgUserDomain";
// Property names do not always follow the object names: cfgMemvolPartitionEmulationType maps to
// MemvolEmulationType.
inline constexpr char cfgMemvolPartition[] = "cfgMemvolPartition";
// The object cfgMemvolSDWriteProtect maps to the property MemvolSDWriteLatch, so the property
// cannot be derived from the object name.
inline constexpr char cfgMemvolSD[] = "cfgMemvolSD";
// Lacks the cfg prefix, as does the next group. The lookups compare whole names and do not depend
// on a prefix.
inline constexpr char corvaneInfo[] = "corvaneInfo";
inline constexpr char ifcQorManagedNodeOs[] = "ifcQorManagedNodeOs";
}  // namespace cfggroup


// Builds the row of a group without slots. Index, key and empty value are null and the maximum is
// 0, so the index lookups answer for it just as they do for an unknown group; only the mask lookup
// or QorctlConfigFindGroup tells the two apart.
constexpr QorctlConfigGroupEntry Plain(const char* group, uint16_t mask) {
  return {group, nullptr, nullptr, nullptr, 0, mask};
}
// Builds the row of a group whose settings repeat in slots 1 to max.
constexpr QorctlConfigGroupEntry Indexed(const char* group, const char* index, const char* empty, uint16_t max,
                                         uint16_t mask) {
  // The index name is passed twice, as index property and as key property. The property that
  // selects a slot is thus also the one read to judge it: for slot 3 of cfgIpmiPef the path is
  // "OEM_ZELKOR_PEF.FilterIndex=3", FilterIndex is read from it, and the result is compared with
  // "0".
  return {group, index, index, empty, max, mask};
}
// The default mask keeps the table short: only rows that differ from CFG_MASK_ALL_TYPES state one.
// Like the two builders above it is constexpr, because the tables must be constant expressions for
// the static_assert to read them.
constexpr QorctlConfigMappingEntry Row(const char* group, const char* object, const char* className,
                                       const char* property, uint16_t mask = CFG_MASK_ALL_TYPES) {
  return {group, object, className, property, mask};
}

}  // namespace

// A new group needs a row here and at least one row in the mapping table, or the build stops at
// TablesAgree. The last row is empty: its null group ends the lookup loops, so new rows go before
// it. Were a name listed twice, the lookups would use the first row. The maximum is the highest
// slot number itself, since slot loops run up to and including it.
constexpr QorctlConfigGroupEntry qorctlConfigGroupTable[] = {
    Plain(cfggroup::cfgActiveDirectory, 0x0FFF),
    Indexed(cfggroup::cfgEmailAlert, "AlertID", "", 4, 0x0FFF),
    Plain(cfggroup::cfgIpmiLan, 0x0FFF),
    Indexed(cfggroup::cfgIpmiPef, "FilterIndex", "0", 22, 0x0FFF),
    Indexed(cfggroup::cfgIpmiPet, "EventIndex", "0.0.0.0", 4, 0x0FFF),
    Indexed(cfggroup::cfgIpmiPetIPv6, "IPv6EventIndex", "", 4, 0x0FFF),
    Plain(cfggroup::cfgIpmiSerial, 0x0001),
    Plain(cfggroup::cfgIpmiSol, 0x0FFF),
    Plain(cfggroup::cfgIPv6LanNetworking, 0x0FFF),
    Plain(cfggroup::cfgIPv6URL, 0x0FFF),
    Indexed(cfggroup::cfgKmsProfile, "KmsProfileIndex", "0", 2, 0x8003),
    Plain(cfggroup::cfgLanNetworking, 0x0FFF),
    Plain(cfggroup::cfgLDAP, 0x0FFF),
    Indexed(cfggroup::cfgLdapRoleGroup, "LDAPRoleGroupId", "", 5, 0x0FFF),
    Plain(cfggroup::cfgNetTuning, 0x0001),
    Plain(cfggroup::cfgOobSnmp, 0x0FFF),
    Plain(cfggroup::cfgQorSecurity, 0x4003),
    Indexed(cfggroup::cfgQorSecurityData, "cfgQorSecCsrIndex", "0", 2, 0x8003),
    Plain(cfggroup::cfgQorTuning, 0x0FFF),
    Plain(cfggroup::cfgQorVirtual, 0x0FFF),
    Plain(cfggroup::cfgRemoteHosts, 0x0FFF),
    Indexed(cfggroup::cfgSensorRedundancy, "RedundancyIndex", "0", 1, 0x0001),
    Plain(cfggroup::cfgLogging, 0x8003),
    Plain(cfggroup::cfgSerial, 0x0FFF),
    Plain(cfggroup::cfgServerInfo, 0x0FFF),
    Plain(cfggroup::cfgServerPower, 0x0FFF),
    Indexed(cfggroup::cfgServerPowerSupply, "PowerSupplyIndex", "0", 8, 0x0001),
    Plain(cfggroup::cfgSessionManagement, 0x0FFF),
    Plain(cfggroup::cfgSmartCard, 0x0FFF),
    Indexed(cfggroup::cfgStandardSchema, "RoleGroupId", "", 5, 0x0FFF),
    Indexed(cfggroup::cfgUserAdmin, "UserID", "", 16, 0x0FFF),
    Indexed(cfggroup::cfgUserDomain, "UserDomainId", "", 40, 0x0FFF),
    Indexed(cfggroup::cfgMemvolPartition, "MemvolPartitionIndex", "0", 16, 0x0FFF),
    Plain(cfggroup::cfgMemvolSD, 0x0FFF),
    Plain(cfggroup::corvaneInfo, 0x0FFF),
    Plain(cfggroup::ifcQorManagedNodeOs, 0x0FFF),
    {},
};

// For example, cfgUserAdmin with cfgUserAdminPrivilege leads to the class OEM_ZELKOR_User and the
// property QorPrivilege. Order matters within a group: the lookups by group name alone take its
// first row, and with it the class. The indexed groups keep all their rows in one class, so for
// them that first class is right for every object. Rows of a group must stay together, and the
// empty row must stay last because its null group ends the loops.
constexpr QorctlConfigMappingEntry qorctlConfigMappingTable[] = {
    // cfgActiveDirectory
    Row(cfggroup::cfgActiveDirectory, "cfgADEnable", cfgclass::ActiveDirectory, "Enabled"),
    Row(cfggroup::cfgActiveDirectory, "cfgADQorDomain", cfgclass::ActiveDirectory, "QorDomain"),
    Row(cfggroup::cfgActiveDirectory, "cfgADQorName", cfgclass::ActiveDirectory, "QorName"),
    Row(cfggroup::cfgActiveDirectory, "cfgADAuthTimeout", cfgclass::ActiveDirectory, "Timeout"),
    Row(cfggroup::cfgActiveDirectory, "cfgADType", cfgclass::ActiveDirectory, "Type"),
    Row(cfggroup::cfgActiveDirectory, "cfgADDomainController1", cfgclass::ActiveDirectory, "DomainController1"),
    Row(cfggroup::cfgActiveDirectory, "cfgADDomainController2", cfgclass::ActiveDirectory, "DomainController2"),
    Row(cfggroup::cfgActiveDirectory, "cfgADDomainController3", cfgclass::ActiveDirectory, "DomainController3"),
    Row(cfggroup::cfgActiveDirectory, "cfgADGlobalCatalog1", cfgclass::ActiveDirectory, "GlobalCatalog1"),
    Row(cfggroup::cfgActiveDirectory, "cfgADGlobalCatalog2", cfgclass::ActiveDirectory, "GlobalCatalog2"),
    Row(cfggroup::cfgActiveDirectory, "cfgADGlobalCatalog3", cfgclass::ActiveDirectory, "GlobalCatalog3"),
    Row(cfggroup::cfgActiveDirectory, "cfgADCertValidationEnable", cfgclass::ActiveDirectory, "CertValidEnabled"),
    Row(cfggroup::cfgActiveDirectory, "cfgADSSOEnable", cfgclass::ActiveDirectory, "SSOEnabled"),
    Row(cfggroup::cfgActiveDirectory, "cfgADDcSRVLookupEnable", cfgclass::ActiveDirectory, "ADDSrvLookUpEnabled"),
    Row(cfggroup::cfgActiveDirectory, "cfgADDcSRVLookupbyUserdomain", cfgclass::ActiveDirectory, "ADDSrvLookUpUserDomain"),
    Row(cfggroup::cfgActiveDirectory, "cfgADDcSRVLookupDomainName", cfgclass::ActiveDirectory, "ADDSrvLookUpDomainName"),
    Row(cfggroup::cfgActiveDirectory, "cfgADGcSRVLookupEnable", cfgclass::ActiveDirectory, "GSrvLookUpEnabled"),
    Row(cfggroup::cfgActiveDirectory, "cfgADGcRootDomain", cfgclass::ActiveDirectory, "GSrvRootDomainName"),
    // cfgEmailAlert
    Row(cfggroup::cfgEmailAlert, "cfgEmailAlertIndex", cfgclass::Alert, "AlertID"),
    Row(cfggroup::cfgEmailAlert, "cfgEmailAlertEnable", cfgclass::Alert, "Enabled"),
    Row(cfggroup::cfgEmailAlert, "cfgEmailAlertAddress", cfgclass::Alert, "EmailAddress"),
    Row(cfggroup::cfgEmailAlert, "cfgEmailAlertCustomMsg", cfgclass::Alert, "CustomMessage"),
    // cfgIpmiLan
    Row(cfggroup::cfgIpmiLan, "cfgIpmiLanEnable", cfgclass::IPMILan, "Enabled"),
    Row(cfggroup::cfgIpmiLan, "cfgIpmiLanPrivilegeLimit", cfgclass::IPMILan, "MinPrivilege"),
    Row(cfggroup::cfgIpmiLan, "cfgIpmiLanAlertEnable", cfgclass::IPMILan, "AlertsEnabled"),
    Row(cfggroup::cfgIpmiLan, "cfgIpmiEncryptionKey", cfgclass::IPMILan, "EncryptionKey"),
    Row(cfggroup::cfgIpmiLan, "cfgIpmiPetCommunityName", cfgclass::IPMILan, "PetCommunityName"),
    // cfgIpmiPef
    Row(cfggroup::cfgIpmiPef, "cfgIpmiPefIndex", cfgclass::PEF, "FilterIndex"),
    Row(cfggroup::cfgIpmiPef, "cfgIpmiPefEnable", cfgclass::PEF, "FilterEnabled"),
    Row(cfggroup::cfgIpmiPef, "cfgIpmiPefName", cfgclass::PEF, "FilterName"),
    Row(cfggroup::cfgIpmiPef, "cfgIpmiPefAction", cfgclass::PEF, "FilterAction"),
    // cfgIpmiPet
    Row(cfggroup::cfgIpmiPet, "cfgIpmiPetIndex", cfgclass::PET, "EventIndex"),
    Row(cfggroup::cfgIpmiPet, "cfgIpmiPetAlertDestIpAddr", cfgclass::PET, "DestinationAddress"),
    Row(cfggroup::cfgIpmiPet, "cfgIpmiPetAlertEnable", cfgclass::PET, "Enabled"),
    // cfgIpmiPetIPv6
    Row(cfggroup::cfgIpmiPetIPv6, "cfgIpmiPetIPv6Index", cfgclass::PETIpv6, "IPv6EventIndex"),
    Row(cfggroup::cfgIpmiPetIPv6, "cfgIpmiPetIPv6AlertDestIpAddr", cfgclass::PETIpv6, "IPv6DestinationAddress"),
    Row(cfggroup::cfgIpmiPetIPv6, "cfgIpmiPetIPv6AlertEnable", cfgclass::PETIpv6, "IPv6Enabled"),
    // cfgIpmiSerial
    Row(cfggroup::cfgIpmiSerial, "cfgIpmiSerialConnectionMode", cfgclass::IPMISerial, "ConnectionMode", 0x0001),
    Row(cfggroup::cfgIpmiSerial, "cfgIpmiSerialBaudRate", cfgclass::IPMISerial, "BaudRate", 0x0001),
    Row(cfggroup::cfgIpmiSerial, "cfgIpmiSerialFlowControl", cfgclass::IPMISerial, "FlowControl", 0x0001),
    Row(cfggroup::cfgIpmiSerial, "cfgIpmiSerialChanPrivLimit", cfgclass::IPMISerial, "ChannelPrivLimit", 0x0001),
    Row(cfggroup::cfgIpmiSerial, "cfgIpmiSerialLineEdit", cfgclass::IPMISerial, "LineEdit", 0x0001),
    Row(cfggroup::cfgIpmiSerial, "cfgIpmiSerialDeleteControl", cfgclass::IPMISerial, "DeleteControl", 0x0001),
    Row(cfggroup::cfgIpmiSerial, "cfgIpmiSerialEchoControl", cfgclass::IPMISerial, "EchoControl", 0x0001),
    Row(cfggroup::cfgIpmiSerial, "cfgIpmiSerialHandshakeControl", cfgclass::IPMISerial, "HandshakeControl", 0x0001),
    Row(cfggroup::cfgIpmiSerial, "cfgIpmiSerialNewLineSequence", cfgclass::IPMISerial, "NewLineSequence", 0x0001),
    Row(cfggroup::cfgIpmiSerial, "cfgIpmiSerialInputNewLineSequence", cfgclass::IPMISerial, "InputNLSequence", 0x0001),
    // cfgIpmiSol
    Row(cfggroup::cfgIpmiSol, "cfgIpmiSolEnable", cfgclass::SOL, "Enabled"),
    Row(cfggroup::cfgIpmiSol, "cfgIpmiSolBaudRate", cfgclass::SOL, "BaudRate"),
    Row(cfggroup::cfgIpmiSol, "cfgIpmiSolMinPrivilege", cfgclass::SOL, "ChannelPrivLimit"),
    Row(cfggroup::cfgIpmiSol, "cfgIpmiSolAccumulateInterval", cfgclass::SOL, "AccumulateInterval"),
    Row(cfggroup::cfgIpmiSol, "cfgIpmiSolSendThreshold", cfgclass::SOL, "SendThreshold"),
    // cfgIPv6LanNetworking
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Enable", cfgclass::IPv6LanNetworking, "Enabled"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address1", cfgclass::IPv6LanNetworking, "Address"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Gateway", cfgclass::IPv6LanNetworking, "Gateway"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength", cfgclass::IPv6LanNetworking, "PrefixLen"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6AutoConfig", cfgclass::IPv6LanNetworking, "AutoConfig"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6LinkLocalAddress", cfgclass::IPv6LanNetworking, "LinkLocalAddress"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6LinkLocationPrefixLength", cfgclass::IPv6LanNetworking, "LinkLocalPrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address2", cfgclass::IPv6LanNetworking, "ExtendedAddress2"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength2", cfgclass::IPv6LanNetworking, "ExtAddr2PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address3", cfgclass::IPv6LanNetworking, "ExtendedAddress3"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength3", cfgclass::IPv6LanNetworking, "ExtAddr3PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address4", cfgclass::IPv6LanNetworking, "ExtendedAddress4"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength4", cfgclass::IPv6LanNetworking, "ExtAddr4PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address5", cfgclass::IPv6LanNetworking, "ExtendedAddress5"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength5", cfgclass::IPv6LanNetworking, "ExtAddr5PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address6", cfgclass::IPv6LanNetworking, "ExtendedAddress6"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength6", cfgclass::IPv6LanNetworking, "ExtAddr6PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address7", cfgclass::IPv6LanNetworking, "ExtendedAddress7"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength7", cfgclass::IPv6LanNetworking, "ExtAddr7PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address8", cfgclass::IPv6LanNetworking, "ExtendedAddress8"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength8", cfgclass::IPv6LanNetworking, "ExtAddr8PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address9", cfgclass::IPv6LanNetworking, "ExtendedAddress9"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength9", cfgclass::IPv6LanNetworking, "ExtAddr9PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address10", cfgclass::IPv6LanNetworking, "ExtendedAddress10"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength10", cfgclass::IPv6LanNetworking, "ExtAddr10PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address11", cfgclass::IPv6LanNetworking, "ExtendedAddress11"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength11", cfgclass::IPv6LanNetworking, "ExtAddr11PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address12", cfgclass::IPv6LanNetworking, "ExtendedAddress12"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength12", cfgclass::IPv6LanNetworking, "ExtAddr12PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address13", cfgclass::IPv6LanNetworking, "ExtendedAddress13"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength13", cfgclass::IPv6LanNetworking, "ExtAddr13PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address14", cfgclass::IPv6LanNetworking, "ExtendedAddress14"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength14", cfgclass::IPv6LanNetworking, "ExtAddr14PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6Address15", cfgclass::IPv6LanNetworking, "ExtendedAddress15"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6PrefixLength15", cfgclass::IPv6LanNetworking, "ExtAddr15PrefixLength"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6DNSServersFromDHCP6", cfgclass::IPv6LanNetworking, "AutoDns"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6DNSServer1", cfgclass::IPv6LanNetworking, "DnsServer1"),
    Row(cfggroup::cfgIPv6LanNetworking, "cfgIPv6DNSServer2", cfgclass::IPv6LanNetworking, "DnsServer2"),
    // cfgIPv6URL
    Row(cfggroup::cfgIPv6URL, "cfgIPv6URLString", cfgclass::IPv6URL, "URL"),
    // cfgKmsProfile
    Row(cfggroup::cfgKmsProfile, "cfgKMSProfileIndex", cfgclass::KMS_Profile, "KmsProfileIndex"),
    Row(cfggroup::cfgKmsProfile, "cfgKMSProfileIPAddress", cfgclass::KMS_Profile, "KmsProfileIPAddress"),
    Row(cfggroup::cfgKmsProfile, "cfgKMSProfilePortNumber", cfgclass::KMS_Profile, "KmsProfilePortNumber"),
    Row(cfggroup::cfgKmsProfile, "cfgKMSProfileTimeout", cfgclass::KMS_Profile, "KmsProfileTimeout"),
    Row(cfggroup::cfgKmsProfile, "cfgKMSProfileDeviceGroup", cfgclass::KMS_Profile, "KmsProfileDevGroup"),
    // cfgLanNetworking
    Row(cfggroup::cfgLanNetworking, "cfgNicEnable", cfgclass::NIC, "Enabled"),
    Row(cfggroup::cfgLanNetworking, "cfgNicIPv4Enable", cfgclass::NIC, "IPv4Enabled"),
    Row(cfggroup::cfgLanNetworking, "cfgNicIpAddress", cfgclass::NIC, "IpAddress"),
    Row(cfggroup::cfgLanNetworking, "cfgNicNetmask", cfgclass::NIC, "SubnetMask"),
    Row(cfggroup::cfgLanNetworking, "cfgNicGateway", cfgclass::NIC, "Gateway"),
    Row(cfggroup::cfgLanNetworking, "cfgNicUseDhcp", cfgclass::NIC, "DhcpEnabled"),
    Row(cfggroup::cfgLanNetworking, "cfgNicMacAddress", cfgclass::NIC, "MacAddress"),
    Row(cfggroup::cfgLanNetworking, "cfgNicVLanEnable", cfgclass::NIC, "VLanEnabled"),
    Row(cfggroup::cfgLanNetworking, "cfgNicVLanID", cfgclass::NIC, "VLanId"),
    Row(cfggroup::cfgLanNetworking, "cfgNicVLanPriority", cfgclass::NIC, "VLanPriority"),
    Row(cfggroup::cfgLanNetworking, "cfgNicSelection", cfgclass::NIC, "Mode", 0x0001),
    Row(cfggroup::cfgLanNetworking, "cfgDNSServersFromDHCP", cfgclass::DNS, "DhcpEnabled"),
    Row(cfggroup::cfgLanNetworking, "cfgDNSServer1", cfgclass::DNS, "Server1"),
    Row(cfggroup::cfgLanNetworking, "cfgDNSServer2", cfgclass::DNS, "Server2"),
    Row(cfggroup::cfgLanNetworking, "cfgDNSQorName", cfgclass::DNS, "QorName"),
    Row(cfggroup::cfgLanNetworking, "cfgDNSDomainName", cfgclass::DNS, "DomainName"),
    Row(cfggroup::cfgLanNetworking, "cfgDNSDomainNameFromDHCP", cfgclass::DNS, "DomainNameDhcp"),
    Row(cfggroup::cfgLanNetworking, "cfgDNSRegisterQor", cfgclass::DNS, "Enabled"),
    // cfgLDAP
    Row(cfggroup::cfgLDAP, "cfgLdapEnable", cfgclass::LDAP, "Enabled"),
    Row(cfggroup::cfgLDAP, "cfgLdapServer", cfgclass::LDAP, "ServerName"),
    Row(cfggroup::cfgLDAP, "cfgLdapPort", cfgclass::LDAP, "Port"),
    Row(cfggroup::cfgLDAP, "cfgLdapBaseDN", cfgclass::LDAP, "BaseDN"),
    Row(cfggroup::cfgLDAP, "cfgLdapUserAttribute", cfgclass::LDAP, "UserAttribute"),
    Row(cfggroup::cfgLDAP, "cfgLdapGroupAttribute", cfgclass::LDAP, "GroupAttribute"),
    Row(cfggroup::cfgLDAP, "cfgLdapGroupAttributeIsDN", cfgclass::LDAP, "GroupAttrIsDN"),
    Row(cfggroup::cfgLDAP, "cfgLdapBindDN", cfgclass::LDAP, "BindDN"),
    Row(cfggroup::cfgLDAP, "cfgLdapBindPassword", cfgclass::LDAP, "BindPassword"),
    Row(cfggroup::cfgLDAP, "cfgLdapSearchFilter", cfgclass::LDAP, "SearchFilter"),
    Row(cfggroup::cfgLDAP, "cfgLdapCertValidationEnable", cfgclass::LDAP, "CertValidationEnabled"),
    // cfgLdapRoleGroup
    Row(cfggroup::cfgLdapRoleGroup, "cfgLdapRoleGroupIndex", cfgclass::LDAP_ROLE, "LDAPRoleGroupId"),
    Row(cfggroup::cfgLdapRoleGroup, "cfgLdapRoleGroupDN", cfgclass::LDAP_ROLE, "LDAPRoleGroupDN"),
    Row(cfggroup::cfgLdapRoleGroup, "cfgLdapRoleGroupPrivilege", cfgclass::LDAP_ROLE, "LDAPRoleGroupPrivilege"),
    // cfgLogging
    Row(cfggroup::cfgLogging, "cfgLoggingSELOEMEventFilterEnable", cfgclass::SELLogging, "EventFilter"),
    // cfgNetTuning
    Row(cfggroup::cfgNetTuning, "cfgNetTuningNic100MB", cfgclass::NIC, "Speed", 0x0001),
    Row(cfggroup::cfgNetTuning, "cfgNetTuningNicFullDuplex", cfgclass::NIC, "Duplex", 0x0001),
    Row(cfggroup::cfgNetTuning, "cfgNetTuningNicMtu", cfgclass::NIC, "MTU", 0x0001),
    Row(cfggroup::cfgNetTuning, "cfgNetTuningNicAutoneg", cfgclass::NIC, "AutoNegotiation", 0x0001),
    // cfgOobSnmp
    Row(cfggroup::cfgOobSnmp, "cfgOobSnmpAgentEnable", cfgclass::SNMP, "Enabled"),
    Row(cfggroup::cfgOobSnmp, "cfgOobSnmpAgentCommunity", cfgclass::SNMP, "CommunityName"),
    // cfgQorSecurity
    Row(cfggroup::cfgQorSecurity, "cfgQorSecCsrKeySize", cfgclass::CSR, "KeySize"),
    Row(cfggroup::cfgQorSecurity, "cfgQorSecCsrCommonName", cfgclass::CSR, "CommonName"),
    Row(cfggroup::cfgQorSecurity, "cfgQorSecCsrOrganizationName", cfgclass::CSR, "OrgName"),
    Row(cfggroup::cfgQorSecurity, "cfgQorSecCsrOrganizationUnit", cfgclass::CSR, "OrgUnit"),
    Row(cfggroup::cfgQorSecurity, "cfgQorSecCsrLocalityName", cfgclass::CSR, "Locality"),
    Row(cfggroup::cfgQorSecurity, "cfgQorSecCsrStateName", cfgclass::CSR, "StateName"),
    Row(cfggroup::cfgQorSecurity, "cfgQorSecCsrCountryCode", cfgclass::CSR, "CountryCode"),
    Row(cfggroup::cfgQorSecurity, "cfgQorSecCsrEmailAddr", cfgclass::CSR, "Email"),
    // cfgQorSecurityData
    Row(cfggroup::cfgQorSecurityData, "cfgQorSecCsrIndex", cfgclass::CSRData, "cfgQorSecCsrIndex"),
    Row(cfggroup::cfgQorSecurityData, "cfgQorSecCsrKeySize", cfgclass::CSRData, "cfgQorSecCsrKeySize"),
    Row(cfggroup::cfgQorSecurityData, "cfgQorSecCsrCommonName", cfgclass::CSRData, "cfgQorSecCsrCommonName"),
    Row(cfggroup::cfgQorSecurityData, "cfgQorSecCsrOrganizationName", cfgclass::CSRData, "cfgQorSecCsrOrgName"),
    Row(cfggroup::cfgQorSecurityData, "cfgQorSecCsrOrganizationUnit", cfgclass::CSRData, "cfgQorSecCsrOrgUnit"),
    Row(cfggroup::cfgQorSecurityData, "cfgQorSecCsrLocalityName", cfgclass::CSRData, "cfgQorSecCsrLocality"),
    Row(cfggroup::cfgQorSecurityData, "cfgQorSecCsrStateName", cfgclass::CSRData, "cfgQorSecCsrStateName"),
    Row(cfggroup::cfgQorSecurityData, "cfgQorSecCsrCountryCode", cfgclass::CSRData, "cfgQorSecCsrCountryCode"),
    Row(cfggroup::cfgQorSecurityData, "cfgQorSecCsrEmailAddr", cfgclass::CSRData, "cfgQorSecCsrEmail"),
    // cfgQorTuning
    Row(cfggroup::cfgQorTuning, "cfgQorTuneRemoteQorctlEnable", cfgclass::Qorctl, "Enabled"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneWebserverEnable", cfgclass::Webserver, "Enabled"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneHttpPort", cfgclass::Webserver, "HttpPortNumber"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneHttpsPort", cfgclass::Webserver, "HttpsPortNumber"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneTelnetPort", cfgclass::Telnet, "PortNumber"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneSshPort", cfgclass::SSH, "PortNumber"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneConRedirEnable", cfgclass::ConsoleRedirection, "Enabled"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneConRedirPort", cfgclass::ConsoleRedirection, "KMPortNumber"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneConRedirVideoPort", cfgclass::ConsoleRedirection, "VideoPortNumber", 0x0002),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneConRedirEncryptEnable", cfgclass::ConsoleRedirection, "EncryptionEnabled"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneLocalServerVideo", cfgclass::ConsoleRedirection, "LocalServerVideo"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneIpRangeEnable", cfgclass::Security, "IpRangeEnabled"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneIpRangeAddr", cfgclass::Security, "IpRangeAddress"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneIpRangeMask", cfgclass::Security, "IpRangeMask"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneIpBlkEnable", cfgclass::Security, "IpBlockEnabled"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneIpBlkFailCount", cfgclass::Security, "IpBlockFailCount"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneIpBlkFailWindow", cfgclass::Security, "IpBlockFailWindow"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneIpBlkPenaltyTime", cfgclass::Security, "IpBlockPenaltyTime"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneTimezoneOffset", cfgclass::QOR, "TimezoneOffset"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneDaylightOffset", cfgclass::QOR, "DaylightOffset"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneAsrEnable", cfgclass::QOR, "AsrEnabled"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneCtrlEConfigDisable", cfgclass::LocalConfig, "tqb_conf_Disable", 0x0001),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneLocalConfigDisable", cfgclass::LocalConfig, "local_cfg_disable"),
    Row(cfggroup::cfgQorTuning, "cfgQorTunePluginType", cfgclass::ConsoleRedirection, "IEConsoleRedirectUsesJava"),
    Row(cfggroup::cfgQorTuning, "cfgQorTuneVirtualConsoleAuthorizeMultipleSessions", cfgclass::ConsoleRedirection, "AccessPrivilege", 0x0001),
    // cfgQorVirtual
    Row(cfggroup::cfgQorVirtual, "cfgVirMediaAttached", cfgclass::VirtualMedia, "Attached"),
    Row(cfggroup::cfgQorVirtual, "cfgVirtualBootOnce", cfgclass::VirtualMedia, "BootOnceEnabled"),
    Row(cfggroup::cfgQorVirtual, "cfgVirMediaKeyEnable", cfgclass::VirtualMedia, "KeyEnabled", 0x1000),
    Row(cfggroup::cfgQorVirtual, "cfgVirMediaFloppyEmulation", cfgclass::VirtualMedia, "FloppyEmulation"),
    Row(cfggroup::cfgQorVirtual, "cfgSDWriteProtect", cfgclass::VirtualMedia, "SDCardReadWriteStatus", 0x1000),
    Row(cfggroup::cfgQorVirtual, "cfgQVdriveEnable", cfgclass::VirtualMedia, "QVdriveEnable"),
    // cfgRemoteHosts
    Row(cfggroup::cfgRemoteHosts, "cfgRhostsSyslogEnable", cfgclass::RemoteSyslog, "Enabled"),
    Row(cfggroup::cfgRemoteHosts, "cfgRhostsSyslogPort", cfgclass::RemoteSyslog, "Port"),
    Row(cfggroup::cfgRemoteHosts, "cfgRhostsSyslogServer1", cfgclass::RemoteSyslog, "Server 1"),
    Row(cfggroup::cfgRemoteHosts, "cfgRhostsSyslogServer2", cfgclass::RemoteSyslog, "Server 2"),
    Row(cfggroup::cfgRemoteHosts, "cfgRhostsSyslogServer3", cfgclass::RemoteSyslog, "Server 3"),
    Row(cfggroup::cfgRemoteHosts, "cfgRhostsFwUpdateTftpEnable", cfgclass::QOR, "TftpEnabled"),
    Row(cfggroup::cfgRemoteHosts, "cfgRhostsFwUpdateIpAddr", cfgclass::QOR, "TftpIpAddress"),
    Row(cfggroup::cfgRemoteHosts, "cfgRhostsFwUpdatePath", cfgclass::QOR, "TftpPath"),
    Row(cfggroup::cfgRemoteHosts, "cfgRhostsSmtpServerIpAddr", cfgclass::SMTP, "ServerIpAddress"),
    // cfgSensorRedundancy
    Row(cfggroup::cfgSensorRedundancy, "cfgSensorRedundancyIndex", cfgclass::SensorRedundancy, "RedundancyIndex", 0x0001),
    Row(cfggroup::cfgSensorRedundancy, "cfgSensorRedundancyPolicy", cfgclass::SensorRedundancy, "RedundancyPolicy", 0x0001),
    Row(cfggroup::cfgSensorRedundancy, "cfgSensorRedundancyCapabilities", cfgclass::SensorRedundancy, "RedundancyCapabilities", 0x0001),
    Row(cfggroup::cfgSensorRedundancy, "cfgSensorRedundancyStatus", cfgclass::SensorRedundancy, "RedundancyStatus", 0x0001),
    // cfgSerial
    Row(cfggroup::cfgSerial, "cfgSerialBaudRate", cfgclass::Serial, "BaudRate", 0x0001),
    Row(cfggroup::cfgSerial, "cfgSerialConsoleEnable", cfgclass::Serial, "Enabled", 0x0001),
    Row(cfggroup::cfgSerial, "cfgSerialConsoleQuitKey", cfgclass::Serial, "EscapeKey", 0x0001),
    Row(cfggroup::cfgSerial, "cfgSerialConsoleIdleTimeout", cfgclass::Serial, "IdleTimeout", 0x0001),
    Row(cfggroup::cfgSerial, "cfgSerialConsoleNoAuth", cfgclass::Serial, "AuthDisabled", 0x0001),
    Row(cfggroup::cfgSerial, "cfgSerialConsoleCommand", cfgclass::Serial, "LoginCommand", 0x0001),
    Row(cfggroup::cfgSerial, "cfgSerialHistorySize", cfgclass::Serial, "HistBufSize", 0x0001),
    Row(cfggroup::cfgSerial, "cfgSerialCom2RedirEnable", cfgclass::Serial, "RedirectEnabled", 0x0001),
    Row(cfggroup::cfgSerial, "cfgSerialTelnetEnable", cfgclass::Telnet, "Enabled"),
    Row(cfggroup::cfgSerial, "cfgSerialSshEnable", cfgclass::SSH, "Enabled"),
    // cfgServerInfo
    Row(cfggroup::cfgServerInfo, "cfgServerBootOnce", cfgclass::ServerInfo, "ServerBootOnce"),
    Row(cfggroup::cfgServerInfo, "cfgServerFirstBootDevice", cfgclass::ServerInfo, "ServerBootDevice"),
    // cfgServerPower
    Row(cfggroup::cfgServerPower, "cfgServerPowerStatus", cfgclass::POWER, "Status"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerAllocation", cfgclass::POWER, "Available"),
    Row(cfggroup::cfgServerPower, "cfgServerActualPowerConsumption", cfgclass::POWER, "Consumption"),
    Row(cfggroup::cfgServerPower, "cfgServerMinPowerCapacity", cfgclass::POWER, "Remaining"),
    Row(cfggroup::cfgServerPower, "cfgServerMaxPowerCapacity", cfgclass::POWER, "MaxDraw"),
    Row(cfggroup::cfgServerPower, "cfgServerPeakPowerConsumption", cfgclass::POWER, "PeakConsumption"),
    Row(cfggroup::cfgServerPower, "cfgServerPeakPowerConsumptionTimestamp", cfgclass::POWER, "PeakConsumptionTimestamp"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerConsumptionClear", cfgclass::POWER, "Clear"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerCapWatts", cfgclass::POWER, "CapWatts"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerCapBtuhr", cfgclass::POWER, "CapBtu"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerCapPercent", cfgclass::POWER, "CapPercent"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerCapEnable", cfgclass::POWER, "CapEnable", 0x0001),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastMinAvg", cfgclass::POWER, "LastMinAvg"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastHourAvg", cfgclass::POWER, "LastHourAvg"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastDayAvg", cfgclass::POWER, "LastDayAvg"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastWeekAvg", cfgclass::POWER, "LastWeekAvg"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastHourMinPower", cfgclass::POWER, "LastHourMinPower"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastHourMinTime", cfgclass::POWER, "LastHourMinTime"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastHourMaxPower", cfgclass::POWER, "LastHourMaxPower"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastHourMaxTime", cfgclass::POWER, "LastHourMaxTime"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastDayMinPower", cfgclass::POWER, "LastDayMinPower"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastDayMinTime", cfgclass::POWER, "LastDayMinTime"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastDayMaxPower", cfgclass::POWER, "LastDayMaxPower"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastDayMaxTime", cfgclass::POWER, "LastDayMaxTime"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastWeekMinPower", cfgclass::POWER, "LastWeekMinPower"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastWeekMinTime", cfgclass::POWER, "LastWeekMinTime"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastWeekMaxPower", cfgclass::POWER, "LastWeekMaxPower"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerLastWeekMaxTime", cfgclass::POWER, "LastWeekMaxTime"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerInstHeadroom", cfgclass::POWER, "InstHeadroom", 0x0001),
    Row(cfggroup::cfgServerPower, "cfgServerPowerPeakHeadroom", cfgclass::POWER, "PeakHeadroom", 0x0001),
    Row(cfggroup::cfgServerPower, "cfgServerActualAmperageConsumption", cfgclass::POWER, "ActualAmpere"),
    Row(cfggroup::cfgServerPower, "cfgServerPeakAmperage", cfgclass::POWER, "PeakAmp"),
    Row(cfggroup::cfgServerPower, "cfgServerPeakAmperageTimeStamp", cfgclass::POWER, "PeakAmpTime"),
    Row(cfggroup::cfgServerPower, "cfgServerCumulativePowerConsumption", cfgclass::POWER, "CumlPower"),
    Row(cfggroup::cfgServerPower, "cfgServerCumulativePowerConsumptionTimeStamp", cfgclass::POWER, "CumlPowerTime"),
    Row(cfggroup::cfgServerPower, "cfgServerCumulativePowerClear", cfgclass::POWER, "CumlPowerClear"),
    Row(cfggroup::cfgServerPower, "cfgServerPeakPowerClear", cfgclass::POWER, "PeakPowerClear"),
    Row(cfggroup::cfgServerPower, "cfgServerPowerPCIeAllocation", cfgclass::POWER, "PCIeAllocation", 0x0002),
    // cfgServerPowerSupply
    Row(cfggroup::cfgServerPowerSupply, "cfgServerPowerSupplyIndex", cfgclass::PowerSupply, "PowerSupplyIndex"),
    Row(cfggroup::cfgServerPowerSupply, "cfgServerPowerSupplyMaxInputPower", cfgclass::PowerSupply, "PowerSupplyIpPower"),
    Row(cfggroup::cfgServerPowerSupply, "cfgServerPowerSupplyMaxOutputPower", cfgclass::PowerSupply, "PowerSupplyOpPower"),
    Row(cfggroup::cfgServerPowerSupply, "cfgServerPowerSupplyOnlineStatus", cfgclass::PowerSupply, "PowerSupplyStatus"),
    Row(cfggroup::cfgServerPowerSupply, "cfgServerPowerSupplyFwVer", cfgclass::PowerSupply, "PowerSupplyFwVer"),
    Row(cfggroup::cfgServerPowerSupply, "cfgServerPowerSupplyCurrentDraw", cfgclass::PowerSupply, "PowerSupplyCurrDraw"),
    Row(cfggroup::cfgServerPowerSupply, "cfgServerPowerSupplyType", cfgclass::PowerSupply, "PowerSupplyType"),
    // cfgSessionManagement
    Row(cfggroup::cfgSessionManagement, "cfgSsnMgtWebserverTimeout", cfgclass::Webserver, "IdleTimeout"),
    Row(cfggroup::cfgSessionManagement, "cfgSsnMgtTelnetIdleTimeout", cfgclass::Telnet, "IdleTimeout"),
    Row(cfggroup::cfgSessionManagement, "cfgSsnMgtSshIdleTimeout", cfgclass::SSH, "IdleTimeout"),
    Row(cfggroup::cfgSessionManagement, "cfgSsnMgtQorctlTimeout", cfgclass::Qorctl, "IdleTimeout", 0x0001),
    Row(cfggroup::cfgSessionManagement, "cfgSsnMgtConsRedirMaxSessions", cfgclass::ConsoleRedirection, "MaxSessions"),
    // cfgSmartCard
    Row(cfggroup::cfgSmartCard, "cfgSmartCardLogonEnable", cfgclass::SmartCard, "SCLEnabled"),
    Row(cfggroup::cfgSmartCard, "cfgSmartCardCRLEnable", cfgclass::SmartCard, "CRLEnabled", 0x0001),
    // cfgStandardSchema
    Row(cfggroup::cfgStandardSchema, "cfgSSADRoleGroupIndex", cfgclass::SSAD, "RoleGroupId"),
    Row(cfggroup::cfgStandardSchema, "cfgSSADRoleGroupName", cfgclass::SSAD, "RoleGroupName"),
    Row(cfggroup::cfgStandardSchema, "cfgSSADRoleGroupDomain", cfgclass::SSAD, "RoleGroupDomain"),
    Row(cfggroup::cfgStandardSchema, "cfgSSADRoleGroupPrivilege", cfgclass::SSAD, "RoleGroupPrivilge"),
    // cfgUserAdmin
    Row(cfggroup::cfgUserAdmin, "cfgUserAdminIndex", cfgclass::User, "UserID"),
    Row(cfggroup::cfgUserAdmin, "cfgUserAdminUserName", cfgclass::User, "UserName"),
    Row(cfggroup::cfgUserAdmin, "cfgUserAdminPassword", cfgclass::User, "Password"),
    Row(cfggroup::cfgUserAdmin, "cfgUserAdminEnable", cfgclass::User, "Enabled"),
    Row(cfggroup::cfgUserAdmin, "cfgUserAdminPrivilege", cfgclass::User, "QorPrivilege"),
    Row(cfggroup::cfgUserAdmin, "cfgUserAdminIpmiLanPrivilege", cfgclass::User, "LanPrivilege"),
    Row(cfggroup::cfgUserAdmin, "cfgUserAdminIpmiSerialPrivilege", cfgclass::User, "SerialPrivilege", 0x0001),
    Row(cfggroup::cfgUserAdmin, "cfgUserAdminSolEnable", cfgclass::User, "SOLEnabled"),
    // cfgUserDomain
    Row(cfggroup::cfgUserDomain, "cfgUserDomainIndex", cfgclass::UserDomain, "UserDomainId"),
    Row(cfggroup::cfgUserDomain, "cfgUserDomainName", cfgclass::UserDomain, "UserDomainName"),
    // cfgMemvolPartition
    Row(cfggroup::cfgMemvolPartition, "cfgMemvolPartitionIndex", cfgclass::MemvolPartition, "MemvolPartitionIndex"),
    Row(cfggroup::cfgMemvolPartition, "cfgMemvolPartitionSize", cfgclass::MemvolPartition, "MemvolPartitionSize"),
    Row(cfggroup::cfgMemvolPartition, "cfgMemvolPartitionFlashOSVolLabel", cfgclass::MemvolPartition, "MemvolPartitionFlashOSVolLabel"),
    Row(cfggroup::cfgMemvolPartition, "cfgMemvolPartitionFormatType", cfgclass::MemvolPartition, "MemvolPartitionFormatType"),
    Row(cfggroup::cfgMemvolPartition, "cfgMemvolPartitionEmulationType", cfgclass::MemvolPartition, "MemvolEmulationType"),
    Row(cfggroup::cfgMemvolPartition, "cfgMemvolPartitionAccessType", cfgclass::MemvolPartition, "MemvolPartitionAccessType"),
    Row(cfggroup::cfgMemvolPartition, "cfgMemvolPartitionAttachState", cfgclass::MemvolPartition, "MemvolPartitionAttachState"),
    // cfgMemvolSD
    Row(cfggroup::cfgMemvolSD, "cfgMemvolSDSize", cfgclass::MemvolSD, "MemvolSDSize"),
    Row(cfggroup::cfgMemvolSD, "cfgMemvolSDAvailableSize", cfgclass::MemvolSD, "MemvolSDAvailableSize"),
    Row(cfggroup::cfgMemvolSD, "cfgMemvolSDHealth", cfgclass::MemvolSD, "MemvolSDHealth"),
    Row(cfggroup::cfgMemvolSD, "cfgMemvolSDWriteProtect", cfgclass::MemvolSD, "MemvolSDWriteLatch"),
    Row(cfggroup::cfgMemvolSD, "cfgMemvolSDEnable", cfgclass::MemvolSD, "MemvolSDEnable"),
    // corvaneInfo
    Row(cfggroup::corvaneInfo, "corvaneType", cfgclass::QOR, "QorType"),
    Row(cfggroup::corvaneInfo, "corvaneProductInfo", cfgclass::QOR, "ProductInfo"),
    Row(cfggroup::corvaneInfo, "corvaneDescriptionInfo", cfgclass::QOR, "Description"),
    Row(cfggroup::corvaneInfo, "corvaneVersionInfo", cfgclass::QOR, "FirmwareVersion"),
    Row(cfggroup::corvaneInfo, "corvaneBuildInfo", cfgclass::QOR, "BuildVersion"),
    Row(cfggroup::corvaneInfo, "corvaneName", cfgclass::QOR, "Name"),
    // ifcQorManagedNodeOs
    Row(cfggroup::ifcQorManagedNodeOs, "ifcQorMnOsHostname", cfgclass::System, "HostName"),
    Row(cfggroup::ifcQorManagedNodeOs, "ifcQorMnOsOsName", cfgclass::System, "OSName"),
    {},
};

namespace {

// Compares characters through string_view because strcmp cannot be used in a constant expression.
// Neither argument may be null: building a string_view from a pointer reads up to the terminator.
constexpr bool SameName(const char* a, const char* b) { return std::string_view(a) == std::string_view(b); }

// The compile-time counterpart of QorctlConfigFindGroup, but it matches upper and lower case
// exactly, so a group spelled with different case in the two tables fails the check.
constexpr const QorctlConfigGroupEntry* GroupRow(const char* group) {
  // A range loop also visits the terminating row, so the null test has to come before the
  // comparison.
  for (const QorctlConfigGroupEntry& g : qorctlConfigGroupTable)
    if (g.group != nullptr && SameName(g.group, group)) return &g;
  return nullptr;
}

// Every mapping row has its group row, a group's rows are contiguous, every group has rows, and an
// indexed group's index property is a property of its first class.
constexpr bool TablesAgree() {
  // The loops below run to the null group, as the lookups do at run time, so rows after an empty
  // row would not be checked.
  const QorctlConfigMappingEntry* rows = qorctlConfigMappingTable;
  for (size_t i = 0; rows[i].group != nullptr; ++i) {
    // A mapping row without a group row would have a class and a property but no group mask, index
    // or slot count to go with them.
    if (GroupRow(rows[i].group) == nullptr) return false;
    // Looks back only where the group changes. Within a run the neighbours are equal and there is
    // nothing to test.
    if (i > 0 && !SameName(rows[i - 1].group, rows[i].group)) {
      // Stops at row i - 2, since row i - 1 is already known to differ. For the groups A, A, B, A
      // the change at i = 3 compares rows 0 and 1, finds A again and fails.
      for (size_t j = 0; j + 1 < i; ++j)
        if (SameName(rows[j].group, rows[i].group)) return false;
    }
  }
  for (const QorctlConfigGroupEntry& g : qorctlConfigGroupTable) {
    // Skips the terminating row, which has no name to compare.
    if (g.group == nullptr) continue;
    bool found = false;
    // Starts out true for a group without slots, which has no index property to look for.
    bool indexFound = g.indexProperty == nullptr;
    for (size_t i = 0; rows[i].group != nullptr; ++i) {
      if (!SameName(rows[i].group, g.group)) continue;
      found = true;
      // The index property may turn up in any row of the group. For cfgIpmiPef it is the first
      // one, where cfgIpmiPefIndex maps to FilterIndex.
      if (g.indexProperty != nullptr && SameName(rows[i].property, g.indexProperty)) indexFound = true;
    }
    // Fails for a group without mapping rows, or for one whose index property is not mapped, since
    // its slot number could then not be reached as an object.
    if (!found || !indexFound) return false;
  }
  return true;
}
// Runs the check during compilation and costs nothing at run time. It must stand after both
// tables, whose contents it reads.
static_assert(TablesAgree());

}  // namespace

// Lists only the groups that need special handling; a group that is missing here has no flags.
// Flags combine with a bitwise or, as for cfgUserAdmin, so a caller must test the bit it wants and
// not compare the whole value. The null row ends the search and must stay last. TablesAgree does
// not look at this table.
const QorctlConfigGroupCase qorctlConfigGroupCases[] = {
    {cfggroup::cfgQorSecurity, CFG_CASE_HIDDEN_WITH_SERVICE},
    {cfggroup::cfgIpmiPef, CFG_CASE_PEF_NINE},
    {cfggroup::cfgLDAP, CFG_CASE_OLD_FIRMWARE},
    {cfggroup::cfgLdapRoleGroup, CFG_CASE_OLD_FIRMWARE},
    {cfggroup::cfgSensorRedundancy, CFG_CASE_OLD_FIRMWARE},
    {cfggroup::cfgUserAdmin, CFG_CASE_NAMED_USERS | CFG_CASE_EMPTY_SLOTS},
    {cfggroup::cfgIpmiPet, CFG_CASE_EMPTY_SLOTS},
    {cfggroup::cfgEmailAlert, CFG_CASE_EMPTY_SLOTS},
    {nullptr, 0},
};

// Returns the flags as a bit set, which QorctlGetConfigIsEmptyGroup tests for
// CFG_CASE_EMPTY_SLOTS. The comparison is strcmp, so the group must be spelled exactly as in the
// tables, while QorctlConfigFindGroup ignores case. A name in other case gets 0 here.
uint32_t QorctlConfigGroupCases(const char* group) {
  // A null group counts as one without special cases, and strcmp must not be given a null pointer.
  if (group == nullptr) return 0;
  for (const QorctlConfigGroupCase* c = qorctlConfigGroupCases; c->group != nullptr; ++c)
    if (strcmp(c->group, group) == 0) return c->cases;
  // 0 covers both an unknown group and a known one without flags.
  return 0;
}

namespace {

// Has no terminating row, since the range loop of QorctlConfigGetProbe knows its length. The third
// field is the index property, null for the group that has no slots. In the first row the last two
// names are the same property; in the second they differ, MemvolSDAvailableSize and MemvolSDSize.
constexpr QorctlConfigProbe kProbes[] = {
    {cfggroup::cfgMemvolPartition, cfgclass::MemvolPartition, "MemvolPartitionIndex", "MemvolPartitionSize",
     "MemvolPartitionSize"},
    {cfggroup::cfgMemvolSD, cfgclass::MemvolSD, nullptr, "MemvolSDAvailableSize", "MemvolSDSize"},
};

// These are property names and not object names: cfgIPv6Address2 appears as ExtendedAddress2. In
// the mapping table each of them has a prefix length property beside it, such as
// ExtAddr2PrefixLength for ExtendedAddress2. The first address, whose property is plain Address,
// is not in the list. A further extended address would need an entry here as well as its two
// mapping rows.
constexpr const char* kAddressesWithPrefix[] = {
    "LinkLocalAddress",   "ExtendedAddress2",  "ExtendedAddress3",  "ExtendedAddress4",  "ExtendedAddress5",
    "ExtendedAddress6",   "ExtendedAddress7",  "ExtendedAddress8",  "ExtendedAddress9",  "ExtendedAddress10",
    "ExtendedAddress11",  "ExtendedAddress12", "ExtendedAddress13", "ExtendedAddress14", "ExtendedAddress15",
};

}  // namespace

// The result points into a static table: it stays valid for the whole run and must not be freed.
// The name must match exactly, including case.
const QorctlConfigProbe* QorctlConfigGetProbe(const char* group) {
  if (group == nullptr) return nullptr;
  for (const QorctlConfigProbe& p : kProbes)
    if (strcmp(p.group, group) == 0) return &p;
  // Null is the normal answer for groups other than the two in kProbes, so callers have to test
  // for it.
  return nullptr;
}

// Takes the property name from a mapping row. ExtendedAddress7 gives true; the object name
// cfgIPv6Address7 gives false, and so does Address.
bool QorctlConfigIsAddressWithPrefix(const char* property) {
  // A null property is treated as not being such an address. QorctlGetConfigGetPropertyName
  // returns null for an unknown object, so its result can be passed on directly.
  if (property == nullptr) return false;
  for (const char* name : kAddressesWithPrefix)
    if (strcmp(name, property) == 0) return true;
  return false;
}
