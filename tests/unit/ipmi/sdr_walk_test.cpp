// The SDR walkers of the SEL text library over the stand-in's repository.
#include <gtest/gtest.h>

#include "link_test_support.h"
#include "sdr_sel.h"
#include "seltext/seltext.h"

namespace {

class SdrWalkTest : public linktest::SimTableTest {
 protected:
  static uint16_t IdOf(const SDRRecord* record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  }
};

TEST_F(SdrWalkTest, TheWalkersHandOutEveryRecordInOrderThenNull) {
  Set("sdr", "0100510112 0700510212 2a00510112");
  ASSERT_EQ(g_CslfCallbacks.getFirstSdr, &getFirstSDR);
  ASSERT_EQ(g_CslfCallbacks.getNextSdr, &getNextSDR);
  SDRRecord* record = getFirstSDR(nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(IdOf(record), 0x0001);
  record = getNextSDR(record, nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(IdOf(record), 0x0007);
  record = getNextSDR(record, nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(IdOf(record), 0x002A);
  EXPECT_EQ(getNextSDR(record, nullptr), nullptr);
  EXPECT_EQ(g_sdrIndexSel, 3u);
  EXPECT_EQ(Ledger("hxl.HXLIPMGetSDRHandleList").size(), 4u);  // fetched again on every step
  EXPECT_EQ(Ledger("hxl.HXLIPMGetSDR").size(), 3u);           // none asked past the end
  EXPECT_EQ(Ledger("hxl.HXLIPMSDRCacheAttach").size(), 1u);
  // A new walk starts over.
  record = getFirstSDR(nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(IdOf(record), 0x0001);
  EXPECT_EQ(Ledger("hxl.HXLIPMSDRCacheAttach").size(), 1u);
}

TEST_F(SdrWalkTest, AnEmptyRepositoryOrAMissingListEndsTheWalk) {
  EXPECT_EQ(getFirstSDR(nullptr), nullptr);
  Set("sdr", "0100510112");
  Faults("hxl.HXLIPMGetSDRHandleList 1 transport\n");
  EXPECT_EQ(getFirstSDR(nullptr), nullptr);
  ASSERT_NE(getFirstSDR(nullptr), nullptr);
  EXPECT_EQ(g_sdrIndexSel, 0u);
}

TEST_F(SdrWalkTest, TheLastRecordHandedOutIsReleasedWhenTheTableShutsDown) {
  Set("sdr", "0100510112 0700510212");
  ASSERT_NE(getFirstSDR(nullptr), nullptr);
  QorIpmiUninit(&table_);
  EXPECT_EQ(g_pPrivateData, nullptr);
  EXPECT_EQ(getNextSDR(nullptr, nullptr), nullptr);
  EXPECT_EQ(Ledger("hxl.HXLIPMSDRCacheDetach").size(), 1u);
  // The record went back with the detach (a second free would be reported); that nothing stays
  // unfreed is seen when the library unloads (the link's driver tests).
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

}  // namespace
