// getconfig's options, their precedence and the index, group and interface refusals that come before
// any value is read.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "legacy_fixture.h"

namespace {

using legacytest::Driver;
using legacytest::kSyntax;
using legacytest::Options;

using GetconfigOptions = Driver;

// Each row is one command line with its exact output, and the reads must stay empty for every row.
// Rows with two faults fix the precedence: -h with -u reports -u, -h with -v reports -h, and an
// unknown group is reported even when -o or -f is also given.
TEST_F(GetconfigOptions, RefusalsBeforeAnyRead) {
  struct Case {
    // The words after "getconfig"; the loop below puts the command name in front.
    std::vector<std::string> words;
    Options options;
    // Kept apart because the refusals do not share a stream: an unknown group goes to err, while
    // an unknown object and -f on an unsupported interface go to out.
    std::string out, err;
    // Checked along with the text because the same message can end differently: -i on
    // cfgLanNetworking gives 2 for the whole group but 6 with -o, and cfgIpmiSerialBaudRate on a
    // modular controller prints an error with status 0.
    unsigned status;
  } cases[] = {
      {{}, Options(), "", kSyntax, 2},
      {{"-v"}, Options(), "", "", 0},
      {{"-i", "3", "-v"}, Options(), "", "", 0},
      {{"-x"}, Options(), "", kSyntax, 2},
      {{"-g"}, Options(), "", kSyntax, 2},
      {{"-g", "a", "-g", "b"}, Options(), "", kSyntax, 2},
      {{"stray"}, Options(), "", kSyntax, 2},
      {{"-h", "-u", "x"}, Options(), "", "ERROR: Invalid syntax. The -u option is not valid with any other options.\n", 2},
      {{"-h", "-v"}, Options(), "", "ERROR: Invalid syntax. The -h option is not valid with any other options.\n", 2},
      {{"-u", "x", "-v"}, Options(), "", "ERROR: Invalid syntax. The -u option is not valid with any other options.\n", 2},
      {{"-u", "x", "-g", "cfgUserAdmin"}, Options(), "",
       "ERROR: Invalid syntax. The -u option is not valid with any other options.\n", 2},
      {{"-f", "x.ini", "-i", "1"}, Options(), "", "ERROR: Invalid syntax. The -f is not valid with the option specified.\n", 2},
      {{"-f", "x.ini"}, Options().Iface(8), "The specified option is not supported with the interface being used.\n", "", 11},
      {{"-f", "x.ini"}, Options().Iface(0x21), "The specified option is not supported with the interface being used.\n", "", 11},
      {{"-o", "cfgNicVLanID"}, Options(), "", "ERROR: The -o option requires that -g also be specified.\n", 2},
      {{"-g", "cfgNoSuch"}, Options(), "", "ERROR: Invalid group name specified.\n", 4},
      {{"-g", "cfgNoSuch", "-o", "cfgNicVLanID"}, Options(), "", "ERROR: Invalid group name specified.\n", 4},
      {{"-g", "cfgLanNetworking", "-o", "cfgNoSuch"}, Options(), "Invalid object name specified.\n", "", 5},
      // An index of 0 or beyond 16 bits is taken as 65534.
      {{"-g", "cfgUserAdmin", "-i", "0"}, Options(), "",
       "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n", 2},
      {{"-g", "cfgUserAdmin", "-i", "70000"}, Options(), "",
       "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n", 2},
      {{"-g", "cfgUserAdmin", "-i", "17"}, Options(), "",
       "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n", 2},
      {{"-g", "cfgUserAdmin"}, Options(), "", "ERROR: The indexed group specified requires -i <index>.\n", 2},
      {{"-g", "cfgUserAdmin", "-o", "cfgUserAdminUserName"}, Options(), "",
       "ERROR: The indexed group specified requires -i <index>.\n", 2},
      {{"-g", "cfgLanNetworking", "-i", "1"}, Options(), "",
       "ERROR: The specified group is not indexed and does not support -i.\n", 2},
      {{"-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "-i", "1"}, Options(), "",
       "ERROR: The specified group is not indexed and does not support -i.\n", 6},
      // Type rules: a modular controller refuses the monolithic group silently; the variant-1
      // controller has 9 event filters; the object display has no such exception.
      {{"-g", "cfgIpmiSerial"}, Options().QorType(0x81), "", "", 11},
      {{"-g", "cfgIpmiPef", "-i", "10"}, Options().QorType(0x81), "",
       "ERROR: Invalid index value. Only index values 1 - 9 are permitted.\n", 2},
      {{"-g", "cfgIpmiPef", "-i", "23"}, Options(), "",
       "ERROR: Invalid index value. Only index values 1 - 22 are permitted.\n", 2},
      {{"-g", "cfgIpmiPef", "-o", "cfgIpmiPefName", "-i", "23"}, Options().QorType(0x81), "",
       "ERROR: Invalid index value. Only index values 1 - 22 are permitted.\n", 2},
      {{"-g", "cfgIpmiSerial", "-o", "cfgIpmiSerialBaudRate"}, Options().QorType(0x81), "",
       "ERROR: The specified option is not supported with the interface being used.\n", 0},
      {{"-g", "cfgNoSuch", "-f", "x.ini"}, Options(), "", "ERROR: Invalid group name specified.\n", 4},
      {{"-g", "cfgIpmiSerial", "-f", "x.ini"}, Options().QorType(0x81), "", "", 11},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"getconfig"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    // Several rows share one message, so a failure is labelled with the whole command line.
    std::string what;
    for (const std::string& w : words) what += w + " ";
    auto r = Legacy(words, c.options);
    EXPECT_EQ(r.out, c.out) << what;
    EXPECT_EQ(r.err, c.err) << what;
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.Reads(), std::vector<std::string>{}) << what;
  }
  // stat succeeds only for a path that exists, so a non-zero result is the wanted one.
  struct stat st;
  EXPECT_NE(stat(dir.file("x.ini").c_str(), &st), 0) << "no refusal made a file";
}

// The three expected lists come from one: 35 groups with the service up, 31 on a modular
// controller (four left out) and 33 with the service down (three left out, one added). Deriving
// them keeps the order in one place.
TEST_F(GetconfigOptions, GroupListFollowsTheCommandService) {
  auto list = [](std::vector<std::string> names) {
    std::string out;
    for (const std::string& n : names) out += n + "\n";
    return out;
  };
  // Order is part of the check, since the lists are compared as one string. It is not
  // alphabetical: cfgMemvolPartition comes after cfgUserDomain.
  const std::vector<std::string> up = {
      "cfgActiveDirectory", "cfgEmailAlert", "cfgIpmiLan", "cfgIpmiPef", "cfgIpmiPet", "cfgIpmiPetIPv6",
      "cfgIpmiSerial", "cfgIpmiSol", "cfgIPv6LanNetworking", "cfgIPv6URL", "cfgKmsProfile", "cfgLanNetworking",
      "cfgLDAP", "cfgLdapRoleGroup", "cfgLogging", "cfgNetTuning", "cfgOobSnmp", "cfgQorSecurityData",
      "cfgQorTuning", "cfgQorVirtual", "cfgRemoteHosts", "cfgSensorRedundancy", "cfgSerial", "cfgServerInfo",
      "cfgServerPower", "cfgServerPowerSupply", "cfgSessionManagement", "cfgSmartCard", "cfgStandardSchema",
      "cfgUserAdmin", "cfgUserDomain", "cfgMemvolPartition", "cfgMemvolSD", "corvaneInfo", "ifcQorManagedNodeOs"};
  auto r = Legacy({"getconfig", "-h"});
  EXPECT_EQ(r.out, list(up));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);

  // Modular: the monolithic-only groups are left out.
  std::vector<std::string> modular;
  for (const std::string& g : up)
    if (g != "cfgIpmiSerial" && g != "cfgNetTuning" && g != "cfgSensorRedundancy" && g != "cfgServerPowerSupply")
      modular.push_back(g);
  // Has to run before the service is made unavailable below, because its expected list starts from
  // the names shown with the service up.
  EXPECT_EQ(Legacy({"getconfig", "-h"}, Options().QorType(0x81)).out, list(modular));

  sim.value("cmdservice.unavailable", "1");
  std::vector<std::string> down;
  for (const std::string& g : up) {
    if (g == "cfgKmsProfile" || g == "cfgQorSecurityData" || g == "cfgLogging") continue;
    down.push_back(g);
    // cfgQorSecurity comes right after cfgOobSnmp, the place that cfgQorSecurityData holds while
    // the service is up.
    if (g == "cfgOobSnmp") down.push_back("cfgQorSecurity");
  }
  r = Legacy({"getconfig", "-h"});
  EXPECT_EQ(r.out, list(down));
  EXPECT_EQ(r.status, 0u);
  // A group that exists only with the command service is unknown without it.
  r = Legacy({"getconfig", "-g", "cfgLogging"});
  EXPECT_EQ(r.err, "ERROR: Invalid group name specified.\n");
  EXPECT_EQ(r.status, 4u);
  // With -f the group is looked up before the file is opened; the other order would leave an empty
  // logging.ini behind.
  r = Legacy({"getconfig", "-f", dir.file("logging.ini"), "-g", "cfgLogging"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERROR: Invalid group name specified.\n");
  EXPECT_EQ(r.status, 4u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("logging.ini"))) << "no file for a group that cannot be shown";
}

TEST_F(GetconfigOptions, UnwritableFileIsRefusedWithItsPath) {
  const std::string path = dir.file("no/such/dir/out.ini");
  // The group is valid and only the path is bad: the command does not create the missing parent
  // directories, so opening the file fails. Status 1 tells this apart from the 4 of an unknown
  // group.
  auto r = Legacy({"getconfig", "-f", path, "-g", "cfgLanNetworking"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERROR: Unable to open file " + path + " for writing\n");
  EXPECT_EQ(r.status, 1u);
}

}  // namespace
