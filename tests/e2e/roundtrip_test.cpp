// The default controller (`qorsim init`) keeps what it is told and gives back what it keeps, through
// the real binary, locally, through the chassis relay (`--proxy`) and remotely: a saved configuration
// (ini by attributes or by groups, XML, JSON) pushed back restores every value it holds, so a second
// save equals the first byte for byte; every setting change a usage text shows reads back in each
// form that shows it; and setniccfg refuses what is not an address without changing anything.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "default_controller.h"
#include "hostxfer_env.h"
#include "nsrun.h"
#include "remote_run.h"
#include "sim_ledger.h"

namespace {

using e2e::Joined;
using e2e::QorsimInit;

// One road to the controller: qorctl with these words (and the road's own), in `files`.
struct Road {
  std::function<qortest::NsRunResult(std::vector<std::string>)> run;
  std::string files;
  std::string state;

  qortest::NsRunResult Ok(const std::vector<std::string>& args) const {
    auto r = run(args);
    EXPECT_EQ(r.exitCode, 0) << Joined(args) << "\n" << r.out << r.err;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << Joined(args) << "\n" << r.out;
    return r;
  }
};

// The local road; with `relay` every line ends in "--proxy".
Road LocalRoad(const e2e::XferHost& h, bool relay) {
  return {[&h, relay](std::vector<std::string> args) {
            if (relay) args.push_back("--proxy");
            return h.Qorctl(std::move(args));
          },
          h.files.path(), h.dir()};
}

Road RemoteRoad(const remotetest::Web& web, const std::string& files) {
  return {[&web, files](std::vector<std::string> words) {
            std::vector<std::string> args = {"-r", web.v4(), "-u", "root", "-p", "plrn58e3", "--nocertwarn"};
            args.insert(args.end(), words.begin(), words.end());
            qortest::NsRunOptions opts = remotetest::QorctlRunOptions(args, "", web.dir());
            opts.cwd = files;
            return qortest::NsRun(opts);
          },
          files, web.dir()};
}

// A save and the push of its file.
struct Trip {
  std::vector<std::string> save;  // writes the file named after "-f"
  std::vector<std::string> push;
};

std::string FileOf(const std::vector<std::string>& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "-f") return args[i + 1];
  return "";
}

// Save, change what the file holds (a user's name, the NIC address, a serial rate), push the file
// back: the changed values read as saved, and a second save is the first, whole. A push that skipped
// a section, applied one to another index or changed a value it was given back shows.
void RoundTrips(const Road& road, const std::vector<Trip>& trips) {
  for (const Trip& trip : trips) {
    SCOPED_TRACE(Joined(trip.save));
    const std::string first = road.files + "/" + FileOf(trip.save);
    road.Ok(trip.save);
    const std::string saved = qortest::ReadFile(first);
    ASSERT_FALSE(saved.empty());
    road.Ok({"set", "Corvane.Users.2.UserName", "carol"});
    road.Ok({"setniccfg", "-s", "10.1.2.3", "255.255.0.0", "10.1.0.1"});
    road.Ok({"config", "-g", "cfgSerial", "-o", "cfgSerialBaudRate", "19200"});
    road.Ok(trip.push);
    for (const auto& [attribute, held] : {std::pair{"Corvane.Users.2.UserName", "UserName=user55\n"},
                                          std::pair{"Corvane.IPv4.Address", "Address=192.168.0.120\n"},
                                          std::pair{"Corvane.Serial.BaudRate", "BaudRate=57600\n"}}) {
      auto r = road.Ok({"get", attribute});
      EXPECT_NE(r.out.find(held), std::string::npos) << r.out;
    }
    road.Ok(trip.save);
    EXPECT_TRUE(qortest::ReadFile(first) == saved) << "first save:\n" << saved << "\nsecond save:\n"
                                                    << qortest::ReadFile(first);
  }
  EXPECT_EQ(qorsim::ReadViolations(road.state), std::vector<std::string>{});
}

// The issue a newcomer met: root stays root once a saved file went back.
void RootStaysRoot(const Road& road) {
  auto r = road.Ok({"getconfig", "-g", "cfgUserAdmin", "-i", "1"});
  EXPECT_NE(r.out.find("cfgUserAdminUserName=root\ncfgUserAdminEnable=1\ncfgUserAdminPrivilege=0x1ff\n"),
            std::string::npos)
      << r.out;
}

const std::vector<Trip> kLocalTrips = {
    {{"get", "-f", "s.ini"}, {"set", "-f", "s.ini"}},
    {{"getconfig", "-f", "g.ini"}, {"config", "-f", "g.ini"}},
    {{"get", "-t", "xml", "-f", "c.xml"}, {"set", "-f", "c.xml", "-t", "xml"}},
    {{"get", "-t", "json", "-f", "c.json"}, {"set", "-f", "c.json", "-t", "json"}},
};

TEST(RoundTrip, LocalSavesPushedBackRestoreEveryValue) {
  e2e::XferHost h;
  QorsimInit(h.dir());
  const Road road = LocalRoad(h, false);
  RoundTrips(road, kLocalTrips);
  RootStaysRoot(road);
  // The save by groups holds every user's section, each naming its index.
  const std::string groups = qortest::ReadFile(h.files.file("g.ini"));
  EXPECT_NE(groups.find("[cfgUserAdmin]\n# cfgUserAdminIndex=2\ncfgUserAdminUserName=user55\n"), std::string::npos)
      << groups;
}

// Through the relay the save by attributes holds the event filters alone; the save by groups and
// the exports go back through the relay, and so does a save by attributes made locally.
TEST(RoundTrip, RelayedSavesPushedBackRestoreEveryValue) {
  e2e::XferHost h;
  QorsimInit(h.dir());
  const Road relay = LocalRoad(h, true);
  RoundTrips(relay, {
                        {{"getconfig", "-f", "p.ini"}, {"config", "-f", "p.ini"}},
                        {{"get", "-t", "xml", "-f", "p.xml"}, {"set", "-f", "p.xml", "-t", "xml"}},
                        {{"get", "-t", "json", "-f", "p.json"}, {"set", "-f", "p.json", "-t", "json"}},
                    });
  const Road local = LocalRoad(h, false);
  local.Ok({"get", "-f", "s.ini"});
  const std::string saved = qortest::ReadFile(h.files.file("s.ini"));
  relay.Ok({"set", "Corvane.Users.2.UserName", "carol"});
  relay.Ok({"set", "-f", "s.ini"});
  local.Ok({"get", "-f", "s.ini"});
  EXPECT_TRUE(qortest::ReadFile(h.files.file("s.ini")) == saved);
  RootStaysRoot(relay);
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

TEST(RemoteRoundTrip, RemoteSavesPushedBackRestoreEveryValue) {
  remotetest::Web web;
  QorsimInit(web.dir());
  qortest::TempDir files("roundtrip-files");
  const Road road = RemoteRoad(web, files.path());
  RoundTrips(road, kLocalTrips);
  RootStaysRoot(road);
  // Every group of a remote save is whole: the controller's line end ends it, not its last value.
  const std::string saved = qortest::ReadFile(files.file("s.ini"));
  EXPECT_NE(saved.find("\nDNSDomainName=example.com\r\n\r\n[Corvane.IPv4]\n"), std::string::npos) << saved;
}

// A change, then what each form that shows the setting reads.
struct ReadBack {
  std::vector<std::string> change;
  const char* says;
  std::vector<std::pair<std::vector<std::string>, std::vector<const char*>>> reads;
};

const std::vector<ReadBack>& ReadBacks() {
  static const std::vector<ReadBack> steps = {
      {{"setniccfg", "-s", "192.168.0.130", "255.255.254.0", "192.168.0.2"},
       "Static IP configuration enabled and modified successfully",
       {{{"getniccfg"},
         {"DHCP Enabled            = 0\n", "IP Address              = 192.168.0.130\n",
          "Subnet Mask             = 255.255.254.0\n", "Gateway                 = 192.168.0.2\n"}},
        {{"getconfig", "-g", "cfgLanNetworking"},
         {"cfgNicIpAddress=192.168.0.130\ncfgNicNetmask=255.255.254.0\ncfgNicGateway=192.168.0.2\ncfgNicUseDhcp=0\n"}},
        {{"get", "Corvane.IPv4.Address"}, {"Address=192.168.0.130\n"}},
        {{"get", "Corvane.IPv4.Netmask"}, {"Netmask=255.255.254.0\n"}},
        {{"get", "Corvane.IPv4.Gateway"}, {"Gateway=192.168.0.2\n"}},
        {{"getsysinfo"}, {"Current IP Address      = 192.168.0.130\n"}}}},
      {{"setniccfg", "-d"},
       "DHCP is now ENABLED",
       {{{"getniccfg"}, {"DHCP Enabled            = 1\n", "IP Address              = 192.168.0.130\n"}},
        {{"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicUseDhcp"}, {"1\n"}},
        {{"get", "Corvane.IPv4.DHCPEnable"}, {"DHCPEnable=1\n"}}}},
      {{"setniccfg", "-d"}, "DHCP is already ENABLED", {{{"get", "Corvane.IPv4.DHCPEnable"}, {"DHCPEnable=1\n"}}}},
      {{"setniccfg", "-o"},
       "NIC is now DISABLED",
       {{{"getniccfg"}, {"NIC Enabled             = 0\n"}},
        {{"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicEnable"}, {"0\n"}},
        {{"get", "Corvane.NIC.Enable"}, {"Enable=0\n"}}}},
      {{"setniccfg", "-o"}, "NIC is now ENABLED", {{{"getniccfg"}, {"NIC Enabled             = 1\n"}}}},
      {{"set", "Corvane.Serial.BaudRate", "38400"},
       "Object value modified successfully.",
       {{{"get", "Corvane.Serial.BaudRate"}, {"BaudRate=38400\n"}},
        {{"getconfig", "-g", "cfgSerial", "-o", "cfgSerialBaudRate"}, {"38400\n"}}}},
      {{"config", "-g", "cfgUserAdmin", "-i", "2", "-o", "cfgUserAdminUserName", "carol"},
       "Object value modified successfully.",
       {{{"getconfig", "-g", "cfgUserAdmin", "-i", "2", "-o", "cfgUserAdminUserName"}, {"carol\n"}},
        {{"get", "Corvane.Users.2.UserName"}, {"UserName=carol\n"}},
        {{"getconfig", "-g", "cfgUserAdmin", "-i", "1", "-o", "cfgUserAdminUserName"}, {"root\n"}}}},
      {{"config", "-f", "v.ini"},
       "QOR configuration from file completed successfully",
       {{{"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID"}, {"7\n"}},
        {{"get", "Corvane.NIC.VLanID"}, {"VLanID=7\n"}}}},
      {{"set", "-f", "u.ini"},
       "QOR configuration from file completed successfully",
       {{{"get", "Corvane.Users.1.UserName"}, {"UserName=root\n"}},
        {{"get", "Corvane.Users.2.UserName"}, {"UserName=dave\n"}},
        {{"getconfig", "-g", "cfgUserAdmin", "-i", "2", "-o", "cfgUserAdminPrivilege"}, {"0x3\n"}}}},
  };
  return steps;
}

void ReadsBack(const Road& road) {
  qortest::WriteFile(road.files + "/v.ini", "[cfgLanNetworking]\ncfgNicVLanID=7\n");
  qortest::WriteFile(road.files + "/u.ini",
                     "[Corvane.Users.1]\nUserName=root\n[Corvane.Users.2]\nUserName=dave\nPrivilege=0x3\n");
  for (const ReadBack& step : ReadBacks()) {
    SCOPED_TRACE(Joined(step.change));
    auto r = road.Ok(step.change);
    EXPECT_NE(r.out.find(step.says), std::string::npos) << r.out;
    for (const auto& [args, pieces] : step.reads) {
      SCOPED_TRACE(Joined(args));
      r = road.Ok(args);
      for (const char* piece : pieces) EXPECT_NE(r.out.find(piece), std::string::npos) << r.out;
    }
  }
  EXPECT_EQ(qorsim::ReadViolations(road.state), std::vector<std::string>{});
}

TEST(RoundTrip, LocalChangesReadBackInEveryForm) {
  e2e::XferHost h;
  QorsimInit(h.dir());
  ReadsBack(LocalRoad(h, false));
}

TEST(RoundTrip, RelayedChangesReadBackInEveryForm) {
  e2e::XferHost h;
  QorsimInit(h.dir());
  ReadsBack(LocalRoad(h, true));
}

TEST(RemoteRoundTrip, RemoteChangesReadBackInEveryForm) {
  remotetest::Web web;
  QorsimInit(web.dir());
  qortest::TempDir files("readback-files");
  ReadsBack(RemoteRoad(web, files.path()));
}

// setniccfg refuses option mixes and values that are not addresses with the controller's text and
// status, and changes nothing then.
TEST(RoundTrip, SetniccfgRefusesWhatIsNotAnAddressAndKeepsTheOldOne) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"setniccfg", "-s", "999.1.1.1", "nonsense", "x"}, "ERROR: Invalid IP address specified.\n"},
      {{"setniccfg", "-s", "10.0.0.5", "255.0.255.0", "10.0.0.1"}, "ERROR: Invalid subnet mask specified.\n"},
      {{"setniccfg", "-s", "10.0.0.5", "255.255.255.0", "10.0.0"}, "ERROR: Invalid gateway address specified.\n"},
      {{"setniccfg", "-s", "10.0.0.5"}, "ERROR: The -s option requires IP address, subnet mask, and gateway.\n"},
      {{"setniccfg", "-s", "-d", "10.0.0.5", "255.255.255.0", "10.0.0.1"},
       "ERROR: The -s option cannot be used with any other options.\n"},
      {{"setniccfg", "-o", "-d"}, "ERROR: The -o option cannot be used with any other options.\n"},
  };
  e2e::XferHost h;
  QorsimInit(h.dir());
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, 4);  // the controller's status 2, mapped
    EXPECT_EQ(r.out, c.says);
  }
  auto r = h.Qorctl({"getniccfg"});
  EXPECT_NE(r.out.find("NIC Enabled             = 1\nIPv4 Enabled            = 1\nDHCP Enabled            = 0\n"
                       "IP Address              = 192.168.0.120\nSubnet Mask             = 255.255.255.0\n"
                       "Gateway                 = 192.168.0.1\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

}  // namespace
