// The class set: the four functions of every class (Oem<Class>Init/Uninit, Me<Provider>Init/Uninit,
// defined by the class's file in classes/), the managed-system table and the set's start-up and
// clean-up functions.
#pragma once
#include "managedsys.h"
#include "objmgr.h"

#define QOR_DECLARE_CLASS_FUNCTIONS(Class, Provider) \
  CimStatus Oem##Class##Init();                       \
  CimStatus Oem##Class##Uninit();                     \
  CimStatus Me##Provider##Init();                     \
  CimStatus Me##Provider##Uninit();

QOR_DECLARE_CLASS_FUNCTIONS(Qor, Qor)  // OEM_ZELKOR_QOR
QOR_DECLARE_CLASS_FUNCTIONS(System, System)  // OEM_ZELKOR_System
QOR_DECLARE_CLASS_FUNCTIONS(Nic, Nic)  // OEM_ZELKOR_NIC
QOR_DECLARE_CLASS_FUNCTIONS(Dns, Dns)  // OEM_ZELKOR_DNS
QOR_DECLARE_CLASS_FUNCTIONS(Ad, Ad)  // OEM_ZELKOR_ActiveDirectory
QOR_DECLARE_CLASS_FUNCTIONS(LDAP, LDAP)  // OEM_ZELKOR_LDAP
QOR_DECLARE_CLASS_FUNCTIONS(LDAPRole, LDAPRole)  // OEM_ZELKOR_LDAP_ROLE
QOR_DECLARE_CLASS_FUNCTIONS(Ssad, Ssad)  // OEM_ZELKOR_SSAD
QOR_DECLARE_CLASS_FUNCTIONS(Alert, Alert)  // OEM_ZELKOR_Alert
QOR_DECLARE_CLASS_FUNCTIONS(Bmc, Bmc)  // OEM_ZELKOR_BMC
QOR_DECLARE_CLASS_FUNCTIONS(Consred, Consred)  // OEM_ZELKOR_ConsoleRedirection
QOR_DECLARE_CLASS_FUNCTIONS(Csr, Csr)  // OEM_ZELKOR_CSR
QOR_DECLARE_CLASS_FUNCTIONS(CsrData, CsrData)  // OEM_ZELKOR_CSRData
QOR_DECLARE_CLASS_FUNCTIONS(Cert, Cert)  // OEM_ZELKOR_Certificate
QOR_DECLARE_CLASS_FUNCTIONS(Pef, Pef)  // OEM_ZELKOR_PEF
QOR_DECLARE_CLASS_FUNCTIONS(Pet, Pet)  // OEM_ZELKOR_PET
QOR_DECLARE_CLASS_FUNCTIONS(Qorctl, Qorctl)  // OEM_ZELKOR_Qorctl
QOR_DECLARE_CLASS_FUNCTIONS(Security, Security)  // OEM_ZELKOR_Security
QOR_DECLARE_CLASS_FUNCTIONS(Sensor, Sensor)  // OEM_ZELKOR_Sensor
QOR_DECLARE_CLASS_FUNCTIONS(Serial, Serial)  // OEM_ZELKOR_Serial
QOR_DECLARE_CLASS_FUNCTIONS(Smclp, Smclp)  // OEM_ZELKOR_SMCLP
QOR_DECLARE_CLASS_FUNCTIONS(Smtp, Smtp)  // OEM_ZELKOR_SMTP
QOR_DECLARE_CLASS_FUNCTIONS(Snmp, Snmp)  // OEM_ZELKOR_SNMP
QOR_DECLARE_CLASS_FUNCTIONS(Sol, Sol)  // OEM_ZELKOR_SOL
QOR_DECLARE_CLASS_FUNCTIONS(Ssh, Ssh)  // OEM_ZELKOR_SSH
QOR_DECLARE_CLASS_FUNCTIONS(Telnet, Telnet)  // OEM_ZELKOR_Telnet
QOR_DECLARE_CLASS_FUNCTIONS(User, User)  // OEM_ZELKOR_User
QOR_DECLARE_CLASS_FUNCTIONS(VirtMed, VirtMed)  // OEM_ZELKOR_VirtualMedia
QOR_DECLARE_CLASS_FUNCTIONS(Watchdog, Watchdog)  // OEM_ZELKOR_Watchdog
QOR_DECLARE_CLASS_FUNCTIONS(WebServer, WebServer)  // OEM_ZELKOR_Webserver
QOR_DECLARE_CLASS_FUNCTIONS(IpmiSerial, IpmiSerial)  // OEM_ZELKOR_IPMISerial
QOR_DECLARE_CLASS_FUNCTIONS(IpmiLan, IpmiLan)  // OEM_ZELKOR_IPMILan
QOR_DECLARE_CLASS_FUNCTIONS(MessageLog, MessageLog)  // OEM_ZELKOR_MessageLog
QOR_DECLARE_CLASS_FUNCTIONS(LogRecord, LogRecord)  // OEM_ZELKOR_LogRecord
QOR_DECLARE_CLASS_FUNCTIONS(PowerSupply, PowerSupply)  // OEM_ZELKOR_PowerSupply
QOR_DECLARE_CLASS_FUNCTIONS(IPv6, IPv6)  // OEM_ZELKOR_IPv6LanNetworking
QOR_DECLARE_CLASS_FUNCTIONS(IPSec, IPSec)  // OEM_ZELKOR_IPSec
QOR_DECLARE_CLASS_FUNCTIONS(Ike, Ike)  // OEM_ZELKOR_Ike
QOR_DECLARE_CLASS_FUNCTIONS(IPv6URL, IPv6URL)  // OEM_ZELKOR_IPv6URL
QOR_DECLARE_CLASS_FUNCTIONS(Ud, Ud)  // OEM_ZELKOR_UserDomain
QOR_DECLARE_CLASS_FUNCTIONS(Power, Power)  // OEM_ZELKOR_POWER
QOR_DECLARE_CLASS_FUNCTIONS(SmartCard, SmartCard)  // OEM_ZELKOR_SmartCard
QOR_DECLARE_CLASS_FUNCTIONS(PetIpv6, PetIpv6)  // OEM_ZELKOR_PETIpv6
QOR_DECLARE_CLASS_FUNCTIONS(RemoteShr, RemoteShr)  // OEM_ZELKOR_RemoteImage
QOR_DECLARE_CLASS_FUNCTIONS(RemoteSyslog, RemoteSyslog)  // OEM_ZELKOR_RemoteSyslog
QOR_DECLARE_CLASS_FUNCTIONS(LocalConfigurity, LocalConfig)  // OEM_ZELKOR_LocalConfig
QOR_DECLARE_CLASS_FUNCTIONS(ServerInfo, ServerInfo)  // OEM_ZELKOR_ServerInfo
QOR_DECLARE_CLASS_FUNCTIONS(PKSSH, PKSSH)  // OEM_ZELKOR_PKSSH
QOR_DECLARE_CLASS_FUNCTIONS(SensorRedundancy, SensorRedundancy)  // OEM_ZELKOR_SensorRedundancy
QOR_DECLARE_CLASS_FUNCTIONS(MemvolSD, MemvolSD)  // OEM_ZELKOR_MemvolSD
QOR_DECLARE_CLASS_FUNCTIONS(MemvolPartition, MemvolPartition)  // OEM_ZELKOR_MemvolPartition
QOR_DECLARE_CLASS_FUNCTIONS(KmsProfile, KmsProfile)  // OEM_ZELKOR_KMS_Profile
QOR_DECLARE_CLASS_FUNCTIONS(SELLogging, SELLogging)  // OEM_ZELKOR_SELLogging
#undef QOR_DECLARE_CLASS_FUNCTIONS

// The rows in registration order, then the null row; a class not built yet has no row.
extern const ManagedSystemEntry ManagedSystemTable[];

// Hands the table and the hooks below to the object manager; run before it starts.
void ManagedSystemInstall();

CimStatus CimClassesInit();
CimStatus CimClassesUninit();
// Registers every class of the set (classes only) in the set's own order; 0.
CimStatus OemClassesInit();
// Runs every class uninit once, statuses ignored; 0.
CimStatus OemClassesUninit();
