// The accessors that speak controller command lines, through the stand-in's own command service
// (the table's real pass-through slots): the lines it ran, its replies and an unavailable service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "memvolpart.h"
#include "power.h"

namespace {

class CommandLines : public acctest::AccessorTest {
 protected:
  // A command rule: the exact line and the controller's printed reply.
  void Rule(int n, const std::string& line, const std::string& reply) {
    char name[32];
    snprintf(name, sizeof name, "commands/%03d", n);
    ASSERT_TRUE(state().write(name, "match: " + line + "\n\n" + reply));
  }
  std::vector<std::string> Runs() const {
    std::vector<std::string> lines;
    for (const auto& r : Ledger("run.local")) lines.push_back(r.args);
    return lines;
  }
};

const std::string kPcieWrite = "qorctl config -g cfgServerPower -o cfgServerPowerPCIeAllocation";
const std::string kPcieRead = "qorctl getconfig -g cfgServerPower -o cfgServerPowerPCIeAllocation";

TEST_F(CommandLines, PcieAllocationThroughTheCommandService) {
  Rule(1, kPcieWrite + " 25", "Object value modified successfully\n");
  Rule(2, kPcieRead, "25\r\n");  // the reply less its line end
  EXPECT_EQ(PowerSetPCIeAllocation("25W"), 0u);
  EXPECT_EQ(GetText(PowerGetPCIeAllocation, 512), "25");
  EXPECT_EQ(Runs(), (std::vector<std::string>{kPcieWrite + " 25", kPcieRead}));
  Rule(3, kPcieWrite + " 99", "ERROR: The value is out of range.\n");
  EXPECT_EQ(PowerSetPCIeAllocation("99"), 2u);
}

TEST_F(CommandLines, AnUnavailableServiceRunsNothing) {
  Set("cmdservice.unavailable", "1");
  EXPECT_EQ(GetText(PowerGetPCIeAllocation, 512), "0 W AC");
  EXPECT_EQ(PowerSetPCIeAllocation("25"), 11u);
  EXPECT_TRUE(Runs().empty());
  Set("cmdservice.unavailable", "0");
  Faults("cmd.check 1.. transport\n");
  EXPECT_EQ(PowerSetPCIeAllocation("25"), 11u);
  EXPECT_TRUE(Runs().empty());
}

TEST_F(CommandLines, PartitionEmulationLine) {
  const std::string line = "qorctl config -g cfgMemvolPartition -i 3 -o cfgMemvolPartitionEmulationType HDD";
  Rule(1, line, "Object value modified successfully\n");
  uint32_t card = 7;
  EXPECT_EQ(MemvolPartitionSetEmulationType(3, "HDD", &card), 0u);
  EXPECT_EQ(MemvolPartitionSetEmulationType(3, "usb", &card), 2u);  // not an admitted name: nothing runs
  EXPECT_EQ(Runs(), (std::vector<std::string>{line}));
}

}  // namespace
