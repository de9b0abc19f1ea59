// getconfig -f without a group: the whole configuration, one block per group and listed slot in
// table order, with the command service up and down and on a modular controller.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_legacy.h"

namespace {

using legacytest::Driver;
using legacytest::Options;

using GetconfigWholeFile = Driver;

// The group of every block header, in file order, with the number of blocks in a row.
std::vector<std::pair<std::string, int>> Blocks(const std::string& file) {
  std::vector<std::pair<std::string, int>> blocks;
  std::string line;
  std::istringstream lines(file);
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != '[') continue;
    const std::string group = line.substr(1, line.size() - 2);
    if (!blocks.empty() && blocks.back().first == group)
      ++blocks.back().second;
    else
      blocks.push_back({group, 1});
  }
  return blocks;
}

// Blocks per group with the command service up on a monolithic controller, by hand from the tables
// and the stand-in (16 users, one unnamed; every e-mail, trap and filter slot; 40 user domains).
const std::vector<std::pair<std::string, int>> kUp = {
    {"cfgActiveDirectory", 1}, {"cfgEmailAlert", 4},        {"cfgIpmiLan", 1},         {"cfgIpmiPef", 22},
    {"cfgIpmiPet", 4},         {"cfgIpmiPetIPv6", 4},       {"cfgIpmiSerial", 1},      {"cfgIpmiSol", 1},
    {"cfgIPv6LanNetworking", 1}, {"cfgIPv6URL", 1},         {"cfgKmsProfile", 2},      {"cfgLanNetworking", 1},
    {"cfgLDAP", 1},            {"cfgLdapRoleGroup", 5},     {"cfgLogging", 1},         {"cfgNetTuning", 1},
    {"cfgOobSnmp", 1},         {"cfgQorSecurityData", 2},   {"cfgQorTuning", 1},       {"cfgQorVirtual", 1},
    {"cfgRemoteHosts", 1},     {"cfgSensorRedundancy", 1},  {"cfgSerial", 1},          {"cfgServerInfo", 1},
    {"cfgServerPower", 1},     {"cfgServerPowerSupply", 8}, {"cfgSessionManagement", 1}, {"cfgSmartCard", 1},
    {"cfgStandardSchema", 5},  {"cfgUserAdmin", 15},        {"cfgUserDomain", 40},
};
// No SD card: neither the card nor its partitions have a block.
const std::vector<std::pair<std::string, int>> kTail = {{"corvaneInfo", 1}, {"ifcQorManagedNodeOs", 1}};

std::vector<std::pair<std::string, int>> Without(std::vector<std::pair<std::string, int>> blocks,
                                                 const std::vector<std::string>& groups) {
  std::erase_if(blocks, [&](const auto& b) { return std::find(groups.begin(), groups.end(), b.first) != groups.end(); });
  return blocks;
}

TEST_F(GetconfigWholeFile, EveryGroupInTableOrder) {
  const std::string path = dir.file("all.ini");
  auto r = Legacy({"getconfig", "-f", path});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  const std::string saved = "QOR configuration saved to file successfully\n";
  ASSERT_GE(r.out.size(), saved.size());
  EXPECT_EQ(r.out.substr(r.out.size() - saved.size()), saved);
  std::vector<std::pair<std::string, int>> expected = kUp;
  expected.insert(expected.end(), kTail.begin(), kTail.end());
  EXPECT_EQ(Blocks(qortest::ReadFile(path)), expected);
  for (const legacytest::Call& c : r.calls) EXPECT_EQ(c.fileFlag, c.operation == "End" ? 0u : 1u) << c.name;

  // The command service down: its three groups go, the CSR settings come.
  sim.value("cmdservice.unavailable", "1");
  r = Legacy({"getconfig", "-f", path});
  EXPECT_EQ(r.status, 0u);
  std::vector<std::pair<std::string, int>> down;
  for (const auto& b : expected) {
    if (b.first == "cfgKmsProfile" || b.first == "cfgLogging" || b.first == "cfgQorSecurityData") continue;
    down.push_back(b);
    if (b.first == "cfgOobSnmp") down.push_back({"cfgQorSecurity", 1});
  }
  EXPECT_EQ(Blocks(qortest::ReadFile(path)), down);

  // With a card, its block follows the user domains.
  sim.value("cmdservice.unavailable", "0");
  ASSERT_TRUE(qorsim::SetSdCardPresent(sim.state(), true));
  r = Legacy({"getconfig", "-f", path});
  EXPECT_EQ(r.status, 0u);
  const std::string file = qortest::ReadFile(path);
  EXPECT_NE(file.find("\n\n[cfgMemvolSD]\n# cfgMemvolSDSize=16000 MB\n"), std::string::npos);
  EXPECT_LT(file.find("[cfgUserDomain]"), file.find("[cfgMemvolSD]"));
  EXPECT_LT(file.find("[cfgMemvolSD]"), file.find("[corvaneInfo]"));
}

TEST_F(GetconfigWholeFile, ModularControllerLeavesOutTheMonolithicGroups) {
  const std::string path = dir.file("all.ini");
  auto r = Legacy({"getconfig", "-f", path}, Options().QorType(0x81));
  EXPECT_EQ(r.status, 0u);
  std::vector<std::pair<std::string, int>> expected =
      Without(kUp, {"cfgIpmiSerial", "cfgNetTuning", "cfgSensorRedundancy", "cfgServerPowerSupply"});
  for (auto& b : expected)
    if (b.first == "cfgIpmiPef") b.second = 9;  // the filters its display shows
  expected.insert(expected.end(), kTail.begin(), kTail.end());
  EXPECT_EQ(Blocks(qortest::ReadFile(path)), expected);
  EXPECT_EQ(r.out.find("[cfgIpmiSerial]"), std::string::npos) << "no progress for a refused group";
}

}  // namespace
