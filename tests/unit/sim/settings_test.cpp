// The default controller's settings: both names of a setting reach one value, refusals say why,
// a password is taken and never kept, and an export applies back.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "nsrun.h"
#include "scenario_writer.h"
#include "sim_answers.h"
#include "sim_settings.h"

namespace {

// A command text and what the controller answers it, in turn.
struct Answer {
  const char* text;
  int exit;
  const char* output;
};

class Settings : public ::testing::Test {
 protected:
  Settings() { EXPECT_TRUE(qorsim::InitDefaultController(sim.state())); }
  qorsim::CommandResult Run(const std::string& text) {
    return qorsim::RunCommand(sim.state(), text, qorsim::Channel::Local);
  }
  void ExpectAnswers(std::initializer_list<Answer> answers) {
    for (const Answer& a : answers) {
      auto r = Run(a.text);
      EXPECT_EQ(r.exitStatus, a.exit) << a.text;
      EXPECT_EQ(r.output, a.output) << a.text;
    }
  }
  qortest::TempDir dir{"settings"};
  qorsim::ScenarioWriter sim{dir.path()};
};

TEST_F(Settings, BothNamesReachOneValueAndRefusalsSayWhy) {
  ExpectAnswers({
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
  });
  EXPECT_EQ(qorsim::ControllerValue(sim.state(), "nic.ipv4.address"), "10.0.0.7");
  // The push stops at the refused line; the line before it is applied.
  EXPECT_EQ(Run("qorctl get Corvane.NIC.VLanID").output, "[Key=Corvane.Embedded.1#NIC.1]\nVLanID=14");
}

// The host joins the indexed sections of one group into one set -f command and consecutive
// sections of one name into one config -f command, each further section behind its header line:
// every section lands on its own index.
TEST_F(Settings, AJoinedPushAppliesEachSectionToItsOwnIndex) {
  ExpectAnswers({
      {"qorctl set -f -g Corvane.Users.1\nUserName=root\nEnable=1\n[Corvane.Users.2]\nUserName=carol\nEnable=1\n", 0,
       ""},
      {"qorctl config -f -g cfgUserAdmin\ncfgUserAdminIndex=1\ncfgUserAdminPrivilege=0x1ff\n[cfgUserAdmin]\n"
       "cfgUserAdminIndex=2\ncfgUserAdminUserName=dave\ncfgUserAdminPrivilege=0x3\n",
       0, ""},
      {"qorctl config -f -g cfgUserAdmin\ncfgUserAdminIndex=3\ncfgUserAdminUserName=eve\n", 3,
       "ERROR: The specified index is not valid for this group."},
      // A refused line in a later section stops there; the sections before it stay applied.
      {"qorctl set -f -g Corvane.Users.1\nUserName=root\n[Corvane.Users.2]\nNoSuch=1\n", 3,
       "ERROR: NoSuch is not a writable object of Corvane.Users.2."},
  });
  EXPECT_EQ(Run("qorctl getconfig -g cfgUserAdmin -i 1").output,
            "cfgUserAdminUserName=root\ncfgUserAdminEnable=1\ncfgUserAdminPrivilege=0x1ff");
  EXPECT_EQ(Run("qorctl getconfig -g cfgUserAdmin -i 2").output,
            "cfgUserAdminUserName=dave\ncfgUserAdminEnable=1\ncfgUserAdminPrivilege=0x3");
}

// The group texts of the ini saves end with a line end; an indexed group's text holds a section
// per index, each naming its index on a comment line that the ini readers keep.
TEST_F(Settings, GroupTextsEndWithALineEndAndNameTheirIndex) {
  EXPECT_EQ(Run("qorctl get -f set -f Corvane.Users.2").output,
            "[Corvane.Users.2]\nUserName=user55\nEnable=0\nPrivilege=0x0\n");
  EXPECT_EQ(Run("qorctl getconfig -f config -g cfgUserAdmin").output,
            "[cfgUserAdmin]\n# cfgUserAdminIndex=1\ncfgUserAdminUserName=root\ncfgUserAdminEnable=1\n"
            "cfgUserAdminPrivilege=0x1ff\n[cfgUserAdmin]\n# cfgUserAdminIndex=2\ncfgUserAdminUserName=user55\n"
            "cfgUserAdminEnable=0\ncfgUserAdminPrivilege=0x0\n");
  EXPECT_EQ(Run("qorctl getconfig -f config -g cfgSerial").output.back(), '\n');
}

// The NIC addresses take dotted IPv4 addresses and a mask whose one bits lead, by either name.
TEST_F(Settings, NicAddressesAreCheckedBeforeTheyAreKept) {
  for (const char* text : {"qorctl set Corvane.IPv4.Address 999.1.1.1", "qorctl set Corvane.IPv4.Address 10.0.0",
                           "qorctl set Corvane.IPv4.Address 10.0.0.1.2", "qorctl set Corvane.IPv4.Gateway 10..0.1",
                           "qorctl set Corvane.IPv4.Netmask 255.0.255.0", "qorctl set Corvane.IPv4.Netmask 0.0.0.0",
                           "qorctl config -g cfgLanNetworking -o cfgNicIpAddress nonsense",
                           "qorctl config -g cfgLanNetworking -o cfgNicUseDhcp 2"}) {
    auto r = Run(text);
    EXPECT_EQ(r.exitStatus, 3) << text;
    EXPECT_EQ(r.output, "ERROR: The specified value is not valid for this object.") << text;
  }
  EXPECT_EQ(Run("qorctl get Corvane.IPv4.Address").output, "[Key=Corvane.Embedded.1#IPv4.1]\nAddress=192.168.0.120");
  EXPECT_EQ(Run("qorctl set Corvane.IPv4.Netmask 255.255.255.255").exitStatus, 0);
  EXPECT_EQ(Run("qorctl config -g cfgLanNetworking -o cfgNicGateway 0.0.0.0").exitStatus, 0);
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
