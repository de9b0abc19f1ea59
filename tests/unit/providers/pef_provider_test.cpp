// The event-filter provider through the client interface: the display map over the controller's
// displayable filters, the computed FilterAction and EnableAlerts with the action word they write,
// the key's range and the statuses that differ from the other keyed providers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pef/pef_provider.h"
#include "instance_fixture.h"


namespace {

std::string Path(const std::string& index) { return "OEM_ZELKOR_PEF.FilterIndex=" + index; }

class PefProvider : public provtest::InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    MePefResetMappingTable();
    // Filters 1-5; filter 2 has severity 4, which is never shown. Byte 1 is the action word.
    Set("pef.filters", "5");
    for (int n = 1; n <= 5; ++n) Filter(n, n == 2 ? 4 : 0x10, 3);
  }
  void TearDown() override {
    MePefResetMappingTable();
    InstanceTest::TearDown();
  }
  // Enabled filter n: severity, action word; sensor type 1, trigger 1 (shown unless severity 4).
  void Filter(int n, uint8_t severity, uint8_t action) {
    char hex[41];
    snprintf(hex, sizeof hex, "80%02x00%02x0000010101%022d", action, severity, 0);
    Set("pef.6." + std::to_string(n), hex);
  }
  // The action word the stand-in holds for filter n.
  int StoredAction(int n) const {
    std::vector<uint8_t> bytes;
    qorsim::FromHex(state().valueOr(qorsim::kControllerFile, "pef.6." + std::to_string(n), ""), &bytes);
    return bytes.size() > 1 ? bytes[1] : -1;
  }
  // The filter entries read since the last call, by set selector.
  std::vector<std::string> EntriesRead() {
    std::vector<std::string> sets;
    auto reads = Ledger("hxl.HXLIPMGetPEFConfiguration");
    for (size_t i = seen_; i < reads.size(); ++i) {
      const std::string& a = reads[i].args;
      const size_t at = a.find(" set=");
      sets.push_back(a.substr(at + 5, a.find(' ', at + 5) - at - 5));
    }
    seen_ = reads.size();
    return sets;
  }
  size_t Writes() const { return Ledger("hxl.HXLIPMSetPEFConfiguration").size(); }

 private:
  size_t seen_ = 0;
};

TEST_F(PefProvider, DisplayIndexesSkipHiddenFiltersAndEndWhereTheControllerDoes) {
  EXPECT_EQ(Read(Path("1"), "FilterEnabled"), "1");
  // The map walk: filters 1 to 6, the sixth refused by the controller; then filter 1 itself.
  std::vector<std::string> walk = EntriesRead();
  ASSERT_GE(walk.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(walk.begin(), walk.begin() + 6),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(pefMaxIndex, 4u);
  EXPECT_EQ(pefMaxIpmiIndex, 5u);

  const char* wanted[] = {"1", "3", "4", "5"};
  for (int index = 1; index <= 4; ++index) {
    EXPECT_EQ(Read(Path(std::to_string(index)), "FilterEnabled"), "1");
    EXPECT_EQ(EntriesRead(), std::vector<std::string>{wanted[index - 1]}) << "display index " << index;
  }
  // Past the map, 0, and numbers that wrap into range at 8 or 16 bits: 6, nothing read.
  for (const char* index : {"5", "0", "257", "65537", "-1"}) {
    EXPECT_EQ(Read(Path(index), "FilterEnabled"), "status 6") << index;
    EXPECT_EQ(Write(Path(index), "FilterEnabled", "1"), 6u) << index;
  }
  EXPECT_EQ(EntriesRead(), std::vector<std::string>{});
  EXPECT_EQ(Writes(), 0u);
  // The map is kept: a filter shown later keeps its old place until the next start.
  Filter(2, 0x10, 3);
  EXPECT_EQ(Read(Path("2"), "FilterEnabled"), "1");
  EXPECT_EQ(EntriesRead(), std::vector<std::string>{"3"});
}

TEST_F(PefProvider, ActionWordBehindFilterActionAndEnableAlerts) {
  struct {
    const char* property;
    uint8_t word;
    const char* value;
    int written;  // -1: nothing written
  } cases[] = {
      {"FilterAction", 3, "2", 5},    {"FilterAction", 3, "0", 1},    {"FilterAction", 0x0E, "3", 8},
      {"EnableAlerts", 3, "1", -1},   {"EnableAlerts", 3, "0", 2},    {"EnableAlerts", 2, "1", 3},
      {"EnableAlerts", 2, "0", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.property) + "=" + c.value + " on " + std::to_string(c.word));
    Filter(3, 0x10, c.word);
    const size_t before = Writes();
    EXPECT_EQ(api->SetProperty(h, Path("2").c_str(), c.property, c.value), 0u);
    if (c.written < 0) {
      EXPECT_EQ(Writes(), before);
      EXPECT_EQ(StoredAction(3), c.word);
    } else {
      EXPECT_EQ(Writes(), before + 1);
      EXPECT_EQ(StoredAction(3), c.written);
    }
  }
  struct {
    uint8_t word;
    const char* action;
    const char* alerts;
  } reads[] = {{0x0A, "1", "0"}, {0x0C, "2", "0"}, {0x09, "3", "1"}, {0x01, "0", "1"}, {0x00, "0", "0"}};
  for (const auto& r : reads) {
    Filter(3, 0x10, r.word);
    EXPECT_EQ(Read(Path("2"), "FilterAction"), r.action) << int(r.word);
    EXPECT_EQ(Read(Path("2"), "EnableAlerts"), r.alerts) << int(r.word);
  }
  EXPECT_EQ(Read(Path("2"), "FilterIndex"), "2");
  const size_t written = Writes();
  EXPECT_EQ(Write(Path("2"), "FilterIndex", "7"), 7u);
  // The class refuses what the action word cannot take before the provider sees it.
  EXPECT_EQ(Write(Path("2"), "FilterAction", "4"), 4u);
  EXPECT_EQ(Write(Path("2"), "EnableAlerts", "yes"), 4u);
  EXPECT_EQ(Writes(), written);

  // A failed read of the action word: 1, nothing written.
  Faults("hxl.HXLIPMGetPEFConfiguration 1.. cc 0xC1\n");
  const size_t before = Writes();
  EXPECT_EQ(Write(Path("2"), "FilterAction", "1"), 1u);
  EXPECT_EQ(Write(Path("2"), "EnableAlerts", "1"), 1u);
  EXPECT_EQ(Read(Path("2"), "FilterAction"), "status 1");
  EXPECT_EQ(Writes(), before);
}

TEST_F(PefProvider, InstanceModifyAndTheirStatuses) {
  // The key, then the five table rows; the filter key value (not offered) is shown empty and
  // EnableAlerts is not part of an instance.
  const std::string instance = Instance(Path("2"));
  EXPECT_EQ(instance.substr(0, instance.find("FilterName=")),
            "FilterIndex=2\nFilterAction=1\nFilterEnabled=1\n");
  EXPECT_NE(instance.find("\nFilterKeyValue=\nDisplayable=1\n"), std::string::npos) << instance;
  EXPECT_EQ(instance.find("EnableAlerts"), std::string::npos);
  EXPECT_EQ(Instance(Path("2"), "FilterEnabled"), "FilterIndex=2\nFilterEnabled=1\n");
  EXPECT_EQ(Instance(Path("9")), "status 6");
  EXPECT_EQ(Instance("OEM_ZELKOR_PEF.filterindex=2"), "status 4");
  EXPECT_EQ(Instance("OEM_ZELKOR_PEF.FilterIndex=2,Other=1"), "status 4");

  EXPECT_EQ(api->ModifyInstance(h, Path("2").c_str(), "FilterEnabled=0"), 0u);
  EXPECT_EQ(Read(Path("2"), "FilterEnabled"), "0");
  EXPECT_EQ(api->ModifyInstance(h, Path("2").c_str(), "FilterAction=1,FilterEnabled=1"), 0u);
  EXPECT_EQ(StoredAction(3), 3);
  EXPECT_EQ(Read(Path("2"), "FilterEnabled"), "1");
  // Naming no row: 4 (the other keyed providers answer 1); EnableAlerts is no row.
  const size_t before = Writes();
  EXPECT_EQ(api->ModifyInstance(h, Path("2").c_str(), "EnableAlerts=1"), 4u);
  EXPECT_EQ(Writes(), before);
  // A read-only row named: its SetProperty refuses with 1.
  EXPECT_EQ(api->ModifyInstance(h, Path("2").c_str(), "FilterName=x"), 1u);
  EXPECT_EQ(Read(Path("2"), "NoSuchProperty"), "status 6");
  EXPECT_EQ(Write(Path("2"), "FilterName", "x"), 1u);
  EXPECT_EQ(Write(Path("2"), "Displayable", "1"), 6u);  // a provider row the class lacks

  Privilege(OBJMGR_PRIV_CONFIGURE);
  EXPECT_EQ(Read(Path("2"), "FilterAction"), "status 2");
  Privilege(OBJMGR_PRIV_READ);
  EXPECT_EQ(Write(Path("2"), "FilterAction", "1"), 2u);
  EXPECT_EQ(api->ModifyInstance(h, Path("2").c_str(), "FilterEnabled=0"), 2u);
  EXPECT_EQ(Writes(), before);
}

}  // namespace
