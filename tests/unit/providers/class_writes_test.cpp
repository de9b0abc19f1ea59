// Writes checked by the classes' qualifiers and checks: what is refused sends nothing, what is
// accepted reaches the controller.
#include <gtest/gtest.h>

#include <string>

#include "providers_fixture.h"

namespace {

// The tests compare ledger counts around each write: a refused value must leave the count
// unchanged, and an accepted one must raise it. Most cases sit in one table run against the same
// simulated controller, so an accepted row leaves its value behind for the rows after it.
class ClassWrites : public provtest::ProvidersTest {
 protected:
  size_t Exchanges() const { return qorsim::ReadLedger(dir()).size(); }
};

struct Write {
  const char* path;
  const char* property;
  std::string value;
  CimStatus status;
};

TEST_F(ClassWrites, ValuesAgainstTheCatalogue) {
  Set("user.2.name", "726f6f74000000000000000000000000");  // "root": a named slot takes writes
  // Limits are tested in pairs where both sides matter: MTU refuses 575 and takes 576, VLanId
  // takes 4094 and refuses 4095, and the LDAP server name takes 1024 characters and refuses 1025.
  // Other rows pin rules that a plain range would miss: the idle time refuses 30 although 1920
  // passes, Mode refuses "01" with its leading zero, and the user name refuses a dot.
  const Write writes[] = {
      {"OEM_ZELKOR_NIC", "MTU", "575", 4},
      {"OEM_ZELKOR_NIC", "MTU", "1501", 4},
      {"OEM_ZELKOR_NIC", "MTU", "576", 0},
      {"OEM_ZELKOR_NIC", "VLanId", "0", 4},
      {"OEM_ZELKOR_NIC", "VLanId", "4095", 4},
      {"OEM_ZELKOR_NIC", "VLanId", "4094", 0},
      {"OEM_ZELKOR_NIC", "Mode", "4", 4},
      {"OEM_ZELKOR_NIC", "Mode", "01", 4},
      {"OEM_ZELKOR_NIC", "TeamingMode", "7", 4},
      {"OEM_ZELKOR_NIC", "TeamingMode", "6", 0},
      {"OEM_ZELKOR_IPv6LanNetworking", "PrefixLen", "0", 4},
      {"OEM_ZELKOR_IPv6LanNetworking", "PrefixLen", "129", 4},
      {"OEM_ZELKOR_IPv6LanNetworking", "PrefixLen", "128", 0},
      {"OEM_ZELKOR_IPSec.IPSecurityId=1", "ProtocolPort", "0", 4},
      {"OEM_ZELKOR_IPSec.IPSecurityId=1", "ProtocolPort", "65535", 0},
      {"OEM_ZELKOR_IPSec.IPSecurityId=1", "TransformGroupSetting", "16", 4},
      {"OEM_ZELKOR_IPSec.IPSecurityId=1", "TransformGroupSetting", "20", 0},
      {"OEM_ZELKOR_IPSec.IPSecurityId=1", "RemotePrefix", "24", 4},
      {"OEM_ZELKOR_Ike.IKeyExchangeId=1", "RemotePrefix", "24", 4},
      {"OEM_ZELKOR_Ike.IKeyExchangeId=1", "PFSmode", "3", 4},
      {"OEM_ZELKOR_Ike.IKeyExchangeId=1", "PFSmode", "2", 0},
      {"OEM_ZELKOR_IPMISerial", "InputNLSequence", "0", 4},
      {"OEM_ZELKOR_IPMISerial", "InputNLSequence", "1", 0},
      {"OEM_ZELKOR_SmartCard", "SCLEnabled", "3", 4},
      {"OEM_ZELKOR_SmartCard", "SCLEnabled", "2", 0},
      {"OEM_ZELKOR_DNS", "QorName", std::string(64, 'q'), 4},  // the DNS check passes, MaxLen refuses
      {"OEM_ZELKOR_DNS", "QorName", std::string(63, 'q'), 0},
      {"OEM_ZELKOR_DNS", "QorName", "-qor", 4},
      {"OEM_ZELKOR_Serial", "BaudRate", "38400", 4},
      {"OEM_ZELKOR_Serial", "BaudRate", "57600", 0},
      {"OEM_ZELKOR_Serial", "HistBufSize", "8193", 4},
      {"OEM_ZELKOR_Serial", "IdleTimeout", "30", 4},  // the common idle-time rule
      {"OEM_ZELKOR_Serial", "IdleTimeout", "1921", 4},
      {"OEM_ZELKOR_Serial", "IdleTimeout", "1920", 0},
      {"OEM_ZELKOR_SOL", "AccumulateInterval", "0", 4},
      {"OEM_ZELKOR_SOL", "ChannelPrivLimit", "4", 0},
      {"OEM_ZELKOR_User.UserID=2", "UserName", std::string(17, 'u'), 4},
      {"OEM_ZELKOR_User.UserID=2", "UserName", "ops.admin", 4},
      {"OEM_ZELKOR_User.UserID=2", "Password", "", 4},
      {"OEM_ZELKOR_User.UserID=2", "LanPrivilege", "1", 4},
      {"OEM_ZELKOR_User.UserID=2", "LanPrivilege", "15", 0},
      {"OEM_ZELKOR_ActiveDirectory", "Timeout", "14", 4},
      {"OEM_ZELKOR_ActiveDirectory", "Timeout", "301", 4},
      {"OEM_ZELKOR_ActiveDirectory", "Timeout", "300", 0},
      {"OEM_ZELKOR_ActiveDirectory", "Type", "3", 4},
      {"OEM_ZELKOR_LDAP", "Port", "0", 4},
      {"OEM_ZELKOR_LDAP", "ServerName", std::string(1024, 's'), 0},
      {"OEM_ZELKOR_LDAP", "ServerName", std::string(1025, 's'), 4},
      {"OEM_ZELKOR_LDAP_ROLE.LDAPRoleGroupId=1", "LDAPRoleGroupPrivilege", "512", 4},
      {"OEM_ZELKOR_LDAP_ROLE.LDAPRoleGroupId=1", "LDAPRoleGroupPrivilege", "511", 0},
      {"OEM_ZELKOR_UserDomain.UserDomainId=41", "UserDomainName", "corp", 4},
      {"OEM_ZELKOR_UserDomain.UserDomainId=40", "UserDomainName", "corp", 0},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(std::string(w.path) + " " + w.property + "=" + w.value);
    // The count is taken anew for each row, because accepted rows before it have already added to
    // the ledger.
    const size_t before = Exchanges();
    EXPECT_EQ(api->SetProperty(h, w.path, w.property, w.value.c_str()), w.status);
    if (w.status != 0) {
      EXPECT_EQ(Exchanges(), before) << "nothing sent";
    } else {
      // Only growth is required, so a setter may read first or use several requests for one write
      // without breaking the test.
      EXPECT_GT(Exchanges(), before) << "written";
    }
  }
}

TEST_F(ClassWrites, NoStaticAddressWhileDhcpIsOn) {
  Set("nic.ipv4.dhcp", "1");
  const size_t before = Requests("hxl.HXLIPMSetLANConfigurationParameter").size();
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_NIC", "IpAddress", "10.0.0.5"), 7u);
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_NIC", "Gateway", "0.0.0.0"), 0u);
  // One request more for the two writes together shows that the refused address sent nothing and
  // the gateway was sent once.
  EXPECT_EQ(Requests("hxl.HXLIPMSetLANConfigurationParameter").size(), before + 1) << "only the gateway";
}

// The two refusals differ: the missing property gives 6, while reading the whole instance gives 7
// because the class does not offer that operation. The instance is set up in a proper buffer
// first, so the 7 does not come from a bad argument.
TEST_F(ClassWrites, IPv6HasNoInstanceOperationsAndNoRowForTheAddressCount) {
  char out[64];
  EXPECT_EQ(api->GetProperty(h, "OEM_ZELKOR_IPv6LanNetworking", "NumberOfExtendedIP", sizeof out, out), 6u);
  alignas(8) char buffer[4096];
  ObjMgrInstance* instance = api->InitInstance(buffer, sizeof buffer);
  EXPECT_EQ(api->GetInstance(h, "OEM_ZELKOR_IPv6LanNetworking", nullptr, instance), 7u);
}

}  // namespace
