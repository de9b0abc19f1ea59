// The legacy smoke suite: the everyday commands in one controller state, run with the command
// service up and an SD card present, and again with the service down and no card.
#include <fstream>
#include <string>

#include "legacy_fixture.h"

namespace {

using legacytest::Driver;
using legacytest::Options;

// Runs one sequence of commands twice, with the bool parameter setting both the command service
// and the SD card. The steps share one simulated controller and one directory, so their order
// matters: the VLAN ID written by config is read back by getconfig, and the user file saved by
// getconfig is then fed to config.
class LegacySmoke : public Driver, public ::testing::WithParamInterface<bool> {};

TEST_P(LegacySmoke, EverydayCommands) {
  const bool serviceUp = GetParam();
  // The setting says "unavailable", so the parameter is inverted: true writes "0".
  sim.value("cmdservice.unavailable", serviceUp ? "0" : "1");
  ASSERT_TRUE(qorsim::SetSdCardPresent(sim.state(), serviceUp));
  // Three records, which getsel -i counts as 3; -c 2 then has to show the second without the
  // third.
  sim.value("sel", "01000200000000000000000000000000 02000200000000000000000000000000 03000200000000000000000000000000");

  auto r = Legacy({"getconfig", "-g", "cfgLanNetworking"});
  EXPECT_EQ(r.status, 0u) << r.err;
  EXPECT_NE(r.out.find("cfgNicVLanID="), std::string::npos) << r.out;

  r = Legacy({"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"});
  EXPECT_EQ(r.out, "Object value modified successfully\n");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(Legacy({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID"}).out, "5\n");

  r = Legacy({"getconfig", "-f", "users.cfg", "-g", "cfgUserAdmin"});
  EXPECT_EQ(r.status, 0u) << r.err;
  const std::string saved = qortest::ReadFile(dir.file("users.cfg"));
  EXPECT_NE(saved.find("[cfgUserAdmin]"), std::string::npos) << saved;
  r = Legacy({"config", "-f", "users.cfg"});
  EXPECT_EQ(r.status, 0u) << r.out << r.err;

  r = Legacy({"getsel", "-i", "-A"});
  EXPECT_EQ(r.out, "3\n");
  EXPECT_EQ(r.status, 0u);
  r = Legacy({"getsel", "-c", "2"});
  EXPECT_EQ(r.status, 0u);
  EXPECT_NE(r.out.find("Record:      2"), std::string::npos);
  EXPECT_EQ(r.out.find("Record:      3"), std::string::npos);

  r = Legacy({"serveraction", "powerstatus"});
  EXPECT_EQ(r.out, "Server power status: ON\n");
  EXPECT_EQ(r.status, 0u);

  r = Legacy({"getsysinfo", "-4", "-6"});
  EXPECT_EQ(r.status, 0u) << r.err;
  EXPECT_FALSE(r.out.empty());

  // DHCP is switched on last because it changes what config accepts: a static address is now
  // refused with status 12, in both service states.
  sim.value("nic.ipv4.dhcp", "1");
  r = Legacy({"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "10.0.0.5"});
  EXPECT_EQ(r.err, "ERROR: The requested object is not allowed to be configured if DHCP is enabled.\n");
  EXPECT_EQ(r.status, 12u);
}

INSTANTIATE_TEST_SUITE_P(ServiceStates, LegacySmoke, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("ServiceUpCardIn") : std::string("ServiceDownNoCard"); });

}  // namespace
