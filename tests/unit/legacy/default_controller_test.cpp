// The older set over the controller `qorsim init` writes, as a newcomer meets it: every group of the
// configuration table reads whole (every index of an indexed group) without a failed object.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cfgtable.h"
#include "legacy_fixture.h"
#include "sim_command.h"

namespace {

class DefaultController : public legacytest::Driver {
 protected:
  DefaultController() {
    // Nothing of the fixture's own seed stays: the state is what the real qorsim init writes.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    const std::string line = qortest::BuildPath("bin/qorsim") + " init '" + dir.path() + "'";
    EXPECT_EQ(system(line.c_str()), 0);
  }
};

// Every setting of the default controller the older stack keeps in a store of its own (a group
// field, a LAN or SOL parameter, the LAN channel's access, an IPMI user), with a value in each
// stack's form: what qorctl's get shows and what the older set's getconfig shows.
struct Forms {
  const char* qorctl;
  const char* older;
};
struct SharedRow {
  const char* attribute;
  const char* group;
  const char* object;
  const char* index;  // "" for a group of one instance
  Forms fresh;
  Forms set;     // qorctl sets .qorctl ("": read-only), the older set shows .older
  Forms config;  // the older set configures .older ("": it refuses, as for user 1), qorctl shows .qorctl
};
const SharedRow kShared[] = {
    {"Corvane.NIC.Enable", "cfgLanNetworking", "cfgNicEnable", "", {"1", "1"}, {"0", "0"}, {"1", "1"}},
    {"Corvane.IPv4.Enable", "cfgLanNetworking", "cfgNicIPv4Enable", "", {"1", "1"}, {"0", "0"}, {"1", "1"}},
    {"Corvane.IPv4.Address", "cfgLanNetworking", "cfgNicIpAddress", "",
     {"192.168.0.120", "192.168.0.120"}, {"10.1.2.3", "10.1.2.3"}, {"10.1.2.4", "10.1.2.4"}},
    {"Corvane.IPv4.Netmask", "cfgLanNetworking", "cfgNicNetmask", "",
     {"255.255.255.0", "255.255.255.0"}, {"255.255.0.0", "255.255.0.0"}, {"255.0.0.0", "255.0.0.0"}},
    {"Corvane.IPv4.Gateway", "cfgLanNetworking", "cfgNicGateway", "",
     {"192.168.0.1", "192.168.0.1"}, {"10.1.2.254", "10.1.2.254"}, {"10.1.2.253", "10.1.2.253"}},
    {"Corvane.IPv4.DHCPEnable", "cfgLanNetworking", "cfgNicUseDhcp", "", {"0", "0"}, {"1", "1"}, {"0", "0"}},
    {"Corvane.NIC.Selection", "cfgLanNetworking", "cfgNicSelection", "", {"2", "2"}, {"0", "0"}, {"3", "3"}},
    {"Corvane.NIC.MACAddress", "cfgLanNetworking", "cfgNicMacAddress", "",
     {"00:1a:2b:3c:4d:5e", "00:1a:2b:3c:4d:5e"}, {"", ""}, {"", ""}},
    {"Corvane.NIC.VLanEnable", "cfgLanNetworking", "cfgNicVLanEnable", "", {"0", "0"}, {"1", "1"}, {"0", "0"}},
    {"Corvane.NIC.VLanID", "cfgLanNetworking", "cfgNicVLanID", "", {"2", "2"}, {"12", "12"}, {"13", "13"}},
    {"Corvane.NIC.VLanPriority", "cfgLanNetworking", "cfgNicVLanPriority", "", {"0", "0"}, {"5", "5"}, {"3", "3"}},
    {"Corvane.NIC.DNSQorName", "cfgLanNetworking", "cfgDNSQorName", "",
     {"qor-sim", "qor-sim"}, {"qor-a", "qor-a"}, {"qor-b", "qor-b"}},
    {"Corvane.NIC.DNSDomainName", "cfgLanNetworking", "cfgDNSDomainName", "",
     {"example.com", "example.com"}, {"a.example", "a.example"}, {"b.example", "b.example"}},
    {"Corvane.Serial.Enable", "cfgSerial", "cfgSerialConsoleEnable", "", {"1", "1"}, {"0", "0"}, {"1", "1"}},
    {"Corvane.Serial.BaudRate", "cfgSerial", "cfgSerialBaudRate", "",
     {"57600", "57600"}, {"19200", "19200"}, {"115200", "115200"}},
    {"Corvane.Serial.IdleTimeout", "cfgSerial", "cfgSerialConsoleIdleTimeout", "",
     {"300", "300"}, {"600", "600"}, {"900", "900"}},
    {"Corvane.Serial.HistorySize", "cfgSerial", "cfgSerialHistorySize", "",
     {"8192", "8192"}, {"4096", "4096"}, {"2000", "2000"}},
    {"Corvane.IPMILan.Enable", "cfgIpmiLan", "cfgIpmiLanEnable", "", {"1", "1"}, {"0", "0"}, {"1", "1"}},
    {"Corvane.IPMILan.PrivLimit", "cfgIpmiLan", "cfgIpmiLanPrivilegeLimit", "", {"4", "4"}, {"3", "3"}, {"2", "2"}},
    {"Corvane.IPMISOL.Enable", "cfgIpmiSol", "cfgIpmiSolEnable", "", {"1", "1"}, {"0", "0"}, {"1", "1"}},
    {"Corvane.IPMISOL.BaudRate", "cfgIpmiSol", "cfgIpmiSolBaudRate", "",
     {"115200", "115200"}, {"57600", "57600"}, {"19200", "19200"}},
    {"Corvane.Users.1.UserName", "cfgUserAdmin", "cfgUserAdminUserName", "1",
     {"root", "root"}, {"admin", "admin"}, {"", ""}},
    {"Corvane.Users.1.Enable", "cfgUserAdmin", "cfgUserAdminEnable", "1", {"1", "1"}, {"0", "0"}, {"", ""}},
    {"Corvane.Users.1.Privilege", "cfgUserAdmin", "cfgUserAdminPrivilege", "1",
     {"0x1ff", "0x000001ff"}, {"0x3", "0x00000003"}, {"", ""}},
    {"Corvane.Users.2.UserName", "cfgUserAdmin", "cfgUserAdminUserName", "2",
     {"user55", "user55"}, {"carol", "carol"}, {"bob", "bob"}},
    {"Corvane.Users.2.Enable", "cfgUserAdmin", "cfgUserAdminEnable", "2", {"0", "0"}, {"1", "1"}, {"0", "0"}},
    {"Corvane.Users.2.Privilege", "cfgUserAdmin", "cfgUserAdminPrivilege", "2",
     {"0x0", "0x00000000"}, {"0x1", "0x00000001"}, {"0x2", "0x2"}},
    {"Corvane.WebServer.Enable", "cfgQorTuning", "cfgQorTuneWebserverEnable", "", {"1", "1"}, {"0", "0"}, {"1", "1"}},
    {"Corvane.WebServer.HttpsPort", "cfgQorTuning", "cfgQorTuneHttpsPort", "",
     {"443", "443"}, {"8443", "8443"}, {"4443", "4443"}},
    {"Corvane.WebServer.Timeout", "cfgSessionManagement", "cfgSsnMgtWebserverTimeout", "",
     {"1800", "1800"}, {"600", "600"}, {"900", "900"}},
};

std::vector<std::string> ObjectWords(const char* command, const SharedRow& row) {
  std::vector<std::string> words = {command, "-g", row.group, "-o", row.object};
  if (row.index[0] != '\0') words.insert(words.end(), {"-i", row.index});
  return words;
}

// What qorctl's get of the row shows: "[Key=Corvane.Embedded.1#Users.2]\nUserName=<value>".
std::string Shown(const SharedRow& row, const std::string& value) {
  std::string a = std::string(row.attribute).substr(strlen("Corvane."));
  const size_t dot = a.rfind('.');
  std::string section = a.substr(0, dot);
  if (section.find('.') == std::string::npos) section += ".1";
  return "[Key=Corvane.Embedded.1#" + section + "]\n" + a.substr(dot + 1) + "=" + value;
}

TEST_F(DefaultController, EveryGroupReadsOnAFreshState) {
  for (const QorctlConfigGroupEntry* g = qorctlConfigGroupTable; g->group != nullptr; ++g) {
    std::vector<std::string> words = {"getconfig", "-g", g->group};
    if (g->maxIndex > 0) words.insert(words.end(), {"-i", "1"});
    auto r = Legacy(words);
    EXPECT_EQ(r.err, "") << g->group;
    EXPECT_EQ(r.status, 0u) << g->group;
    EXPECT_NE(r.out, "") << g->group;
  }
  auto r = Legacy({"getconfig", "-g", "cfgSerial"});
  EXPECT_NE(r.out.find("cfgSerialBaudRate=57600\n"), std::string::npos) << r.out;
  r = Legacy({"getconfig", "-g", "cfgUserAdmin", "-i", "2"});
  EXPECT_NE(r.out.find("cfgUserAdminUserName=user55\n"), std::string::npos) << r.out;
  // Both stacks start from one value.
  for (const SharedRow& row : kShared) {
    EXPECT_EQ(Legacy(ObjectWords("getconfig", row)).out, std::string(row.fresh.older) + "\n") << row.attribute;
    auto get = qorsim::RunCommand(sim.state(), std::string("qorctl get ") + row.attribute, qorsim::Channel::Local);
    EXPECT_EQ(get.output, Shown(row, row.fresh.qorctl));
  }
}

// qorctl's set and the older set's config change one value, each seen by the other's read (qorctl's
// locally and remotely, its getconfig form too).
TEST_F(DefaultController, SettingsAndTheOlderGroupsShowOneValue) {
  for (const SharedRow& row : kShared) {
    const std::string set = std::string("qorctl set ") + row.attribute + " " + row.set.qorctl;
    if (row.set.qorctl[0] != '\0') {
      EXPECT_EQ(qorsim::RunCommand(sim.state(), set, qorsim::Channel::Local).output,
                "Object value modified successfully.")
          << row.attribute;
      EXPECT_EQ(Legacy(ObjectWords("getconfig", row)).out, std::string(row.set.older) + "\n") << row.attribute;
    }
    if (row.config.older[0] == '\0') continue;
    std::vector<std::string> words = ObjectWords("config", row);
    words.push_back(row.config.older);
    auto r = Legacy(words);
    EXPECT_EQ(r.status, 0u) << row.attribute << ": " << r.err;
    auto get = qorsim::RunCommand(sim.state(), std::string("qorctl get ") + row.attribute, qorsim::Channel::Web);
    EXPECT_EQ(get.output, Shown(row, row.config.qorctl));
    std::string text = std::string("qorctl getconfig -g ") + row.group + " -o " + row.object;
    if (row.index[0] != '\0') text += std::string(" -i ") + row.index;
    EXPECT_EQ(qorsim::RunCommand(sim.state(), text, qorsim::Channel::Local).output, row.config.qorctl) << text;
    // What the older write stored does not hide qorctl's next change.
    if (row.set.qorctl[0] == '\0') continue;
    qorsim::RunCommand(sim.state(), set, qorsim::Channel::Web);
    EXPECT_EQ(Legacy(ObjectWords("getconfig", row)).out, std::string(row.set.older) + "\n") << row.attribute;
  }
}

}  // namespace
