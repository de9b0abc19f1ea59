// getconfig over the IPv6 settings: extended addresses shown with their prefix lengths (an unset
// address as "::" alone) and no line of their own for the prefix rows; the labelled lines and the
// "::" probe that getniccfg takes from the same tables.
#include <string>
#include <vector>

#include "legacy_fixture.h"

namespace {

using legacytest::Driver;
using legacytest::Options;

using GetconfigIpv6 = Driver;

const std::string kIpv6Head =
    "cfgIPv6Enable=1\n"
    "cfgIPv6Address1=2001:db8::10\n"
    "cfgIPv6Gateway=2001:db8::1\n"
    "cfgIPv6PrefixLength=64\n"
    "cfgIPv6AutoConfig=0\n"
    "# cfgIPv6LinkLocalAddress=fe80::21a:2bff:fe3c:4d5e/64\n"
    "# cfgIPv6Address2=2001:db8::20/64\n";

std::string Ipv6Group() {
  std::string out = kIpv6Head;
  for (int n = 3; n <= 15; ++n) out += "# cfgIPv6Address" + std::to_string(n) + "=::\n";
  return out + "cfgIPv6DNSServersFromDHCP6=0\ncfgIPv6DNSServer1=2001:db8::53\ncfgIPv6DNSServer2=\n";
}

TEST_F(GetconfigIpv6, Ipv6AddressesWithTheirPrefixLengthsAndNoPrefixLines) {
  auto r = Legacy({"getconfig", "-g", "cfgIPv6LanNetworking"});
  EXPECT_EQ(r.out, Ipv6Group());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  // Every row is read once, the prefix rows right after their addresses, in table order.
  const std::vector<std::string> reads = r.Reads();
  ASSERT_EQ(reads.size(), 38u);
  EXPECT_EQ(reads[5], "OEM_ZELKOR_IPv6LanNetworking|LinkLocalAddress");
  EXPECT_EQ(reads[6], "OEM_ZELKOR_IPv6LanNetworking|LinkLocalPrefixLength");
  EXPECT_EQ(reads[36], "OEM_ZELKOR_IPv6LanNetworking|DnsServer1");
  // The group name is found in any letter case; an object alone is its value.
  EXPECT_EQ(Legacy({"getconfig", "-g", "CFGIPV6LANNETWORKING"}).out, Ipv6Group());
  r = Legacy({"getconfig", "-g", "cfgIPv6LanNetworking", "-o", "cfgipv6address2"});
  EXPECT_EQ(r.out, "2001:db8::20\n");
  EXPECT_EQ(r.status, 0u);
}

TEST_F(GetconfigIpv6, LabelledLinesAndTheUnsetAddressProbe) {
  struct Case {
    const char* object;
    std::string out;
  } cases[] = {
      {"cfgIPv6Enable", "\nIPv6 settings:\nIPv6 Enabled       = 1\n"},
      {"cfgIPv6AutoConfig", "DHCP6 Enabled      = 0\n"},
      {"cfgIPv6Address1", "IP Address 1       = 2001:db8::10\n"},
      {"cfgIPv6PrefixLength", "Prefix Length      = 64\n"},
      {"cfgIPv6Address2", "IP Address 2       = 2001:db8::20/64\n"},
      {"cfgIPv6Address15", "IP Address 15      = ::\n"},
      {"cfgIPv6LinkLocalAddress", "Link Local Address = fe80::21a:2bff:fe3c:4d5e/64\n"},
      {"cfgIPv6Gateway", "Gateway            = 2001:db8::1\n"},
      {"cfgIPv6DNSServer1", ""},
      {"CFGIPV6GATEWAY", ""},  // read, but the labels are compared exactly
  };
  for (const Case& c : cases) {
    auto r = Legacy({"displayobject", "cfgIPv6LanNetworking", c.object, "0", "1"});
    EXPECT_EQ(r.out, c.out) << c.object;
    EXPECT_EQ(r.status, 0u) << c.object;
  }
  EXPECT_EQ(Legacy({"ipaddress", "cfgIPv6LanNetworking", "cfgIPv6Address3", "0"}).status, 1u);
  EXPECT_EQ(Legacy({"ipaddress", "cfgIPv6LanNetworking", "cfgIPv6Address2", "0"}).status, 0u);
  auto r = Legacy({"ipaddress", "cfgNoSuch", "cfgIPv6Address2", "0"});
  EXPECT_EQ(r.err, "ERROR: Invalid group name specified.\n");
  EXPECT_EQ(r.status, 0u);
  r = Legacy({"ipaddress", "cfgIPv6LanNetworking", "cfgIPv6Address2", "1"});
  EXPECT_EQ(r.err, "ERROR: The specified group is not indexed and does not support -i.\n");
  EXPECT_EQ(r.status, 0u);
  r = Legacy({"ipaddress", "cfgIPv6LanNetworking", "cfgIPv6Address2", "0"}, Options().Priv(2));
  EXPECT_EQ(r.err, "ERROR: Insufficient user privileges to perform operation.\n");
  EXPECT_EQ(r.status, 0u);
}

}  // namespace
