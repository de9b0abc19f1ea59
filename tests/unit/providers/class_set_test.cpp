// The whole class set through the real managed-system table: the 53 rows in their order, every class
// and provider registered at once within the object manager's pools and string space, the classes
// alone through OemClassesInit, and their clean-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managedsys.h"
#include "oem_classes.h"
#include "omutil.h"
#include "providers_fixture.h"

namespace {

// The rows as the registration table lists them (written out from it, not read from the code).
const std::vector<std::string> kRows = {
    "QOR", "System", "NIC", "DNS", "ActiveDirectory", "LDAP", "LDAP_ROLE", "SSAD", "Alert", "BMC",
    "ConsoleRedirection", "CSR", "CSRData", "Certificate", "PEF", "PET", "Qorctl", "Security", "Sensor", "Serial",
    "SMCLP", "SMTP", "SNMP", "SOL", "SSH", "Telnet", "User", "VirtualMedia", "Watchdog", "Webserver", "IPMISerial",
    "IPMILan", "MessageLog", "LogRecord", "PowerSupply", "IPv6LanNetworking", "IPSec", "Ike", "IPv6URL", "UserDomain",
    "POWER", "SmartCard", "PETIpv6", "RemoteImage", "RemoteSyslog", "LocalConfig", "ServerInfo", "PKSSH",
    "SensorRedundancy", "MemvolSD", "MemvolPartition", "KMS_Profile", "SELLogging",
};

class ClassSet : public provtest::ProvidersTest {
 protected:
  static std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    for (const ManagedSystemEntry* row = ManagedSystemTable; row->className != nullptr; ++row)
      names.push_back(row->className);
    return names;
  }
  static std::string Full(const std::string& name) { return "OEM_ZELKOR_" + name; }
};

TEST_F(ClassSet, TheTableHoldsTheFiftyThreeClassesInOrder) {
  std::vector<std::string> want;
  for (const std::string& name : kRows) want.push_back(Full(name));
  EXPECT_EQ(TableNames(), want);
}

TEST_F(ClassSet, EveryClassAndProviderRegistersAtOnce) {
  // The eager walk stops at the first failure: 0 means all 53 class and provider inits passed, with
  // no 503 from the pools or the string block and no name or qualifier refused.
  ASSERT_EQ(ManagedSystemInit(), 0u);
  for (const std::string& name : TableNames()) {
    EXPECT_NE(ObjMgrFindClass(name.c_str()), nullptr) << name;
    EXPECT_NE(ObjMgrGetProviderObject(name.c_str()), nullptr) << name;
  }
  EXPECT_EQ(ManagedSystemUninit(), 0u);
  for (const std::string& name : TableNames()) EXPECT_EQ(ObjMgrFindClass(name.c_str()), nullptr) << name;
}

TEST_F(ClassSet, ClassesAloneThenTheirCleanUp) {
  ASSERT_EQ(OemClassesInit(), 0u);
  for (const std::string& name : TableNames()) EXPECT_NE(ObjMgrFindClass(name.c_str()), nullptr) << name;
  // A known class without a provider: the client's call finds no provider for it.
  char out[300] = "";
  EXPECT_EQ(api->GetProperty(h, "OEM_ZELKOR_SMTP", "ServerIpAddress", sizeof out, out), 5u);
  EXPECT_EQ(ObjMgrGetProviderObject("OEM_ZELKOR_SMTP"), nullptr);

  EXPECT_EQ(OemClassesUninit(), 0u);
  for (const std::string& name : TableNames()) EXPECT_EQ(ObjMgrFindClass(name.c_str()), nullptr) << name;
  // A second run only collects error statuses from classes that are gone.
  EXPECT_EQ(OemClassesUninit(), 0u);
  for (const ManagedSystemEntry* row = ManagedSystemTable; row->className != nullptr; ++row)
    EXPECT_NE(row->classUninit(), 0u) << row->className;
  // A lookup registers a class and its provider again.
  EXPECT_NE(api->GetProperty(h, "OEM_ZELKOR_SMTP", "ServerIpAddress", sizeof out, out), 5u);
  EXPECT_NE(ObjMgrGetProviderObject("OEM_ZELKOR_SMTP"), nullptr);
}

}  // namespace
