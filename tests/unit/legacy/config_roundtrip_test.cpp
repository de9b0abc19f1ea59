// The whole configuration saved with getconfig -f and applied again with config -f, with the command
// service up and an SD card present, and with the service down and no card.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_legacy.h"

namespace {

using legacytest::Driver;

class WholeConfig : public Driver, public ::testing::WithParamInterface<bool> {
 protected:
  std::vector<std::string> Writes(const legacytest::Result& r) {
    std::vector<std::string> out;
    for (const auto& c : r.calls)
      if (c.operation == "SetProperty" || c.operation == "ModifyInstance") out.push_back(c.path + "|" + c.name);
    return out;
  }
};

// The file without the sections of one group.
std::string Without(const std::string& file, const std::string& group) {
  std::istringstream lines(file);
  std::string line, out;
  bool skipping = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] == '[') skipping = line == "[" + group + "]";
    if (!skipping) out += line + "\n";
  }
  return out;
}

TEST_P(WholeConfig, SavedFileAppliesAgain) {
  const bool up = GetParam();
  sim.value("cmdservice.unavailable", up ? "0" : "1");
  ASSERT_TRUE(qorsim::SetSdCardPresent(sim.state(), up));
  auto r = Legacy({"getconfig", "-f", dir.file("all.cfg")});
  ASSERT_EQ(r.status, 0u) << r.err;
  const std::string saved = qortest::ReadFile(dir.file("all.cfg"));
  // Every value is one the controller really holds: no error reply of the command service saved.
  EXPECT_EQ(saved.find("QOR917"), std::string::npos);
  EXPECT_EQ(saved.find("[cfgKmsProfile]") != std::string::npos, up);
  EXPECT_EQ(saved.find("[cfgQorSecurity]") != std::string::npos, !up);
  EXPECT_EQ(saved.find("\ncfgKMSProfilePortNumber=5696\n") != std::string::npos, up) << "the reply read whole";

  // The event filters' actions are refused in the validation pass: nothing is written.
  r = Legacy({"config", "-f", dir.file("all.cfg")});
  EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\nERROR: Failed to set the object value.\n");
  EXPECT_EQ(r.status, 1u);
  EXPECT_EQ(Writes(r), std::vector<std::string>{});
  EXPECT_NE(r.out.find("Validating: [cfgIpmiPef] cfgIpmiPefAction"), std::string::npos);
  EXPECT_EQ(r.out.find("Configuring:"), std::string::npos);

  // Without them the whole file applies, passwords untouched, and reads back the same.
  std::ofstream(dir.file("nopef.cfg")) << Without(saved, "cfgIpmiPef");
  r = Legacy({"config", "-f", dir.file("nopef.cfg")});
  EXPECT_EQ(r.err, "");
  const std::string done = "QOR configuration from file completed successfully\n";
  ASSERT_GE(r.out.size(), done.size());
  EXPECT_EQ(r.out.substr(r.out.size() - done.size()), done);
  EXPECT_EQ(r.status, 0u);
  for (const std::string& write : Writes(r)) EXPECT_EQ(write.find("Password"), std::string::npos) << write;
  EXPECT_FALSE(Writes(r).empty());

  ASSERT_EQ(Legacy({"getconfig", "-f", dir.file("again.cfg")}).status, 0u);
  EXPECT_EQ(qortest::ReadFile(dir.file("again.cfg")), saved);
}

INSTANTIATE_TEST_SUITE_P(ServiceStates, WholeConfig, ::testing::Values(true, false), [](const auto& info) {
  return info.param ? std::string("ServiceUpCardIn") : std::string("ServiceDownNoCard");
});

}  // namespace
