// The accessors that speak controller command lines, through the stand-in's own command service
// (the table's real pass-through slots): the lines it ran, its replies and an unavailable service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "logging.h"
#include "memvolpart.h"
#include "passthrough.h"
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

// Every accessor that speaks a command line judges the controller's reply alike: a value is the
// reply less its line end, an error text or the syntax error is no value (11, nothing written) and refuses a setting
// (2), a failed exchange gives 11.
TEST_F(CommandLines, EveryCommandLineAccessorJudgesTheReplyAlike) {
  using Get = AccessorStatus (*)(char*, uint16_t);
  using SetFn = AccessorStatus (*)(const char*);
  const struct {
    const char* what;
    Get get;
    SetFn set;
    const char* value;
  } accessors[] = {
      {"CSR data", [](char* o, uint16_t n) { return CsrDataGetCommonName(1, o, n); },
       [](const char* v) { return CsrDataSetCommonName(1, v); }, "host"},
      {"SEL logging", LoggingSELSLEnabled, LoggingSELSLEnable, "1"},
      {"PCIe allocation", PowerGetPCIeAllocation, PowerSetPCIeAllocation, "25"},
      {"partition emulation", nullptr,
       [](const char* v) {
         uint32_t card = 0;
         return MemvolPartitionSetEmulationType(3, v, &card);
       },
       "HDD"},
  };
  const struct {
    const char* reply;  // null: the exchange fails
    AccessorStatus get, set;
    const char* text;
  } replies[] = {
      {"value\r\n", 0, 0, "value"},
      {"ERROR: Object not found.\n", 11, 2, "untouched"},
      {"QOR917 : The syntax of the specified command is not correct.\n", 11, 2, "untouched"},
      {nullptr, 11, 11, "untouched"},
  };
  for (const auto& r : replies) {
    if (r.reply != nullptr) {
      ASSERT_TRUE(state().write("commands/001", std::string("glob: qorctl *\n\n") + r.reply));
    } else {
      Faults("cmd.open 1.. transport\n");
    }
    for (const auto& a : accessors) {
      SCOPED_TRACE(std::string(a.what) + " with " + (r.reply != nullptr ? r.reply : "a failed exchange"));
      if (a.get != nullptr) {
        char out[64] = "untouched";
        EXPECT_EQ(a.get(out, sizeof out), r.get);
        EXPECT_STREQ(out, r.text);
      }
      EXPECT_EQ(a.set(a.value), r.set);
    }
  }
}

}  // namespace
