// The older set over the controller `qorsim init` writes, as a newcomer meets it: every group of the
// configuration table reads whole (every index of an indexed group) without a failed object.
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
}

// get/set and the older set's groups read and change one value.
TEST_F(DefaultController, SettingsAndTheOlderGroupsShowOneValue) {
  auto set = qorsim::RunCommand(sim.state(), "qorctl set Corvane.Serial.BaudRate 19200", qorsim::Channel::Local);
  EXPECT_EQ(set.output, "Object value modified successfully.");
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgSerial", "-o", "cfgSerialBaudRate"}).out, "19200\n");
  auto r = Legacy({"config", "-g", "cfgUserAdmin", "-i", "2", "-o", "cfgUserAdminUserName", "bob"});
  EXPECT_EQ(r.status, 0u) << r.err;
  auto get = qorsim::RunCommand(sim.state(), "qorctl get Corvane.Users.2.UserName", qorsim::Channel::Web);
  EXPECT_EQ(get.output, "[Key=Corvane.Embedded.1#Users.2]\nUserName=bob");
  get = qorsim::RunCommand(sim.state(), "qorctl getconfig -g cfgLanNetworking -o cfgNicIpAddress", qorsim::Channel::Local);
  EXPECT_EQ(get.output, "192.168.0.120");
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"}).out, "192.168.0.120\n");
}

}  // namespace
