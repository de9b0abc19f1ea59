// getconfig over the LAN settings: the NIC and DNS values of the stand-in in table order (two
// classes in one group), one object alone, the display texts, and the directory group in the file.
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_legacy.h"

namespace {

using legacytest::Driver;
using legacytest::Options;

using GetconfigLan = Driver;

// Columns are the printed name, the value and the text that -v appends. Read-only rows carry their
// "# " in the name column. Row order is also read order, so index 11 is cfgDNSServersFromDHCP, the
// first row of the DNS class.
const char* const kLan[][3] = {
    {"cfgNicEnable", "1", " (TRUE)"},
    {"cfgNicIPv4Enable", "1", " (TRUE)"},
    {"cfgNicIpAddress", "192.168.0.120", ""},
    {"cfgNicNetmask", "255.255.255.0", ""},
    {"cfgNicGateway", "192.168.0.1", ""},
    {"cfgNicUseDhcp", "0", " (FALSE)"},
    {"# cfgNicMacAddress", "00:1a:2b:3c:4d:5e", ""},
    {"cfgNicVLanEnable", "0", " (FALSE)"},
    {"cfgNicVLanID", "2", ""},
    {"cfgNicVLanPriority", "0", ""},
    {"cfgNicSelection", "2", " (QOR Dedicated NIC)"},
    {"cfgDNSServersFromDHCP", "0", " (FALSE)"},
    {"cfgDNSServer1", "192.168.0.5", ""},
    {"cfgDNSServer2", "192.168.0.6", ""},
    {"cfgDNSQorName", "qor-sim", ""},
    {"cfgDNSDomainName", "example.com", ""},
    {"cfgDNSDomainNameFromDHCP", "0", " (FALSE)"},
    {"cfgDNSRegisterQor", "1", " (TRUE)"},
};

// Joins the columns of kLan into the expected display: the first row gives "cfgNicEnable=1", or
// "cfgNicEnable=1 (TRUE)" with verbose. Rows with an empty third column look the same in both
// forms.
std::string Lan(bool verbose) {
  std::string out;
  for (const auto& line : kLan) out += std::string(line[0]) + "=" + line[1] + (verbose ? line[2] : "") + "\n";
  return out;
}

TEST_F(GetconfigLan, NicAndDnsValuesInTableOrder) {
  auto r = Legacy({"getconfig", "-g", "cfgLanNetworking"});
  EXPECT_EQ(r.out, Lan(false));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.Reads()[11], "OEM_ZELKOR_DNS|DhcpEnabled") << "each row on its own class";
  r = Legacy({"getconfig", "-g", "cfgLanNetworking", "-v"});
  EXPECT_EQ(r.out, Lan(true));
  // A modular controller leaves out the monolithic-only object (its NIC class has its own table:
  // the VLAN settings read only, the chassis MAC address).
  r = Legacy({"getconfig", "-g", "cfgLanNetworking"}, Options().QorType(0x81));
  EXPECT_EQ(r.out.find("cfgNicSelection"), std::string::npos);
  EXPECT_NE(r.out.find("\n# cfgNicVLanID=2\n"), std::string::npos);
  // Of the 18 rows of kLan only cfgNicSelection goes, and it is not read either, which leaves 17
  // reads.
  EXPECT_EQ(r.Reads().size(), 17u);
  EXPECT_EQ(r.status, 0u);
  r = Legacy({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID"});
  EXPECT_EQ(r.out, "2\n");
  EXPECT_EQ(r.Reads(), std::vector<std::string>{"OEM_ZELKOR_NIC|VLanId"});
  r = Legacy({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgDNSServer2", "-v"});
  EXPECT_EQ(r.out, "192.168.0.6\n") << "-v adds nothing to one object";
}

TEST_F(GetconfigLan, DirectoryGroupsInTheFileExceptOnOlderCorvaneFirmware) {
  const std::string path = dir.file("ldap.ini");
  auto r = Legacy({"getconfig", "-f", path, "-g", "cfgLDAP"});
  EXPECT_EQ(r.status, 0u);
  const std::string file = qortest::ReadFile(path);
  // The header with its newline takes 10 characters and the first setting 15, which makes the 25.
  EXPECT_EQ(file.substr(0, 25), "[cfgLDAP]\ncfgLdapEnable=0");
  EXPECT_NE(file.find("\n# cfgLdapBindPassword=******** (Write-Only)\ncfgLdapSearchFilter="), std::string::npos);
  // The mask stands in for a value that is not fetched, so no read may name the password.
  for (const std::string& read : r.Reads()) EXPECT_EQ(read.find("BindPassword"), std::string::npos);
  ASSERT_TRUE(qorsim::SetControllerIdentity(sim.state(), "Corvane", "02.10"));
  r = Legacy({"getconfig", "-f", path, "-g", "cfgLDAP"});
  // The path still held the first run's text, so an empty file shows that the command truncates it
  // even with nothing to write, and that this counts as success.
  EXPECT_EQ(qortest::ReadFile(path), "");
  EXPECT_EQ(r.status, 0u);
  ASSERT_TRUE(qorsim::SetControllerIdentity(sim.state(), "Corvane", "02.11"));
  // 02.10 and 02.11 are the two sides of the limit; the result must match the file saved before
  // the identity was changed.
  Legacy({"getconfig", "-f", path, "-g", "cfgLDAP"});
  EXPECT_EQ(qortest::ReadFile(path), file);
}

}  // namespace
