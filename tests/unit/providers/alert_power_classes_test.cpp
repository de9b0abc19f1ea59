// The alert, syslog and power classes through the client interface: what the class's types and
// qualifiers refuse before any setter runs, what they let through to the setter, and the POWER
// table chosen by the controller's kind at each registration.
#include <gtest/gtest.h>

#include <string>

#include "instance_fixture.h"
#include "qoripmi.h"

namespace {

class AlertPowerClasses : public provtest::InstanceTest {
 protected:
  size_t Sent() const { return Ledger("extcfg.set").size() + Ledger("hxl.HXLIPMCommand").size(); }
  // One write: its status and whether anything went to the controller.
  void ExpectWrite(const char* path, const char* property, const std::string& value, CimStatus status, bool sent) {
    const size_t before = Sent();
    EXPECT_EQ(Write(path, property, value), status) << property << " " << value.size() << " characters";
    EXPECT_EQ(Sent() > before, sent) << property << " " << value.size() << " characters";
  }
};

TEST_F(AlertPowerClasses, LengthsAndTypesAreJudgedByTheClassFirst) {
  // The class allows 256 characters, the setter fewer: 256 reaches it and is refused there.
  ExpectWrite("OEM_ZELKOR_SMTP", "ServerIpAddress", std::string(257, 's'), 4, false);
  ExpectWrite("OEM_ZELKOR_SMTP", "ServerIpAddress", std::string(256, 's'), 1, false);
  ExpectWrite("OEM_ZELKOR_SMTP", "ServerIpAddress", std::string(255, 's'), 0, true);
  EXPECT_EQ(Read("OEM_ZELKOR_SMTP", "ServerIpAddress", 300), std::string(255, 's'));
  // The accessor would take 32 characters; the class allows 31.
  ExpectWrite("OEM_ZELKOR_SNMP", "CommunityName", std::string(32, 'c'), 4, false);
  ExpectWrite("OEM_ZELKOR_SNMP", "CommunityName", std::string(31, 'c'), 0, true);
  ExpectWrite("OEM_ZELKOR_SNMP", "Enabled", "2", 4, false);
  // "Port" is text: its Min and Max are not compared, the setter refuses 70000.
  ExpectWrite("OEM_ZELKOR_RemoteSyslog", "Port", "70000", 1, false);
  ExpectWrite("OEM_ZELKOR_RemoteSyslog", "Port", "514", 0, true);
  ExpectWrite("OEM_ZELKOR_RemoteSyslog", "Server 1", "syslog.example", 0, true);
  EXPECT_EQ(Read("OEM_ZELKOR_RemoteSyslog", "Server 1"), "syslog.example");
  ExpectWrite("OEM_ZELKOR_RemoteSyslog", "Server1", "x", 6, false);
  ExpectWrite("OEM_ZELKOR_SELLogging", "CircularLogging", "yes", 4, false);
  // The redundancy policy has display names but no value map: its validator judges the text.
  ExpectWrite("OEM_ZELKOR_SensorRedundancy", "RedundancyPolicy", "3+1Redundant", 4, false);
}

TEST_F(AlertPowerClasses, PowerTableFollowsTheControllerKindAtEachRegistration) {
  // Monolithic: the cap is writable; a percentage is text, so 150 reaches the setter, which sends it.
  Set("power.ea", "2c01009001c800");  // cap 300, upper 400, lower 200
  EXPECT_EQ(api->GetQualifierObject("OEM_ZELKOR_POWER", "CapWatts", "Read"), nullptr);
  EXPECT_NE(api->GetPropertyObject("OEM_ZELKOR_POWER", "CapEnable"), nullptr);
  EXPECT_EQ(api->GetPropertyObject("OEM_ZELKOR_POWER", "PCIeAllocation"), nullptr);
  const auto before = Requests("hxl.HXLIPMCommand", "setsysinfo").size();
  EXPECT_EQ(Write("OEM_ZELKOR_POWER", "CapPercent", "150"), 0u);
  const auto sent = Requests("hxl.HXLIPMCommand", "setsysinfo");
  ASSERT_EQ(sent.size(), before + 1);
  // 150% of the range 200 to 400 W is 500 W (0x01F4).
  EXPECT_EQ(sent.back(), provtest::Hex("1858eaf401" + std::string(20, '0')));
  EXPECT_EQ(Write("OEM_ZELKOR_POWER", "CapWatts", std::string(33, '1')), 4u);  // MaxLen 32

  // Modular, registered anew: the choice is made again at the next registration.
  api->Disconnect(h);
  MapUninit();
  ASSERT_EQ(MapInit(), 0u);
  ASSERT_EQ(api->Connect(&h), 0u);
  qexaPresent = 0x81;
  EXPECT_NE(api->GetQualifierObject("OEM_ZELKOR_POWER", "CapWatts", "Read"), nullptr);
  EXPECT_NE(api->GetPropertyObject("OEM_ZELKOR_POWER", "PCIeAllocation"), nullptr);
  EXPECT_EQ(api->GetPropertyObject("OEM_ZELKOR_POWER", "CapEnable"), nullptr);
  qexaPresent = 0;
}

}  // namespace
