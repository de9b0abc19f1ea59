// The alert, trap and power-supply members of the keyed family through the client interface: the
// trap address rewritten before its setter, the class checks that run first, and the read-only
// power supplies.
#include <gtest/gtest.h>

#include <string>

#include "instance_fixture.h"

namespace {

class AlertMembers : public provtest::InstanceTest {
 protected:
  size_t Sent() const { return Ledger("extcfg.set").size() + Ledger("hxl").size(); }
};

TEST_F(AlertMembers, TrapDestinationLosesItsLeadingZerosBeforeTheSetter) {
  Set("lan.1.19.2.0", "02000000000000000000000000");
  ASSERT_EQ(Write("OEM_ZELKOR_PET.EventIndex=2", "DestinationAddress", "192.168.001.010"), 0u);
  const auto sets = Requests("hxl.HXLIPMSetLANConfigurationParameter");
  ASSERT_EQ(sets.size(), 1u);
  // Set selector 2, address format, then the address bytes c0 a8 01 0a.
  EXPECT_EQ(qorsim::ToHex(sets[0]).substr(0, 14), "020000c0a8010a");
  EXPECT_EQ(Read("OEM_ZELKOR_PET.EventIndex=2", "DestinationAddress"), "192.168.1.10");
  // A name is no IPv4 address: the class refuses it, nothing is sent.
  const size_t before = Sent();
  EXPECT_EQ(Write("OEM_ZELKOR_PET.EventIndex=2", "DestinationAddress", "traps.example.com"), 4u);
  EXPECT_EQ(Sent(), before);
}

TEST_F(AlertMembers, EmailLengthsAreTheClassesAndTheKeyRowIsNotWritable) {
  const size_t before = Sent();
  EXPECT_EQ(Write("OEM_ZELKOR_Alert.AlertID=1", "EmailAddress", std::string(65, 'e')), 4u);
  EXPECT_EQ(Write("OEM_ZELKOR_Alert.AlertID=1", "CustomMessage", std::string(33, 'm')), 4u);
  EXPECT_EQ(Sent(), before);
  EXPECT_EQ(Write("OEM_ZELKOR_Alert.AlertID=1", "CustomMessage", std::string(32, 'm')), 0u);
  EXPECT_EQ(Read("OEM_ZELKOR_Alert.AlertID=1", "CustomMessage"), std::string(32, 'm'));
  EXPECT_EQ(Write("OEM_ZELKOR_Alert.AlertID=1", "AlertID", "2"), 1u);
}

TEST_F(AlertMembers, PowerSuppliesAndSensorsAreReadOnly) {
  // The stand-in's first supply; the key twice (the family's form), then every row.
  EXPECT_EQ(Instance("OEM_ZELKOR_PowerSupply.PowerSupplyIndex=1"),
            "PowerSupplyIndex=1\nPowerSupplyIndex=1\nPowerSupplyIpPower=1200 W\nPowerSupplyOpPower=1100 W\n"
            "PowerSupplyStatus=Present\nPowerSupplyFwVer=00.19.35\nPowerSupplyCurrDraw=1.20 Amps\nPowerSupplyType=AC\n");
  EXPECT_EQ(Write("OEM_ZELKOR_PowerSupply.PowerSupplyIndex=1", "PowerSupplyType", "1"), 7u);
  EXPECT_EQ(api->ModifyInstance(h, "OEM_ZELKOR_PowerSupply.PowerSupplyIndex=1", "PowerSupplyType=1"), 7u);
  EXPECT_EQ(Read("OEM_ZELKOR_PowerSupply.PowerSupplyIndex=9", "PowerSupplyType"), "status 4");
  // The sensor class has no provider table: the base SetProperty finds nothing to write.
  EXPECT_EQ(Write("OEM_ZELKOR_Sensor.Index=1", "StateValue", "1"), 1u);
}

}  // namespace
