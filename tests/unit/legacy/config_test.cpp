// config over the configuration tables, the object manager and the NIC, IPMI-over-LAN, power and
// filter classes: the option rules, the negative-value pre-pass, the consistency rules, the answers
// to validation and setting, and configuration files applied in two passes.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "legacy_fixture.h"

namespace {

using legacytest::Driver;
using legacytest::kSyntax;
using legacytest::Options;
using legacytest::Result;

// Base fixture for both groups of tests: the single-object tests use it directly and ConfigFile
// below derives from it, which is why its helpers are protected. The tests judge a run by its
// output, its status and the calls it recorded.
class Config : public Driver {
 protected:
  // Filters the recorded calls by operation name and joins path and property as "path|name". Call
  // order and repeats are kept, so comparing with a whole vector checks the number and order of
  // calls as well as their targets.
  static std::vector<std::string> Operations(const Result& r, const std::string& operation) {
    std::vector<std::string> out;
    for (const auto& c : r.calls)
      if (c.operation == operation) out.push_back(c.path + "|" + c.name);
    return out;
  }
  // Replaces any earlier content of the file. The temporary stream closes at the end of the
  // statement, so the text is on disk before the next run reads it. Tests then pass the bare name
  // to -f.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name)) << text;
  }
};

// Each call of Legacy is a run of its own. A value written by one and read by the next must
// therefore have reached the simulated controller's stored state.
TEST_F(Config, SetsOneObjectAndTheNextReadSeesIt) {
  auto r = Legacy({"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"});
  EXPECT_EQ(r.out, "Object value modified successfully\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  // Compared as a whole list: one write, to this property and no other.
  EXPECT_EQ(Operations(r, "SetProperty"), (std::vector<std::string>{"OEM_ZELKOR_NIC|VLanId"}));
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID"}).out, "5\n");
  // Group and object names are taken ignoring case.
  EXPECT_EQ(Legacy({"config", "-g", "CFGLANNETWORKING", "-o", "cfgnicvlanid", "6"}).status, 0u);
  // The value 6 differs from the 5 set before, so this read proves that the upper and lower case
  // spelling reached the same property instead of only being accepted.
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID"}).out, "6\n");

  // A negative value keeps its "-" and is refused by the setter; the stored value stays.
  r = Legacy({"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "-5"});
  // Without the pre-pass "-5" would be taken for an unknown option and answered with the syntax
  // error. The message below shows that it got through as a value.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERROR: The specified object value is not valid.\n");
  EXPECT_EQ(r.status, 2u);
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID"}).out, "6\n");
}

// Runs -c on a property of each of two groups, then on a value that is refused. Both the accepted
// and the refused value must leave the SetProperty list empty.
TEST_F(Config, ValidateOnlyNeverSets) {
  for (const auto& [group, object, path] :
       {std::tuple<const char*, const char*, const char*>{"cfgSerial", "cfgSerialBaudRate", "OEM_ZELKOR_Serial|BaudRate"},
        {"cfgIpmiSerial", "cfgIpmiSerialBaudRate", "OEM_ZELKOR_IPMISerial|BaudRate"}}) {
    auto r = Legacy({"config", "-c", "-g", group, "-o", object, "57600"});
    EXPECT_EQ(r.out, "Object value is valid\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0u);
    // This list must not be empty: it proves the check reached the class. Without it, the empty
    // SetProperty list below would also fit a run that did nothing.
    EXPECT_EQ(Operations(r, "ValidateProperty"), (std::vector<std::string>{path}));
    EXPECT_EQ(Operations(r, "SetProperty"), std::vector<std::string>{});
  }
  // A value the class refuses: 5 and no message, nothing set.
  auto r = Legacy({"config", "-c", "-g", "cfgIpmiSerial", "-o", "cfgIpmiSerialBaudRate", "1234"});
  // Joining both streams checks in one step that each of them is empty.
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(r.status, 5u);
  EXPECT_EQ(Operations(r, "SetProperty"), std::vector<std::string>{});
}

// Each row gives the words after "config", the run's options, the expected output and error text,
// and the status. Many rows share status 2, so the text is what tells one rule from another, and a
// few rows expect no text at all.
TEST_F(Config, OptionRulesAndPrePass) {
  const std::string g = "cfgLanNetworking";
  const legacytest::Case cases[] = {
      {{}, Options(), "", "ERROR: No options were specified. The subcommand requires options to be used.\n", 2},
      {{"-x"}, Options(), "", kSyntax, 2},
      {{"-g", g, "-g", g}, Options(), "", kSyntax, 2},
      {{"-c"}, Options(), "", "ERROR: Invalid syntax. The -c option is only valid with -f or -g.\n", 2},
      {{"-p", "-i", "1"}, Options(), "", "ERROR: Invalid syntax. The -p option is only valid with -f.\n", 2},
      {{"-i", "1"}, Options(), "", "ERROR: Invalid syntax. The -i option is only valid with -g and -o.\n", 2},
      {{"-o", "cfgNicVLanID", "5"}, Options(), "", "", 2},
      {{"-f", "x.ini", "-i", "1"}, Options(), "", "ERROR: Invalid syntax. The -f option is only valid with -p and -c.\n", 2},
      {{"-f", "x.ini", "-o", "x"}, Options(), "", "ERROR: Invalid syntax. The -f option is only valid with -p and -c.\n", 2},
      {{"-f", "x.ini"}, Options().Iface(0x10), "The specified option is not supported with the interface being used.\n", "", 11},
      {{"-g", g, "-f", "x.ini"}, Options(), "", "ERROR: Invalid syntax. The -g option is only valid with -o, -i, and -c.\n", 2},
      {{"-g", g, "-p", "-o", "cfgNicVLanID", "5"}, Options(), "",
       "ERROR: Invalid syntax. The -g option is only valid with -o, -i, and -c.\n", 2},
      {{"-g", g, "5"}, Options(), "", "ERROR: Invalid syntax. The -g option requires -o to also be specified.\n", 2},
      {{"-g", g, "-o", "cfgNicVLanID"}, Options(), "", "ERROR: Invalid syntax. An object value must be specified.\n", 2},
      {{"-g", g, "-o", "cfgNicVLanID", "5"}, Options().Priv(1), "",
       "ERROR: Insufficient user privileges to perform operation.\n", 9},
      {{"-g", "cfgNoSuch", "-o", "cfgNicVLanID", "5"}, Options(), "", "ERROR: Invalid group name specified.\n", 4},
      {{"-g", g, "-o", "cfgNoSuch", "5"}, Options(), "", "ERROR: Invalid object name specified.\n", 5},
      {{"-g", "cfgUserAdmin", "-o", "cfgUserAdminUserName", "x"}, Options(), "",
       "ERROR: The indexed group specified requires -i <index>.\n", 2},
      {{"-g", "cfgUserAdmin", "-o", "cfgUserAdminUserName", "-i", "17", "x"}, Options(), "",
       "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n", 2},
      {{"-g", "cfgUserAdmin", "-o", "cfgUserAdminUserName", "-i", "0", "x"}, Options(), "",
       "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n", 2},
      // After -i a negative number is the index, not the value.
      {{"-g", "cfgUserAdmin", "-o", "cfgUserAdminUserName", "-i", "-5", "x"}, Options(), "",
       "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n", 2},
      {{"-g", g, "-o", "cfgNicVLanID", "-i", "1", "5"}, Options(), "",
       "ERROR: The specified group is not indexed and does not support -i.\n", 2},
      // Only the first negative number is taken as the value; a second is an unknown option.
      {{"-g", g, "-o", "cfgNicVLanID", "-5", "-6"}, Options(), "", kSyntax, 2},
      // A negative value longer than 254 characters after its "-": 2 without a message.
      {{"-g", g, "-o", "cfgNicVLanID", "-" + std::string(255, '7')}, Options(), "", "", 2},
      {{"-g", g, "-o", "cfgNicVLanID", "-" + std::string(254, '7')}, Options(), "",
       "ERROR: The specified object value is not valid.\n", 2},
      {{"-g", g, "-o", "cfgNicMacAddress", "00:11:22:33:44:55"}, Options(), "",
       "ERROR: The specified object is READ ONLY and cannot be modified.\n", 2},
      // Controller-type rules: the monolithic group on a modular controller.
      {{"-g", "cfgIpmiSerial", "-o", "cfgIpmiSerialBaudRate", "57600"}, Options().QorType(0x81), "",
       "ERROR: This option is not supported on this type of Corvex.\n", 11},
      {{"-c", "-g", "cfgIpmiSerial", "-o", "cfgIpmiSerialBaudRate", "57600"}, Options().QorType(0x81), "",
       "ERROR: This option is not supported on this type of Corvex.\n", 11},
  };
  for (const legacytest::Case& c : cases) {
    auto r = Expect("config", c);
    // One row may call SetProperty: the "-" followed by 254 digits. It passes the length check,
    // reaches the setter and is refused there with "not valid." and 2. With 255 digits the run
    // ends earlier, without a message, and so falls under the check below.
    if (c.status != 2 || c.err.find("not valid.") == std::string::npos) {
      // The last word labels a failure; cutting it to 24 characters keeps the 255-digit value from
      // flooding the report.
      EXPECT_EQ(Operations(r, "SetProperty"), std::vector<std::string>{}) << c.words.back().substr(0, 24);
    }
  }
}

// A group that depends on the command service is answered like an unknown name, with the same text
// and status 4 as cfgNoSuch in the table above, although cfgLogging exists.
TEST_F(Config, GroupsOfTheCommandServiceNeedIt) {
  sim.value("cmdservice.unavailable", "1");
  auto r = Legacy({"config", "-g", "cfgLogging", "-o", "cfgLoggingSELOEMEventFilterEnable", "1"});
  EXPECT_EQ(r.err, "ERROR: Invalid group name specified.\n");
  EXPECT_EQ(r.status, 4u);
}

// The order matters here. The table runs with DHCP on, which its address and gateway rows need;
// later steps turn DHCP off and repeat the address change, which then succeeds.
TEST_F(Config, ConsistencyRules) {
  sim.value("nic.ipv4.dhcp", "1");
  // The field reads is the exact list of properties the run may read. An empty list means that the
  // rule decides from the group, index and value alone, as for user 1 or filter 21.
  struct RuleCase {
    std::vector<std::string> words;
    Options options;
    std::string out, err;
    unsigned status;
    std::vector<std::string> reads;
  } cases[] = {
      {{"-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "10.0.0.5"}, Options(), "",
       "ERROR: The requested object is not allowed to be configured if DHCP is enabled.\n", 12,
       {"OEM_ZELKOR_NIC|DhcpEnabled"}},
      {{"-g", "cfgLanNetworking", "-o", "cfgNicGateway", "10.0.0.1"}, Options(), "",
       "ERROR: The requested object is not allowed to be configured if DHCP is enabled.\n", 12,
       {"OEM_ZELKOR_NIC|DhcpEnabled"}},
      {{"-g", "cfgUserAdmin", "-o", "cfgUserAdminUserName", "-i", "1", "x"}, Options(), "",
       "ERROR: Modifying the user configuration at index 1 is not allowed.\n", 12, {}},
      {{"-g", "cfgEmailAlert", "-o", "cfgEmailAlertAddress", "-i", "2", "@example.com"}, Options(), "",
       "ERROR: The Destination Email Address is invalid.\n", 2, {}},
      {{"-g", "cfgIpmiPef", "-o", "cfgIpmiPefAction", "-i", "21", "1"}, Options(), "",
       "ERROR: The specified object is READ ONLY for this index and cannot be modified\n", 1000, {}},
      // The filter's key value must be read before its action is set; no controller gives it.
      {{"-g", "cfgIpmiPef", "-o", "cfgIpmiPefAction", "-i", "3", "1"}, Options(), "",
       "ERROR: Unable to perform requested operation.\nERROR: Failed to set the object value.\n", 1,
       {"OEM_ZELKOR_PEF.FilterIndex=3|FilterKeyValue"}},
      // A read that fails: the rule cannot be decided (the setter's 1 adds config's own line).
      {{"-g", "cfgLanNetworking", "-o", "cfgDNSServer1", "10.0.0.53"}, Options().Fail("OEM_ZELKOR_DNS|DhcpEnabled=1"),
       "", "ERROR: Unable to perform requested operation.\nERROR: Failed to set the object value.\n", 1,
       {"OEM_ZELKOR_DNS|DhcpEnabled"}},
      // The policy of sensor redundancy is never set.
      {{"-g", "cfgSensorRedundancy", "-o", "cfgSensorRedundancyPolicy", "-i", "1", "2"}, Options(),
       "Object value modified successfully\n", "", 0, {}},
  };
  // Failures are labelled with words[3], the object name, so each row has to begin with -g, group,
  // -o, object in that order.
  for (const RuleCase& c : cases) {
    auto r = Expect("config", {c.words, c.options, c.out, c.err, c.status});
    EXPECT_EQ(r.Reads(), c.reads) << c.words[3];
    // This holds for the last row too: it reports success with status 0 and still makes no
    // SetProperty call.
    EXPECT_EQ(Operations(r, "SetProperty"), std::vector<std::string>{}) << c.words[3];
  }
  // Auto-configuration of IPv6 keeps its addresses.
  ASSERT_EQ(Legacy({"setniccfg", "-d6"}).status, 0u);
  // The preceding setniccfg run has to succeed first, since the refusal depends on the AutoConfig
  // value it leaves behind. That property is the only one the rule reads.
  auto r = Legacy({"config", "-g", "cfgIPv6LanNetworking", "-o", "cfgIPv6Gateway", "::1"});
  EXPECT_EQ(r.err, "ERROR: The requested object is not allowed to be configured if Auto Config \nis enabled.\n");
  EXPECT_EQ(r.status, 12u);
  EXPECT_EQ(r.Reads(), (std::vector<std::string>{"OEM_ZELKOR_IPv6LanNetworking|AutoConfig"}));
  // DHCP for DNS needs DHCP on the NIC; a false value is not checked.
  sim.value("nic.ipv4.dhcp", "0");
  // DHCP on the NIC has just been turned off, so asking for 1 here breaks the rule and ends with
  // 12.
  r = Legacy({"config", "-g", "cfgLanNetworking", "-o", "cfgDNSServersFromDHCP", "1"});
  EXPECT_EQ(r.err,
            "ERROR: DHCP is required to be enabled on the NIC before DHCP can be enabled for DNS\n"
            "server or domain name objects.\n");
  EXPECT_EQ(r.status, 12u);
  // The value 0 cannot conflict with the NIC setting, so the rule is expected to read nothing.
  // Using -c keeps this step from changing the stored value.
  r = Legacy({"config", "-c", "-g", "cfgLanNetworking", "-o", "cfgDNSServersFromDHCP", "0"});
  EXPECT_EQ(r.Reads(), std::vector<std::string>{});
  // The refused action left the filter as it was.
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgIpmiPef", "-o", "cfgIpmiPefAction", "-i", "3"}).out, "0\n");
  // With DHCP off the address is set.
  r = Legacy({"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "10.0.0.5"});
  // The same object and address were refused with 12 in the first row of the table. Only the DHCP
  // setting differs now.
  EXPECT_EQ(r.out, "Object value modified successfully\n");
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"}).out, "10.0.0.5\n");
}

// Forces the answer to SetProperty and checks how config turns it into text and status. The
// mapping depends on the object: 7 gives status 1 for the VLAN ID but 12 with a text about blank
// names for a user's enable flag, and 6 names the missing index only for the user.
TEST_F(Config, AnswersToSetting) {
  // Common start of the scripts; each VLAN row appends the number that SetProperty is to answer,
  // so "1000" makes the whole script "OEM_ZELKOR_NIC|VLanId=1000".
  const std::string nic = "OEM_ZELKOR_NIC|VLanId=";
  // Unlike legacytest::Case, this one holds a script in place of options, because a forced answer
  // is all that varies between runs.
  struct Case {
    std::vector<std::string> words;
    std::string script;
    std::string out, err;
    unsigned status;
  } cases[] = {
      {{"-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"}, nic + "1000", "", "", 1000},
      {{"-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"}, nic + "2", "",
       "ERROR: Insufficient user privileges to perform operation.\n", 9},
      {{"-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"}, nic + "11", "",
       "ERROR: Another object exists with the specified value. Duplicate values are not\n"
       "allowed for the requested object.\n", 14},
      {{"-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"}, nic + "6", "",
       "ERROR: The specified object is not recognized by Corvane.\n", 8},
      {{"-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"}, nic + "507", "",
       "ERROR: Resource currently in use by another process. Please retry again later.\n", 18},
      {{"-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"}, nic + "26", "",
       "ERROR: Unable to perform the requested operation. Make sure SD card is inserted.\n", 8},
      // Unnamed statuses: 1 without a message of the setter's own.
      {{"-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"}, nic + "7", "", "ERROR: Failed to set the object value.\n", 1},
      {{"-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"}, nic + "99", "", "ERROR: Failed to set the object value.\n", 1},
      {{"-g", "cfgIpmiLan", "-o", "cfgIpmiLanEnable", "1"}, "OEM_ZELKOR_IPMILan|Enabled=1",
       "The specified object value cannot be configured. If smart card logon is enabled\n"
       "serial, SSH, telnet and IPMIoverLAN is disabled by force and cannot be enabled\n",
       "ERROR: Failed to set the object value.\n", 1},
      {{"-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice", "PXE"}, "OEM_ZELKOR_ServerInfo|ServerBootDevice=1", "",
       "ERROR: Failed to set the object value.\n", 1000},
      {{"-g", "cfgUserAdmin", "-o", "cfgUserAdminUserName", "-i", "3", "x"}, "OEM_ZELKOR_User.UserID=3|UserName=11", "",
       "ERROR: The specified user already exists. Duplicate user names are not allowed.\n", 14},
      {{"-g", "cfgUserAdmin", "-o", "cfgUserAdminEnable", "-i", "3", "1"}, "OEM_ZELKOR_User.UserID=3|Enabled=7", "",
       "ERROR: The specified value is not allowed to be configured if the username or password\nis blank.\n", 12},
      {{"-g", "cfgUserAdmin", "-o", "cfgUserAdminEnable", "-i", "3", "1"}, "OEM_ZELKOR_User.UserID=3|Enabled=6", "",
       "ERROR: The specified object at index 3 does not exist.\n", 8},
  };
  for (const Case& c : cases) {
    // The rows leave out the subcommand, so it is put in front of their words here.
    std::vector<std::string> words = {"config"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    auto r = Legacy(words, Options().SetFail(c.script));
    // The script serves as the label because the VLAN rows all run the same words and differ only
    // in the forced answer.
    EXPECT_EQ(r.out, c.out) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
    EXPECT_EQ(r.status, c.status) << c.script;
  }
  // The line about the local video.
  auto r = Legacy({"config", "-g", "cfgQorTuning", "-o", "cfgQorTuneLocalServerVideo", "0"},
                  Options().SetFail("OEM_ZELKOR_QOR|LocalServerVideo=0"));
  // The scripted answer is 0, so this is no failure case. The warning is expected to be the whole
  // output, in place of the usual line about a modified value.
  EXPECT_EQ(r.out, "If the local server video is turned ON it will take 15 seconds to turn OFF\n");
}

// The counterpart of the test above for -c. The same answer can end differently: 11 for the VLAN
// ID gives a message and 14 when setting, but a silent 2 when only validating.
TEST_F(Config, AnswersToValidation) {
  // Shared by the table and by the first trace run below; unlike the rows of the previous test it
  // already contains the subcommand.
  const std::vector<std::string> vlan = {"config", "-c", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"};
  struct Case {
    std::string script;
    std::string err;
    unsigned status;
  } cases[] = {
      {"OEM_ZELKOR_NIC|VLanId=2", "ERROR: Insufficient user privileges to perform operation.\n", 9},
      {"OEM_ZELKOR_NIC|VLanId=11", "", 2},
      {"OEM_ZELKOR_NIC|VLanId=1", "", 2},
      {"OEM_ZELKOR_NIC|VLanId=4", "", 5},
  };
  for (const Case& c : cases) {
    auto r = Legacy(vlan, Options().ValidateFail(c.script));
    EXPECT_EQ(r.out, "") << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
    EXPECT_EQ(r.status, c.status) << c.script;
    // A failed validation must not fall through to the setter, whichever answer it got.
    EXPECT_EQ(Operations(r, "SetProperty"), std::vector<std::string>{}) << c.script;
  }
  // A duplicate user name keeps its own text and 14 in validation as well, unlike the silent 2 of
  // the VLAN ID. The script names the class without an index, whereas SetFail above names the
  // instance UserID=3.
  auto r = Legacy({"config", "-c", "-g", "cfgUserAdmin", "-o", "cfgUserAdminUserName", "-i", "3", "root"},
                  Options().ValidateFail("OEM_ZELKOR_User|UserName=11"));
  EXPECT_EQ(r.err, "ERROR: The specified user already exists. Duplicate user names are not allowed.\n");
  EXPECT_EQ(r.status, 14u);
  // The failure trace shows the value, except for a write-only property.
  r = Legacy(vlan, Options().ValidateFail("OEM_ZELKOR_NIC|VLanId=11").Trace());
  // Searching for the value together with the closing parenthesis ties the 5 to the traced call,
  // so a stray 5 elsewhere in the output does not count.
  EXPECT_NE(r.out.find("VLanId, 5)"), std::string::npos) << r.out;
  r = Legacy({"config", "-c", "-g", "cfgServerPower", "-o", "cfgServerPowerConsumptionClear", "secret42"},
             Options().ValidateFail("OEM_ZELKOR_POWER|Clear=11").Trace());
  // The value must not appear anywhere in the output. The next check then requires the mask in its
  // place, so a trace that was missing altogether would not pass.
  EXPECT_EQ(r.out.find("secret42"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Clear, ********)"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 2u);
}

}  // namespace

namespace {

using legacytest::Driver;
using legacytest::Options;

// Adds to Config what the tests of -f need. In this mode a run first validates the keys of the
// file and then sets them, and it shows its progress on one line that it keeps overwriting.
class ConfigFile : public Config {
 protected:
  // What a run prints to clear the progress line: back to the first column, 77 spaces over the old
  // text, and back again. Tests with exact output have to count each of these.
  const std::string wipe = "\r" + std::string(77, ' ') + "\r";
};

// Mixes the kinds of lines a file can hold. The commented MAC address still counts as a key, while
// the write-only placeholders do not, so the file has four keys: three for the NIC and one for
// IPMI over LAN. Its first "=9" is the VLAN ID, which the -c part of the next test relies on when
// it replaces that text.
const char kLanAndIpmiLan[] =
    "[cfgLanNetworking]\n"
    "cfgNicVLanID=9\n"
    "cfgNicIpAddress=10.0.0.7\n"
    "# cfgNicMacAddress=00:1a:2b:3c:4d:5e\n"
    "\n"
    "[cfgUserAdmin]\n"
    "cfgUserAdminIndex=1\n"
    "cfgUserAdminUserName=root\n"
    "\n"
    "[cfgIpmiLan]\n"
    "cfgIpmiLanPrivilegeLimit=3\n"
    "# cfgServerPowerConsumptionClear=******** (Write-Only)\n"
    "[cfgServerPower]\n"
    "# cfgServerPowerConsumptionClear=******** (Write-Only)\n";

// Applies one file completely, then a changed copy with -c. The later steps build on the earlier
// ones: the sleep of the run without keys is reused, and the VLAN ID 9 stored by the first run is
// what the -c run must leave alone.
TEST_F(ConfigFile, ValidatesEverySectionThenConfigures) {
  Write("cfg.ini", kLanAndIpmiLan);
  auto r = Legacy({"config", "-f", "cfg.ini"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  // One wipe precedes each progress line and one ends each pass, hence the two in a row between
  // the last validated and the first configured key. The sections for user 1 and for server power
  // print nothing.
  EXPECT_EQ(r.out, wipe + "Validating: [cfgLanNetworking] cfgNicVLanID" + wipe +
                       "Validating: [cfgLanNetworking] cfgNicIpAddress" + wipe +
                       "Validating: [cfgLanNetworking] cfgNicMacAddress" + wipe +
                       "Validating: [cfgIpmiLan] cfgIpmiLanPrivilegeLimit" + wipe + wipe +
                       "Configuring: [cfgLanNetworking] cfgNicVLanID" + wipe +
                       "Configuring: [cfgLanNetworking] cfgNicIpAddress" + wipe +
                       "Configuring: [cfgLanNetworking] cfgNicMacAddress" + wipe +
                       "Configuring: [cfgIpmiLan] cfgIpmiLanPrivilegeLimit" + wipe +
                       "QOR configuration from file completed successfully\n");
  // Every value validated before the first is set; the read-only line reaches the read-only rule
  // and neither call; the write-only placeholders are no keys; the section of user 1 is passed over.
  const std::vector<std::string> objects = {"OEM_ZELKOR_NIC|VLanId", "OEM_ZELKOR_NIC|IpAddress",
                                            "OEM_ZELKOR_IPMILan|MinPrivilege"};
  // Both operations go into one list, shortened to "Val" and "Set". Two separate lists from
  // Operations would not show whether a write came before a later validation.
  std::vector<std::string> order;
  for (const auto& c : r.calls)
    if (c.operation == "ValidateProperty" || c.operation == "SetProperty")
      order.push_back(c.operation.substr(0, 3) + " " + c.path + (c.path.find('|') == std::string::npos ? "|" : "") + c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"Val OEM_ZELKOR_NIC|VLanId", "Val OEM_ZELKOR_NIC|IpAddress",
                                             "Val OEM_ZELKOR_IPMILan|MinPrivilege", "Set OEM_ZELKOR_NIC|VLanId",
                                             "Set OEM_ZELKOR_NIC|IpAddress", "Set OEM_ZELKOR_IPMILan|MinPrivilege"}));
  // 50 ms for each of the four keys, in each pass, beside what a run without keys sleeps.
  Write("empty.ini", "[cfgLanNetworking]\n");
  // A section without keys gives the sleep that does not depend on the keys. Subtracting it leaves
  // only the delays per key.
  const long long base = Legacy({"config", "-f", "empty.ini"}).sleptMs;
  // A negative figure would make the differences below meaningless, so the test stops here in that
  // case.
  ASSERT_GE(base, 0);
  // Four keys at 50 ms in two passes: 4 * 50 * 2 = 400.
  EXPECT_EQ(r.sleptMs - base, 400);
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID"}).out, "9\n");
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgIpmiLan", "-o", "cfgIpmiLanPrivilegeLimit"}).out, "3\n");

  // -c: the validation pass only.
  Write("cfg.ini", std::string(kLanAndIpmiLan).replace(std::string(kLanAndIpmiLan).find("=9"), 2, "=11"));
  // The file now asks for VLAN ID 11 while 9 is stored, so the read at the end can tell a pure
  // validation from a write.
  r = Legacy({"config", "-f", "cfg.ini", "-c"});
  // The expected line is 32 characters long including its newline; the progress text before it is
  // not compared here.
  EXPECT_EQ(r.out.substr(r.out.size() - 32), "QOR configuration file is valid\n");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(Operations(r, "SetProperty"), std::vector<std::string>{});
  // Three calls for four keys: the read-only MAC address is stopped before the class is asked.
  EXPECT_EQ(Operations(r, "ValidateProperty").size(), 3u);
  // One pass only: 4 * 50 = 200.
  EXPECT_EQ(r.sleptMs - base, 200);
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID"}).out, "9\n");
}

// Saves groups with getconfig -f and feeds the files back to config. The VLAN ID goes from 7 when
// saved to 8 and back to 7, which shows that the file was really applied.
TEST_F(ConfigFile, SavedFilesApplyAgainWithoutTouchingPasswords) {
  // A value of its own, so the file applied below is seen to restore it.
  ASSERT_EQ(Legacy({"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "7"}).status, 0u);
  ASSERT_EQ(Legacy({"getconfig", "-f", "lan.ini", "-g", "cfgLanNetworking"}).status, 0u);
  ASSERT_EQ(Legacy({"getconfig", "-f", "users.ini", "-g", "cfgUserAdmin"}).status, 0u);
  const std::string users = qortest::ReadFile(dir.file("users.ini"));
  // The later checks on passwords depend on this: if the saved file had no placeholder line,
  // finding no password write would prove nothing.
  ASSERT_NE(users.find("# cfgUserAdminPassword=******** (Write-Only)"), std::string::npos);
  // Joining both files lets one run cover a plain group and a group with several indexed sections.
  Write("joined.ini", qortest::ReadFile(dir.file("lan.ini")) + users);
  ASSERT_EQ(Legacy({"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "8"}).status, 0u);

  // Validating first must leave the 8 in place; only the run after it may bring back the 7.
  auto r = Legacy({"config", "-f", "joined.ini", "-c"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.substr(r.out.size() - 32), "QOR configuration file is valid\n");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(Operations(r, "SetProperty"), std::vector<std::string>{});

  r = Legacy({"config", "-f", "joined.ini"});
  EXPECT_EQ(r.err, "");
  // The final line counts 51 characters including its newline.
  EXPECT_EQ(r.out.substr(r.out.size() - 51), "QOR configuration from file completed successfully\n");
  EXPECT_EQ(r.status, 0u);
  size_t userWrites = 0;
  for (const std::string& write : Operations(r, "SetProperty")) {
    EXPECT_EQ(write.find("|Password"), std::string::npos) << write;
    // The bar after the number matters: "UserID=1|" does not match users 10 to 16.
    EXPECT_EQ(write.find("UserID=1|"), std::string::npos) << write;
    // rfind with position 0 tests whether the path starts with the user class; the result adds 0
    // or 1 to the count.
    userWrites += write.rfind("OEM_ZELKOR_User.", 0) == 0;
  }
  // Shows that users were written at all, without which the two checks inside the loop would say
  // nothing about them.
  EXPECT_GT(userWrites, 0u);
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID"}).out, "7\n");

  // A saved file of the event filters stops at the first filter's action, before any write.
  ASSERT_EQ(Legacy({"getconfig", "-f", "pef.ini", "-g", "cfgIpmiPef"}).status, 0u);
  // The texts and the status are those of setting one filter's action on the command line, so this
  // failure is not passed over in file mode.
  r = Legacy({"config", "-f", "pef.ini"});
  EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\nERROR: Failed to set the object value.\n");
  EXPECT_EQ(r.status, 1u);
  EXPECT_EQ(Operations(r, "SetProperty"), std::vector<std::string>{});
}

// Goes from files that stop the run to files whose refusals are passed over. The simulator's state
// carries over between the steps, so the DHCP value has to be set again wherever a step depends on
// it.
TEST_F(ConfigFile, FailuresStopTheRunBeforeAnyWrite) {
  // A bad value in a later section: nothing at all is set.
  Write("bad.ini", "[cfgLanNetworking]\ncfgNicVLanID=9\n\n[cfgIpmiLan]\ncfgIpmiLanPrivilegeLimit=99\n");
  auto r = Legacy({"config", "-f", "bad.ini"});
  EXPECT_EQ(r.err,
            "ERROR: Invalid value in config file.\nGroup: cfgIpmiLan, Object: cfgIpmiLanPrivilegeLimit, "
            "Value: \"99\", Line [5]\n");
  EXPECT_EQ(r.status, 5u);
  EXPECT_EQ(Operations(r, "SetProperty"), std::vector<std::string>{});

  // A section of an indexed group without its index object.
  Write("noindex.ini", "[cfgLanNetworking]\ncfgNicVLanID=9\n\n[cfgUserAdmin]\ncfgUserAdminUserName=bob\n");
  r = Legacy({"config", "-f", "noindex.ini"});
  // The line given is that of the section header, 4, not of the key under it. This message goes to
  // the standard output and the error text stays empty, though the status is 1.
  EXPECT_EQ(r.out, wipe + "Validating: [cfgLanNetworking] cfgNicVLanID" + wipe +
                       "Object cfgUserAdminIndex in cfgUserAdmin group must be specified. Line: [4]\n" + wipe);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1u);
  EXPECT_EQ(Operations(r, "SetProperty"), std::vector<std::string>{});

  // Rules are silent in file mode and the run goes on.
  sim.value("nic.ipv4.dhcp", "1");
  // The refused address stands before the VLAN ID on purpose: the later write shows that the run
  // went on. On the command line the same address ends with 12.
  Write("dhcp.ini", "[cfgLanNetworking]\ncfgNicIpAddress=10.0.0.5\ncfgNicVLanID=9\n");
  r = Legacy({"config", "-f", "dhcp.ini"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(Operations(r, "SetProperty"), (std::vector<std::string>{"OEM_ZELKOR_NIC|VLanId"}));

  // A fifth e-mail destination while all four slots hold other addresses.
  Write("mail.ini", "[cfgEmailAlert]\ncfgEmailAlertIndex=5\ncfgEmailAlertAddress=new@example.com\n");
  r = Legacy({"config", "-f", "mail.ini"});
  // Two wipes and no "Validating" line: the run ends before it shows any key of the section.
  EXPECT_EQ(r.out, wipe + wipe);
  EXPECT_EQ(r.err, "ERROR: No indexes are available to configure additional groups.\n");
  EXPECT_EQ(r.status, 13u);
  EXPECT_EQ(Operations(r, "SetProperty"), std::vector<std::string>{});

  // With DHCP still on, the rule would drop the address from the next file and the scripted 26
  // would never be given.
  sim.value("nic.ipv4.dhcp", "0");
  // In file mode the privilege and duplicate answers are silent and the run goes on; a missing
  // card (26) is success, and an unnamed failure of a user is passed over.
  Write("quiet.ini", "[cfgLanNetworking]\ncfgNicVLanID=9\ncfgNicIpAddress=10.0.0.9\n[cfgUserAdmin]\n"
                     "cfgUserAdminIndex=4\ncfgUserAdminEnable=1\n");
  r = Legacy({"config", "-f", "quiet.ini"}, Options()
                                                .ValidateFail("OEM_ZELKOR_NIC|VLanId=2")
                                                .SetFail("OEM_ZELKOR_NIC|IpAddress=26")
                                                .SetFail("OEM_ZELKOR_User.UserID=4|Enabled=7"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  std::vector<std::string> answered;
  // Collects the calls that answered something other than 0. The run itself is silent and ends
  // with 0, so only this list proves that all three scripted answers were met.
  for (const auto& c : r.calls)
    if (c.status != 0) answered.push_back(c.operation + " " + c.path + "|" + c.name + "=" + std::to_string(c.status));
  EXPECT_EQ(answered, (std::vector<std::string>{"ValidateProperty OEM_ZELKOR_NIC|VLanId=2",
                                                "SetProperty OEM_ZELKOR_NIC|IpAddress=26",
                                                "SetProperty OEM_ZELKOR_User.UserID=4|Enabled=7"}));
  // Here the setter answers 11, not the validation. Its text is printed, yet the run still ends
  // with 0.
  r = Legacy({"config", "-f", "quiet.ini"}, Options().SetFail("OEM_ZELKOR_NIC|VLanId=11"));
  EXPECT_EQ(r.err, "ERROR: Another object exists with the specified value. Duplicate values are not\n"
                   "allowed for the requested object.\n");
  EXPECT_EQ(r.status, 0u);

  r = Legacy({"config", "-f", "missing.ini"});
  EXPECT_EQ(r.err, "ERROR: Unable to open file.\n");
  EXPECT_EQ(r.status, 17u);
}

// With -p the password line has to leave the file even though the run then fails with 17, so the
// removal does not depend on the file being read successfully.
TEST_F(ConfigFile, PasswordLinesAreRemovedEvenWhenTheFileCannotBeRead) {
  // An existing file whose path is longer than the reader takes.
  std::string path = dir.path();
  // Each round adds 61 characters, a slash and a 60-letter name. A start of 20 characters grows to
  // 81, 142, 203 and 264, and the loop ends. The directories are made one level at a time because
  // mkdir creates no missing parents.
  while (path.size() <= 256) {
    path += "/" + std::string(60, 'd');
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  }
  path += "/cfg.ini";
  // The file really exists, so the error below comes from the length of its path and not from a
  // missing file.
  std::ofstream(path) << "[cfgUserAdmin]\ncfgUserAdminIndex=3\ncfgUserAdminPassword=hunter22\n";
  auto r = Legacy({"config", "-p", "-f", path});
  EXPECT_EQ(r.err, "ERROR: Unable to open file.\n");
  EXPECT_EQ(r.status, 17u);
  // Compares the whole content: the other lines stay as they were, and the password line is gone
  // together with its newline.
  EXPECT_EQ(qortest::ReadFile(path), "[cfgUserAdmin]\ncfgUserAdminIndex=3\n");
}

TEST_F(ConfigFile, Usage) {
  // The separator between the parts of the help text, with its blank lines. It is used three times
  // below, the last time as the end of the text.
  const std::string dashes = "\n" + std::string(79, '-') + "\n\n";
  // Compares the entire text in one piece, so any change of wording or spacing in the help has to
  // be repeated here.
  EXPECT_EQ(Legacy({"help", "config"}).out,
            "\nconfig -- modify QOR configuration properties\n\nUsage:\n\n"
            " qorctl config -g <group> -o <object> <value>\n"
            " qorctl config -g <group> -o <object> -i <index> <value>\n"
            " qorctl config -f <filename> [-c] [-p]\n" + dashes +
            "Valid Options:\n\n"
            " -g    : specifies the configuration group the object belongs to\n"
            " -o    : specifies the configuration object to configure\n"
            " -i    : index of indexed group (used with -g and -o)\n"
            " value : indicates value to set to configuration object\n"
            " -c    : perform validation but do not configure\n"
            " -p    : remove passwords from configuration file\n"
            " -f    : filename to use as configuration source\n" + dashes +
            "Usage Examples:\n\n"
            "- Configure a single property of a group:\n"
            "  qorctl config -g cfgSerial -o cfgSerialBaudRate\n\n"
            "- Modify a user password:\n"
            "  qorctl config -g cfgUserAdmin -o cfgUserAdminPassword -i 3 newpassword\n\n"
            "- Configure a QOR from a configuration file: \n\n"
            "  qorctl config -f config.txt\n" + dashes);
}

}  // namespace
