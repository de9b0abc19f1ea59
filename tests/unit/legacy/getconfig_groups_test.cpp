// getconfig's group and object displays over the real providers and the stand-in controller: the
// lines in table order, read-only and write-only objects, addresses shown with their prefix
// lengths, display texts, and what each provider status does to a display.
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_legacy.h"

namespace {

using legacytest::Driver;
using legacytest::Options;

using GetconfigGroups = Driver;

// Read-only objects commented out, in table order; -v adds the boolean text and the ValueMap item.
TEST_F(GetconfigGroups, LinesAndDisplayTexts) {
  auto r = Legacy({"getconfig", "-g", "corvaneInfo"});
  EXPECT_EQ(r.out,
            "# corvaneType=11\n# corvaneProductInfo=Integrated Zelkor Remote Access Controller\n"
            "# corvaneDescriptionInfo=Integrated management controller\n# corvaneVersionInfo=7.10.30.00\n"
            "# corvaneBuildInfo=\n# corvaneName=qor-sim\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.Reads(), (std::vector<std::string>{"OEM_ZELKOR_QOR|QorType", "OEM_ZELKOR_QOR|ProductInfo",
                                                 "OEM_ZELKOR_QOR|Description", "OEM_ZELKOR_QOR|FirmwareVersion",
                                                 "OEM_ZELKOR_QOR|BuildVersion", "OEM_ZELKOR_QOR|Name"}));
  r = Legacy({"getconfig", "-g", "CFGIPMIPEF", "-i", "3", "-v"});
  EXPECT_EQ(r.out, "# cfgIpmiPefIndex=3\ncfgIpmiPefEnable=0 (FALSE)\n# cfgIpmiPefName=Unknown\ncfgIpmiPefAction=0 (None)\n");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.Reads().front(), "OEM_ZELKOR_PEF.FilterIndex=3|FilterIndex");
  // The last of the 22 event filters, and an object alone.
  r = Legacy({"getconfig", "-g", "cfgIpmiPef", "-i", "22"});
  EXPECT_EQ(r.out, "# cfgIpmiPefIndex=22\ncfgIpmiPefEnable=0\n# cfgIpmiPefName=Unknown\ncfgIpmiPefAction=0\n");
  EXPECT_EQ(r.status, 0u);
  r = Legacy({"getconfig", "-g", "corvaneinfo", "-o", "CORVANENAME"});
  EXPECT_EQ(r.out, "qor-sim\n");
  EXPECT_EQ(r.status, 0u);
}

TEST_F(GetconfigGroups, ProviderStatusesInAGroupDisplay) {
  const std::string path = "OEM_ZELKOR_QOR|Description=";
  const std::string before = "# corvaneType=11\n# corvaneProductInfo=Integrated Zelkor Remote Access Controller\n";
  const std::string after = "# corvaneVersionInfo=7.10.30.00\n# corvaneBuildInfo=\n# corvaneName=qor-sim\n";
  struct Case {
    const char* status;
    std::string out, err;
    unsigned result;
  } cases[] = {
      // Refused for privilege: the row is left out, the display goes on.
      {"2", before + after, "", 0},
      {"7", before + after, "", 0},
      {"6", before, "ERROR: The specified object is not recognized by Corvane.\n", 8},
      {"1000", before, "", 1000},
      {"1", before, "ERROR: Failed to get object value.\n", 1},
      {"5", before, "ERROR: Failed to get object value.\n", 1},
  };
  for (const Case& c : cases) {
    auto r = Legacy({"getconfig", "-g", "corvaneInfo"}, Options().Fail(path + c.status));
    EXPECT_EQ(r.out, c.out) << c.status;
    EXPECT_EQ(r.err, c.err) << c.status;
    EXPECT_EQ(r.status, c.result) << c.status;
  }
  // A missing object of an indexed group names its index.
  auto r = Legacy({"getconfig", "-g", "cfgIpmiPef", "-i", "3"}, Options().Fail("OEM_ZELKOR_PEF.FilterIndex=3|FilterName=6"));
  EXPECT_EQ(r.out, "# cfgIpmiPefIndex=3\ncfgIpmiPefEnable=0\n");
  EXPECT_EQ(r.err, "ERROR: The specified object at index 3 does not exist.\n");
  EXPECT_EQ(r.status, 8u);
}

TEST_F(GetconfigGroups, ProviderStatusesOfOneObject) {
  const std::vector<std::string> words = {"getconfig", "-g", "corvaneInfo", "-o", "corvaneDescriptionInfo"};
  const std::string path = "OEM_ZELKOR_QOR|Description=";
  struct Case {
    const char* status;
    std::string err;
    unsigned result;
  } cases[] = {
      {"2", "ERROR: Insufficient user privileges to perform operation.\n", 9},
      {"7", "ERROR: The specified option is not supported with the interface being used.\n", 0},
      {"1000", "", 1000},
      {"6", "ERROR: Failed to get object value.\n", 1},
  };
  for (const Case& c : cases) {
    auto r = Legacy(words, Options().Fail(path + c.status));
    EXPECT_EQ(r.out, "") << c.status;
    EXPECT_EQ(r.err, c.err) << c.status;
    EXPECT_EQ(r.status, c.result) << c.status;
  }
}

TEST_F(GetconfigGroups, WithoutTheReadPrivilege) {
  // The providers refuse every read: a group shows nothing, an object names the refusal.
  auto r = Legacy({"getconfig", "-g", "corvaneInfo"}, Options().Priv(2));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.Reads().size(), 6u);
  r = Legacy({"getconfig", "-g", "corvaneInfo", "-o", "corvaneName"}, Options().Priv(2));
  EXPECT_EQ(r.err, "ERROR: Insufficient user privileges to perform operation.\n");
  EXPECT_EQ(r.status, 9u);
}

}  // namespace

namespace {

// The SD card and its partitions are probed before they are shown.
TEST_F(GetconfigGroups, AbsentSdCardAndPartition) {
  // No card: the partition's probe answers 1000 and the display ends quietly with 0 after the
  // provider's message. The card's own probe (its free space) reads "Card not Initialized" without
  // a card, so the card display ends at its first row's 1000.
  auto r = Legacy({"getconfig", "-g", "cfgMemvolPartition", "-i", "1"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERROR: SD card not present.\n");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.Reads(), std::vector<std::string>{"OEM_ZELKOR_MemvolPartition.MemvolPartitionIndex=1|MemvolPartitionSize"});
  r = Legacy({"getconfig", "-g", "cfgMemvolSD"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERROR: SD card not present.\n");
  EXPECT_EQ(r.status, 1000u);
  EXPECT_EQ(r.Reads(), (std::vector<std::string>{"OEM_ZELKOR_MemvolSD|MemvolSDAvailableSize", "OEM_ZELKOR_MemvolSD|MemvolSDSize"}));
  // A probe answering 1000 ends the card display with 0.
  r = Legacy({"getconfig", "-g", "cfgMemvolSD"}, Options().Fail("OEM_ZELKOR_MemvolSD|MemvolSDAvailableSize=1000"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.Reads().size(), 1u);
  // With a card every row is probed first.
  ASSERT_TRUE(qorsim::SetSdCardPresent(sim.state(), true));
  r = Legacy({"getconfig", "-g", "cfgMemvolSD"});
  EXPECT_EQ(r.out,
            "# cfgMemvolSDSize=16000 MB\n# cfgMemvolSDAvailableSize=12000 MB\n# cfgMemvolSDHealth=OK\n"
            "# cfgMemvolSDWriteProtect=0\ncfgMemvolSDEnable=1\n");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.Reads().size(), 10u);
}

}  // namespace
