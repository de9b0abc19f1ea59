// The legacy network commands over the NIC and IPv6 classes: the diagnostic texts of the NIC's
// methods, the settings of getniccfg, and setniccfg's option rules and changes.
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_extcfg.h"

namespace {

using legacytest::Case;
using legacytest::Driver;
using legacytest::kSyntax;
using legacytest::Options;
using legacytest::Result;

// Different failures share this text, so the exit status is what tells them apart: arp ends with 1
// when the provider answers method status 2, and with 2 when the call itself fails with 5.
const char kUnable[] = "ERROR: Unable to perform requested operation.\n";

class Network : public Driver {
 protected:
  // The NIC's link settings: duplex, auto-negotiation, speed, mode, enabled, IPv4 enabled.
  void NicLink(bool enabled) {
    // The bytes follow the order named above, so NicLink(true) stores 1, 1, 2, 0, 1, 1. The cast
    // is needed because a value known only at run time may not narrow from int to char inside
    // braces.
    const char record[] = {1, 1, 2, 0, static_cast<char>(enabled ? 1 : 0), 1};
    // The length is passed because the fourth byte is zero: built from the pointer alone, the
    // string would end after three bytes. A failed ASSERT returns from this helper only, and the
    // calling test goes on.
    ASSERT_TRUE(qorsim::ExtCfgPutRecord(sim.state(), 0x02, 0, std::string(record, sizeof record)));
  }
  // Picks one operation out of the recorded calls and gives each as "path|name", in the order they
  // were made; with no match the list is empty. The name depends on the operation: a method or
  // property name, the comma-joined property list for GetInstance, or nothing for ModifyInstance.
  static std::vector<std::string> Calls(const Result& r, const std::string& operation) {
    std::vector<std::string> out;
    for (const auto& c : r.calls)
      if (c.operation == operation) out.push_back(c.path + "|" + c.name);
    return out;
  }
};

TEST_F(Network, DiagnosticTexts) {
  // The same prefix serves both the scripted answers given to Method and the entries that Calls
  // returns.
  const std::string nic = "OEM_ZELKOR_NIC|";
  // A row holds the words after the subcommand, the options, the expected output, the expected
  // error text and the exit status. In a scripted answer the first number is the result of the
  // call, the second is the method status and the rest is the text. So "2,0" is a failed call,
  // reported here as missing privileges with status 9, while "0,0,..." prints the text with a line
  // break added.
  const Case cases[] = {
      // The NIC provider answers these methods with method status 2.
      {{}, Options(), "", kUnable, 1},
      {{"extra"}, Options(), "", "ERROR: Invalid syntax. The specified subcommand does not require any options.\n", 2},
      {{}, Options().Method(nic + "GetArpInfo=0,0,? (10.0.0.1) at 00:11:22:33:44:55"),
       "? (10.0.0.1) at 00:11:22:33:44:55\n", "", 0},
      {{}, Options().Method(nic + "GetArpInfo=2,0"), "", "ERROR: Insufficient user privileges to perform operation.\n", 9},
      {{}, Options().Method(nic + "GetArpInfo=5,0"), "", kUnable, 2},
  };
  for (const Case& c : cases) Expect("arp", c);
  // Even when the answer is a failure, the method must have been invoked, and exactly once.
  EXPECT_EQ(Calls(Legacy({"arp"}), "InvokeMethod"), (std::vector<std::string>{nic + "GetArpInfo"}));

  Expect("ifconfig", {{}, Options(), "", kUnable, 1});
  // Here ifconfig differs from arp and netstat: a call that fails with 1 gets a text of its own,
  // still with exit status 2.
  Expect("ifconfig", {{}, Options().Method(nic + "GetInterfaceInfo=1,0"), "",
                      "ERROR: Unable to get NIC interface information\n", 2});
  Expect("ifconfig", {{}, Options().Method(nic + "GetInterfaceInfo=0,0,eth0 up"), "eth0 up\n", "", 0});
  Expect("netstat", {{}, Options(), "", kUnable, 1});
  Expect("netstat", {{}, Options().Method(nic + "GetNetworkInfo=4,0"), "", kUnable, 2});
  Expect("netstat", {{}, Options().Method(nic + "GetNetworkInfo=0,0,default via 10.0.0.1"), "default via 10.0.0.1\n", "", 0});

  // ping: one dotted address, refused before anything is sent.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{}, {"10.0.0.1", "10.0.0.2"}, {"host.example.com"}, {"10.0.0"}}) {
    // The number of words picks the message: none or two give the syntax text, while a single word
    // that is no four-part dotted address, such as 10.0.0, gives the address text. Both end with
    // status 2.
    auto r = Expect("ping", {words, Options(), "",
                             words.size() == 1 ? "ERROR: Invalid IP address specified.\n" : kSyntax, 2});
    EXPECT_EQ(Calls(r, "InvokeMethod"), std::vector<std::string>{});
  }
  auto r = Expect("ping", {{"10.0.0.1"}, Options(), "", kUnable, 1});
  // A well-formed address does reach the provider, so the status 1 above comes from its answer and
  // not from the check of the words.
  EXPECT_EQ(Calls(r, "InvokeMethod"), (std::vector<std::string>{nic + "SendPing"}));
  Expect("ping", {{"10.0.0.1"}, Options().Method(nic + "SendPing=0,0,1 packets received"), "1 packets received\n", "", 0});

  // Teaming information: unavailable for an empty answer and for method status 5.
  const char kNoTeam[] = "NIC teaming info is not currently available.\n";
  // This notice goes to the normal output with status 0, so a caller has to read the text to tell
  // it from real teaming data. With method status 5 the text team0 is dropped in favour of the
  // notice.
  Expect("getteaminfo", {{}, Options(), kNoTeam, "", 0});
  Expect("getteaminfo", {{}, Options().Method(nic + "GetTeamingInfo=0,5,team0"), kNoTeam, "", 0});
  // Only the status for missing teaming is treated mildly: method status 3 is an ordinary failure
  // with exit status 1, and its text is dropped as well.
  Expect("getteaminfo", {{}, Options().Method(nic + "GetTeamingInfo=0,3,team0"), "", kUnable, 1});
  Expect("getteaminfo", {{}, Options().Method(nic + "GetTeamingInfo=0,0,team0: 2 ports"), "team0: 2 ports\n", "", 0});
}

TEST_F(Network, Usages) {
  struct {
    const char* word;
    std::string out;
  } cases[] = {
      {"arp", "arp -- display the networking ARP table\n\nUsage:\n\nqorctl arp\n\n"},
      {"ifconfig", "ifconfig -- display network interface information\n\nUsage:\n\nqorctl ifconfig\n\n"},
      {"netstat", "netstat -- display routing table and network statistics\n\nUsage:\n\nqorctl netstat\n\n"},
      {"ping", "ping -- send ICMP echo packets on the network\n\nUsage:\n\nqorctl ping <ipaddress>\n\n"
               "ipaddress : the IP address of the remote endpoint to ping\n\n"},
      {"getniccfg", "getniccfg -- display current network settings\n\nUsage:\n\nqorctl getniccfg\n\n"},
  };
  // The note follows the complete usage text, so help still explains a command that the local tool
  // doesn't offer.
  const std::string note =
      "\nNOTE: The specified subcommand is not supported in the interface that is\ncurrently being used.\n\n";
  for (const auto& c : cases) {
    auto r = Legacy({"help", c.word});
    // arp, ifconfig, netstat and ping are not offered to the local tool: the usage has the note.
    const bool local = std::string(c.word) == "getniccfg";
    EXPECT_EQ(r.out, c.out + (local ? "" : note)) << c.word;
    // Help without a word prints the command list. Each word is searched for with a blank on both
    // sides, so that it can't match as part of a longer word.
    auto list = Legacy({"help"}).out;
    EXPECT_EQ(list.find(" " + std::string(c.word) + " "), local ? list.find(" getniccfg ") : std::string::npos) << c.word;
  }
  // The usage names the joined forms -d6 and -s6. The separate -6, as in "-d -6", is accepted too,
  // as the tests below show, but isn't listed.
  EXPECT_EQ(Legacy({"help", "setniccfg"}).out,
            "setniccfg -- modify network configuration properties\n\nUsage:\n\n"
            "qorctl setniccfg -d\nqorctl setniccfg -d6\nqorctl setniccfg -o\n"
            "qorctl setniccfg -s <ipv4_address> <subnetmask> <ipv4_gateway>\n"
            "qorctl setniccfg -s6 <ipv6_address> <prefix_length> <ipv6_gateway>\n\n"
            "-d  : enable DHCP\n-d6 : enable DHCP6\n-o  : enable/disable NIC\n"
            "-s  : enable static IPv4 address and set parameters\n"
            "-s6 : enable static IPv6 address and set parameters\n\n");
  // For a modular controller both IPv6 usage lines and both of their explanations disappear, in
  // step with setniccfg refusing -d6 there.
  EXPECT_EQ(Legacy({"help", "setniccfg"}, Options().QorType(0x81)).out,
            "setniccfg -- modify network configuration properties\n\nUsage:\n\n"
            "qorctl setniccfg -d\nqorctl setniccfg -o\n"
            "qorctl setniccfg -s <ipv4_address> <subnetmask> <ipv4_gateway>\n\n"
            "-d  : enable DHCP\n-o  : enable/disable NIC\n"
            "-s  : enable static IPv4 address and set parameters\n\n");
  EXPECT_EQ(Legacy({"getteaminfo", "x"}).status, 2u);
}

TEST_F(Network, Getniccfg) {
  NicLink(true);
  // The expected text is kept in parts because the runs below combine them differently: a modular
  // controller prints the IPv4 and IPv6 parts alone, and a shared port changes just the last part.
  std::string ipv4 =
      "\nIPv4 settings:\nNIC Enabled     = 1\nIPv4 Enabled    = 1\nDHCP Enabled    = 0\n"
      "IP Address      = 192.168.0.120\nSubnet Mask     = 255.255.255.0\nGateway         = 192.168.0.1\n";
  std::string ipv6 = "\nIPv6 settings:\nIPv6 Enabled       = 1\nDHCP6 Enabled      = 0\n"
                     "IP Address 1       = 2001:db8::10\nPrefix Length      = 64\nGateway            = 2001:db8::1\n"
                     "Link Local Address = fe80::21a:2bff:fe3c:4d5e/64\nIP Address 2       = 2001:db8::20/64\n";
  // Addresses 3 to 15 are unset and still get a line each. The extra blank after a one-digit
  // number keeps the equals signs aligned: "IP Address 3 " and "IP Address 10" are both 13
  // characters long.
  for (int k = 3; k <= 15; ++k) ipv6 += "IP Address " + std::to_string(k) + (k < 10 ? " " : "") + "      = ::\n";
  const std::string lom = "\nLOM Status:\nNIC Selection   = Dedicated\nLink Detected   = Yes\n"
                          "Speed           = 100Mb/s\nDuplex Mode     = Half Duplex\n";
  auto r = Expect("getniccfg", {{}, Options(), ipv4 + ipv6 + lom, "", 0});
  // The adjacent literals form one string, so this expects a single GetInstance that asks for
  // eleven properties at once. The IPv6 values are printed as well but aren't in that list, so
  // they are read by some other operation.
  EXPECT_EQ(Calls(r, "GetInstance"),
            (std::vector<std::string>{"OEM_ZELKOR_NIC|Enabled,IPv4Enabled,DhcpEnabled,IpAddress,SubnetMask,Gateway,"
                                      "NicSelection,ActiveLOM,LOMLinkStatus,LOMLinkSpeed,LOMLinkMode"}));
  // Modular: no port part, a shorter filter.
  r = Expect("getniccfg", {{}, Options().QorType(0x81), ipv4 + ipv6, "", 0});
  // The five port properties are left out of the request itself, not merely out of the printed
  // text.
  EXPECT_EQ(Calls(r, "GetInstance"),
            (std::vector<std::string>{"OEM_ZELKOR_NIC|Enabled,IPv4Enabled,DhcpEnabled,IpAddress,SubnetMask,Gateway"}));
  // A shared port names its active LOM (the label is wider than the field).
  sim.value("nic.selection", "00");
  sim.value("lom.0", "0101");
  const std::string shared = "\nLOM Status:\nNIC Selection   = Shared\nLink Detected   = Yes\n"
                             "Speed           = 100Mb/s\nDuplex Mode     = Half Duplex\n"
                             "Active LOM in Shared Mode = NIC1\n";
  Expect("getniccfg", {{}, Options(), ipv4 + ipv6 + shared, "", 0});
  // Ends the shared-port setup, so that the runs below don't depend on it.
  sim.value("nic.selection", "02");
  // An unset first address has no prefix-length line.
  ASSERT_EQ(Legacy({"config", "-g", "cfgIPv6LanNetworking", "-o", "cfgIPv6Address1", "::"}).status, 0u);
  // Taking in the start of the next line proves that Gateway comes directly after the unset
  // address.
  const std::string unset = "IP Address 1       = ::\nGateway";
  r = Legacy({"getniccfg"});
  EXPECT_NE(r.out.find(unset), std::string::npos) << r.out;
  // The whole output can be searched, since the IPv4 part says Subnet Mask and never uses this
  // label.
  EXPECT_EQ(r.out.find("Prefix Length"), std::string::npos);

  Expect("getniccfg", {{"-x"}, Options(), "",
                       "ERROR: Invalid syntax. The specified subcommand does not require any options.\n", 2});
  Expect("getniccfg", {{}, Options().Priv(0), "", "ERROR: Insufficient user privileges to perform operation.\n", 9});
}

TEST_F(Network, SetniccfgOptionRules) {
  // The texts overlap in what they forbid, so the order of the checks shows: "-6 -o" breaks both
  // the -6 rule and the -o rule, and the -6 text is the one expected.
  const char kSixAlone[] = "ERROR: The -6 option can only be used in combination with the -d or -s option.\n";
  const char kToggleAlone[] = "ERROR: The -o option cannot be used with any other options.\n";
  const char kStaticAlone[] = "ERROR: The -s option cannot be used with any other options.\n";
  const char kThree[] = "ERROR: The -s option requires IP address, subnet mask, and gateway.\n";
  // Too few values and too many are told apart: one or two values after -s or -s6 give the text
  // about three values, while a fourth gives the syntax text. A stray address counts as another
  // option beside -o, but beside -d it is a syntax error.
  const Case cases[] = {
      {{}, Options(), "", kSyntax, 2},
      {{"-x"}, Options(), "", kSyntax, 2},
      {{"-6"}, Options(), "", kSixAlone, 2},
      {{"-6", "-o"}, Options(), "", kSixAlone, 2},
      {{"-o", "-d"}, Options(), "", kToggleAlone, 2},
      {{"-o", "1.2.3.4"}, Options(), "", kToggleAlone, 2},
      {{"-s", "-d", "1.2.3.4", "255.0.0.0", "1.2.3.1"}, Options(), "", kStaticAlone, 2},
      {{"-s", "1.2.3.4"}, Options(), "", kThree, 2},
      {{"-s6", "::1", "64"}, Options(), "", kThree, 2},
      {{"-s", "1.2.3.4", "255.0.0.0", "1.2.3.1", "4"}, Options(), "", kSyntax, 2},
      {{"-d", "1.2.3.4"}, Options(), "", kSyntax, 2},
      // A modular controller has no IPv6 options at all.
      {{"-d6"}, Options().QorType(0x81), "", kSyntax, 2},
  };
  for (const Case& c : cases) {
    auto r = Expect("setniccfg", c);
    // Refused words must cause neither a property read nor a property write.
    EXPECT_EQ(Calls(r, "GetProperty").size() + Calls(r, "SetProperty").size(), 0u);
  }
}

TEST_F(Network, SetniccfgChanges) {
  // The NIC has to start enabled, because -o flips whatever state it finds. The first run then
  // disables it, and the second can only report ENABLED if the first change was kept.
  NicLink(true);
  Expect("setniccfg", {{"-o"}, Options(), "NIC is now DISABLED\n", "", 0});
  Expect("setniccfg", {{"-o"}, Options(), "NIC is now ENABLED\n", "", 0});
  // The toggle needs the current state, so a failed read ends the command with status 1 instead of
  // guessing a direction.
  Expect("setniccfg", {{"-o"}, Options().Fail("OEM_ZELKOR_NIC|Enabled=1"), "",
                       "ERROR: Unable to determine current NIC state.\n", 1});
  // A write that fails with 2 is reported as missing privileges with status 9, the same mapping as
  // for arp's failed call.
  Expect("setniccfg", {{"-o"}, Options().SetFail("OEM_ZELKOR_NIC|Enabled=2"), "",
                       "ERROR: Insufficient user privileges to perform operation.\n", 9});

  // DHCP on: nothing written when it is on already.
  sim.value("nic.ipv4.dhcp", "1");
  auto r = Expect("setniccfg", {{"-d"}, Options(), "DHCP is already ENABLED\n", "", 0});
  EXPECT_EQ(Calls(r, "SetProperty"), std::vector<std::string>{});
  sim.value("nic.ipv4.dhcp", "0");
  r = Expect("setniccfg", {{"-d"}, Options(), "DHCP is now ENABLED\n", "", 0});
  EXPECT_EQ(Calls(r, "SetProperty"), (std::vector<std::string>{"OEM_ZELKOR_NIC|DhcpEnabled"}));
  // Reads the setting back through another command, so the success message alone isn't enough to
  // pass.
  Expect("getconfig", {{"-g", "cfgLanNetworking", "-o", "cfgNicUseDhcp"}, Options(), "1\n", "", 0});
  Expect("setniccfg", {{"-d6"}, Options(), "DHCP6 is now ENABLED\n", "", 0});
  // Relies on the line before: "-d -6" must mean the same as -d6 to find DHCP6 already on.
  Expect("setniccfg", {{"-d", "-6"}, Options(), "DHCP6 is already ENABLED\n", "", 0});

  // A static IPv4 address: DHCP off, then the three values in one modification.
  r = Expect("setniccfg", {{"-s", "10.0.0.5", "255.255.255.0", "10.0.0.1"}, Options(),
                           "Static IP configuration enabled and modified successfully\n", "", 0});
  // Calls filters for a single operation and can't show how two kinds interleave, so the sequence
  // is collected here by hand. ModifyInstance has no name, which leaves the blank at the end of
  // its entry.
  std::vector<std::string> order;
  for (const auto& c : r.calls)
    if (c.operation == "SetProperty" || c.operation == "ModifyInstance") order.push_back(c.operation + " " + c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"SetProperty DhcpEnabled", "ModifyInstance "}));
  Expect("getconfig", {{"-g", "cfgLanNetworking", "-o", "cfgNicUseDhcp"}, Options(), "0\n", "", 0});
  Expect("getconfig", {{"-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"}, Options(), "10.0.0.5\n", "", 0});
  Expect("getconfig", {{"-g", "cfgLanNetworking", "-o", "cfgNicGateway"}, Options(), "10.0.0.1\n", "", 0});
  // A bad value changes nothing.
  for (const auto& [words, message] :
       {std::pair<std::vector<std::string>, const char*>{{"-s", "10.0.0.300", "255.255.255.0", "10.0.0.1"},
                                                         "Invalid IP address specified."},
        {{"-s", "10.0.0.6", "255.0.255.0", "10.0.0.1"}, "Invalid subnet mask specified."},
        {{"-s", "10.0.0.6", "255.255.255.0", "10.0.0"}, "Invalid gateway address specified."}}) {
    r = Expect("setniccfg", {words, Options(), "", "ERROR: " + std::string(message) + "\n", 2});
    EXPECT_EQ(Calls(r, "SetProperty").size() + Calls(r, "ModifyInstance").size(), 0u) << message;
  }
  Expect("getconfig", {{"-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"}, Options(), "10.0.0.5\n", "", 0});

  // Static IPv6: three settings through config's setter; its own messages and statuses stand.
  r = Expect("setniccfg", {{"-s6", "2001:db8::5", "64", "2001:db8::1"}, Options(),
                           "Static IP configuration enabled and modified successfully\n", "", 0});
  // Unlike IPv4, which changes its three values in one modification, each IPv6 value is a write of
  // its own, with AutoConfig first. The order is part of the expectation.
  EXPECT_EQ(Calls(r, "SetProperty"),
            (std::vector<std::string>{"OEM_ZELKOR_IPv6LanNetworking|AutoConfig", "OEM_ZELKOR_IPv6LanNetworking|Address",
                                      "OEM_ZELKOR_IPv6LanNetworking|PrefixLen", "OEM_ZELKOR_IPv6LanNetworking|Gateway"}));
  Expect("getconfig", {{"-g", "cfgIPv6LanNetworking", "-o", "cfgIPv6Address1"}, Options(), "2001:db8::5\n", "", 0});
  // The address is left to config's setter, so the refusal carries that setter's text and not the
  // "Invalid IP address specified." of the IPv4 path.
  Expect("setniccfg", {{"-s", "-6", "bad", "64", "::1"}, Options().SetFail("OEM_ZELKOR_IPv6LanNetworking|Address=4"),
                       "", "ERROR: The specified object value is not valid.\n", 2});
  // A setter failure without a message of its own gets one.
  Expect("setniccfg", {{"-s6", "2001:db8::5", "64", "::1"}, Options().SetFail("OEM_ZELKOR_IPv6LanNetworking|Gateway=99"),
                       "", kUnable, 1});
  // The IPv4 modification keeps the NIC status words.
  Expect("setniccfg", {{"-s", "10.0.0.5", "255.255.255.0", "10.0.0.1"}, Options().SetFail("OEM_ZELKOR_NIC|DhcpEnabled=5"),
                       "", kUnable, 1});
}

}  // namespace
