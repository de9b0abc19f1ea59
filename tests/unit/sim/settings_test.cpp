// The default controller's settings: both names of a setting reach one value, refusals say why,
// a password is taken and never kept, and an export applies back.
#include <gtest/gtest.h>

#include <string>

#include "nsrun.h"
#include "scenario_writer.h"
#include "sim_answers.h"
#include "sim_settings.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  Settings() { EXPECT_TRUE(qorsim::InitDefaultController(sim.state())); }
  qorsim::CommandResult Run(const std::string& text) {
    return qorsim::RunCommand(sim.state(), text, qorsim::Channel::Local);
  }
  qortest::TempDir dir{"settings"};
  qorsim::ScenarioWriter sim{dir.path()};
};

TEST_F(Settings, BothNamesReachOneValueAndRefusalsSayWhy) {
  struct Case {
    const char* text;
    int exit;
    const char* output;
  } cases[] = {
      {"qorctl set Corvane.NIC.VLanID '12'", 0, "Object value modified successfully."},
      {"qorctl getconfig -g cfgLanNetworking -o cfgNicVLanID", 0, "12"},
      {"qorctl config -g cfglannetworking -o CFGNICVLANID 13", 0, "Object value modified successfully."},
      {"qorctl get corvane.nic.vlanid", 0, "[Key=Corvane.Embedded.1#NIC.1]\nVLanID=13"},
      // The NIC addresses are the controller values getniccfg shows.
      {"qorctl set Corvane.IPv4.Address 10.0.0.7", 0, "Object value modified successfully."},
      {"qorctl getconfig -g cfgUserAdmin -i 2 -o cfgUserAdminUserName", 0, "user55"},
      {"qorctl set Corvane.NIC.MACAddress 00:00:00:00:00:01", 3,
       "ERROR: The specified object is read-only and cannot be modified."},
      {"qorctl set Corvane.NIC.NoSuch 1", 3, "ERROR: The specified object is not known to this controller."},
      {"qorctl get Corvane.NIC.NoSuch", 3, "ERROR: The specified object is not known to this controller."},
      {"qorctl set Corvane.Serial.BaudRate fast", 3, "ERROR: The specified value is not valid for this object."},
      {"qorctl config -f -g cfgLanNetworking\ncfgNicVLanID=14\ncfgNicMacAddress=1\n", 3,
       "ERROR: cfgNicMacAddress is not a writable object of cfgLanNetworking."},
      {"qorctl config -f -g cfgNoSuchGroup\nx=1\n", 3, "ERROR: The specified group is not known to this controller."},
      {"qorctl set -f -g Corvane.Users.2\nUserName=carol\n", 0, ""},
      {"qorctl getconfig -g cfgUserAdmin -i 2 -o cfgUserAdminUserName", 0, "carol"},
  };
  for (const Case& c : cases) {
    auto r = Run(c.text);
    EXPECT_EQ(r.exitStatus, c.exit) << c.text;
    EXPECT_EQ(r.output, c.output) << c.text;
  }
  EXPECT_EQ(qorsim::ControllerValue(sim.state(), "nic.ipv4.address"), "10.0.0.7");
  // The push stops at the refused line; the line before it is applied.
  EXPECT_EQ(Run("qorctl get Corvane.NIC.VLanID").output, "[Key=Corvane.Embedded.1#NIC.1]\nVLanID=14");
}

// Each store a setting lives in is seeded on its own (the controller values, the older stack's
// group fields, LAN and SOL parameters, channel access and users): a fresh controller reads every
// row's value from them, so a seed that drifts from its row shows here.
TEST_F(Settings, AFreshControllerReadsEveryRowsValue) {
  ASSERT_FALSE(qorsim::FreshSettings().empty());
  for (const auto& [attribute, fresh] : qorsim::FreshSettings()) {
    std::string value;
    ASSERT_TRUE(qorsim::SettingValue(sim.state(), attribute, &value)) << attribute;
    EXPECT_EQ(value, fresh) << attribute;
  }
}

TEST_F(Settings, APasswordIsTakenButNeverKeptOrShown) {
  EXPECT_EQ(Run("qorctl set Corvane.Users.2.Password s3cr3t-Pw").output, "Object value modified successfully.");
  EXPECT_EQ(Run("qorctl get Corvane.Users.2.Password").output,
            "[Key=Corvane.Embedded.1#Users.2]\nPassword=******** (Write-Only)");
  EXPECT_EQ(qortest::ReadFile(dir.file("settings")).find("s3cr3t"), std::string::npos);
  EXPECT_EQ(qorsim::SettingsExport(sim.state(), "xml").find("Password"), std::string::npos);
}

TEST_F(Settings, AnExportAppliesBack) {
  for (const char* form : {"xml", "json"}) {
    SCOPED_TRACE(form);
    Run("qorctl set Corvane.Info.Name 'a <b> & \"c\"'");
    const std::string saved = qorsim::SettingsExport(sim.state(), form);
    Run("qorctl set Corvane.Info.Name other");
    EXPECT_GT(qorsim::SettingsImport(sim.state(), saved), 0);
    std::string name;
    ASSERT_TRUE(qorsim::SettingValue(sim.state(), "Corvane.Info.Name", &name));
    EXPECT_EQ(name, "a <b> & \"c\"");
  }
  EXPECT_EQ(qorsim::SettingsImport(sim.state(), "not a configuration"), -1);
}

}  // namespace
