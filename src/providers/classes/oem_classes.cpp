// The managed-system table and the class set's start-up and clean-up.
#include "oem_classes.h"

#include <cstring>
#include <iterator>

#include "tracelog.h"

// Builds one row from three names. (ActiveDirectory, Ad, Ad) gives "OEM_ZELKOR_ActiveDirectory",
// OemAdInit, OemAdUninit, MeAdInit and MeAdUninit. The last two arguments are separate because
// they can differ: LocalConfig pairs OemLocalConfigurityInit with MeLocalConfigInit.
#define QOR_MANAGED_ROW(Class, OemName, MeName) \
  {"OEM_ZELKOR_" #Class, Oem##OemName##Init, Oem##OemName##Uninit, Me##MeName##Init, Me##MeName##Uninit}

// The 53 classes, one line each, in registration order.
const ManagedSystemEntry ManagedSystemTable[] = {
    QOR_MANAGED_ROW(QOR, Qor, Qor),
    QOR_MANAGED_ROW(System, System, System),
    QOR_MANAGED_ROW(NIC, Nic, Nic),
    QOR_MANAGED_ROW(DNS, Dns, Dns),
    QOR_MANAGED_ROW(ActiveDirectory, Ad, Ad),
    QOR_MANAGED_ROW(LDAP, LDAP, LDAP),
    QOR_MANAGED_ROW(LDAP_ROLE, LDAPRole, LDAPRole),
    QOR_MANAGED_ROW(SSAD, Ssad, Ssad),
    QOR_MANAGED_ROW(Alert, Alert, Alert),
    QOR_MANAGED_ROW(BMC, Bmc, Bmc),
    QOR_MANAGED_ROW(ConsoleRedirection, Consred, Consred),
    QOR_MANAGED_ROW(CSR, Csr, Csr),
    QOR_MANAGED_ROW(CSRData, CsrData, CsrData),
    QOR_MANAGED_ROW(Certificate, Cert, Cert),
    QOR_MANAGED_ROW(PEF, Pef, Pef),
    QOR_MANAGED_ROW(PET, Pet, Pet),
    QOR_MANAGED_ROW(Qorctl, Qorctl, Qorctl),
    QOR_MANAGED_ROW(Security, Security, Security),
    QOR_MANAGED_ROW(Sensor, Sensor, Sensor),
    QOR_MANAGED_ROW(Serial, Serial, Serial),
    QOR_MANAGED_ROW(SMCLP, Smclp, Smclp),
    QOR_MANAGED_ROW(SMTP, Smtp, Smtp),
    QOR_MANAGED_ROW(SNMP, Snmp, Snmp),
    QOR_MANAGED_ROW(SOL, Sol, Sol),
    QOR_MANAGED_ROW(SSH, Ssh, Ssh),
    QOR_MANAGED_ROW(Telnet, Telnet, Telnet),
    QOR_MANAGED_ROW(User, User, User),
    QOR_MANAGED_ROW(VirtualMedia, VirtMed, VirtMed),
    QOR_MANAGED_ROW(Watchdog, Watchdog, Watchdog),
    QOR_MANAGED_ROW(Webserver, WebServer, WebServer),
    QOR_MANAGED_ROW(IPMISerial, IpmiSerial, IpmiSerial),
    QOR_MANAGED_ROW(IPMILan, IpmiLan, IpmiLan),
    QOR_MANAGED_ROW(MessageLog, MessageLog, MessageLog),
    QOR_MANAGED_ROW(LogRecord, LogRecord, LogRecord),
    QOR_MANAGED_ROW(PowerSupply, PowerSupply, PowerSupply),
    QOR_MANAGED_ROW(IPv6LanNetworking, IPv6, IPv6),
    QOR_MANAGED_ROW(IPSec, IPSec, IPSec),
    QOR_MANAGED_ROW(Ike, Ike, Ike),
    QOR_MANAGED_ROW(IPv6URL, IPv6URL, IPv6URL),
    QOR_MANAGED_ROW(UserDomain, Ud, Ud),
    QOR_MANAGED_ROW(POWER, Power, Power),
    QOR_MANAGED_ROW(SmartCard, SmartCard, SmartCard),
    QOR_MANAGED_ROW(PETIpv6, PetIpv6, PetIpv6),
    QOR_MANAGED_ROW(RemoteImage, RemoteShr, RemoteShr),
    QOR_MANAGED_ROW(RemoteSyslog, RemoteSyslog, RemoteSyslog),
    QOR_MANAGED_ROW(LocalConfig, LocalConfigurity, LocalConfig),
    QOR_MANAGED_ROW(ServerInfo, ServerInfo, ServerInfo),
    QOR_MANAGED_ROW(PKSSH, PKSSH, PKSSH),
    QOR_MANAGED_ROW(SensorRedundancy, SensorRedundancy, SensorRedundancy),
    QOR_MANAGED_ROW(MemvolSD, MemvolSD, MemvolSD),
    QOR_MANAGED_ROW(MemvolPartition, MemvolPartition, MemvolPartition),
    QOR_MANAGED_ROW(KMS_Profile, KmsProfile, KmsProfile),
    QOR_MANAGED_ROW(SELLogging, SELLogging, SELLogging),
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef QOR_MANAGED_ROW

// Only stores pointers and runs no class function. The three hooks are the generic start-up and
// clean-up and the class set's clean-up; OemClassesInit is not among them.
void ManagedSystemInstall() {
  pManagedSystemTable = ManagedSystemTable;
  managedSystemHooks = {CimClassesInit, CimClassesUninit, OemClassesUninit};
}

// No generic classes exist; the hooks keep their place in start-up and shutdown.
CimStatus CimClassesInit() { return CIM_SUCCESS; }
// Has nothing to undo, as CimClassesInit sets nothing up.
CimStatus CimClassesUninit() { return CIM_SUCCESS; }

namespace {

// The order in which OemClassesInit registers the classes (names after "OEM_ZELKOR_").
constexpr const char* kClassInitOrder[] = {
    "System", "QOR", "NIC", "BMC", "User", "ActiveDirectory", "LDAP", "LDAP_ROLE", "SSAD", "Serial", "SOL",
    "DNS", "SNMP", "Alert", "CSR", "CSRData", "SSH", "Telnet", "Webserver", "ConsoleRedirection",
    "VirtualMedia", "Qorctl", "SMCLP", "Security", "Watchdog", "SMTP", "PET", "PEF", "IPMISerial", "IPMILan",
    "Certificate", "PKSSH", "MessageLog", "LogRecord", "Sensor", "PowerSupply", "KMS_Profile",
    "IPv6LanNetworking", "IPSec", "Ike", "IPv6URL", "UserDomain", "POWER", "SmartCard", "PETIpv6",
    "RemoteImage", "RemoteSyslog", "LocalConfig", "ServerInfo", "SensorRedundancy", "MemvolSD",
    "MemvolPartition", "SELLogging",
};
// Catches a name added or dropped by mistake, but not a misspelt one, which FindRow would fail to
// find and OemClassesInit would pass over. A new class needs a table row, a name above and a new
// count here.
static_assert(std::size(kClassInitOrder) == 53);

// Searches the table from the top and stops at its null row; returns nullptr when no name fits.
// The comparison is exact and case-sensitive, so "PET" does not find the PETIpv6 row.
const ManagedSystemEntry* FindRow(const char* shortName) {
  // The prefix has 11 characters, sizeof counting the NUL as a twelfth; "OEM_ZELKOR_NIC" is thus
  // compared from "NIC" on. This relies on every row having the prefix, which QOR_MANAGED_ROW
  // ensures.
  constexpr size_t kPrefix = sizeof "OEM_ZELKOR_" - 1;
  for (const ManagedSystemEntry* row = ManagedSystemTable; row->className != nullptr; ++row) {
    if (std::strcmp(row->className + kPrefix, shortName) == 0) return row;
  }
  return nullptr;
}

}  // namespace

// Follows kClassInitOrder rather than the table, whose order differs: BMC is registered fourth but
// stands tenth in the table. Reordering the table therefore leaves the registration order here
// unchanged.
CimStatus OemClassesInit() {
  for (const char* name : kClassInitOrder) {
    const ManagedSystemEntry* row = FindRow(name);
    if (row == nullptr) continue;  // not built yet
    // A failed class is traced and the loop goes on, so one failure does not keep the later
    // classes from being registered. Only classInit is called; the row's provider functions are
    // not touched.
    if (row->classInit() != CIM_SUCCESS) QOR_TRACE_ASSERT();
  }
  return CIM_SUCCESS;
}

CimStatus OemClassesUninit() {
  // Goes in table order, not in the reverse of registration, and includes classes whose init
  // failed. A class uninit must therefore not depend on another class still being registered, nor
  // on its own init having succeeded.
  for (const ManagedSystemEntry* row = ManagedSystemTable; row->className != nullptr; ++row) row->classUninit();
  return CIM_SUCCESS;
}
