// SDR and SEL access through slots 7-15 over the stand-in library: counts, indices, the SEL time
// under the retry rule, clearing, and the cache attach rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link_test_support.h"
#include "nsrun.h"
#include "sdr_fixture.h"
#include "sdr_sel.h"
#include "seltext/seltext.h"
#include "vclock.h"

namespace {

// Calls the SDR and SEL entries of the function table over a simulated repository and log. A test
// seeds records with Set, may plan failures with Faults, calls through table_, and then checks
// both the outputs and the library calls noted in the Ledger. Ledger counts and the call numbers
// in a fault run on through the whole test, so an added call shifts the numbers expected after it.
// SelRecords gives the SEL tests a log whose records can be told apart by their first byte.
class SelAccess : public linktest::SimTableTest {
 protected:
  void SelRecords(int n) {
    std::string hex;
    for (int i = 0; i < n; ++i) {
      auto r = sdrfix::SelEvent(0x01, 0x01, 0x07);
      // The index, cut to one byte, marks the record, so reading index 9 must give 9 in byte 0.
      r[0] = static_cast<uint8_t>(i);
      hex += (i ? " " : "") + sdrfix::HexText(r);
    }
    Set("sel", hex);
  }
};

TEST_F(SelAccess, SelRecordsByIndexAndTheLastOnesNext) {
  SelRecords(10);
  uint16_t count = 0;
  ASSERT_EQ(table_.getNumbOfSelEntries(&table_, &count), 0u);
  EXPECT_EQ(count, 10);
  SELEntryRecord out;
  uint16_t next = 0;
  ASSERT_EQ(table_.getSel(&table_, 9, &out, &next), 0u);
  EXPECT_EQ(out.bytes[0], 9);
  // With ten records, index 9 is the last, and 0xFFFF stands for "no next"; index 8 still names 9.
  EXPECT_EQ(next, 0xFFFF);
  ASSERT_EQ(table_.getSel(&table_, 8, &out, &next), 0u);
  EXPECT_EQ(next, 9);
  // Index 10 equals the count and is refused with 4 before the library is asked for the entry.
  EXPECT_EQ(table_.getSel(&table_, 10, &out, &next), 4u);
  EXPECT_EQ(Ledger("hxl.HXLIPMGetSELEntryByIndex").size(), 2u);  // none for index 10
  EXPECT_EQ(Ledger("hxl.HXLIPMSELCacheAttach").size(), 1u);
  uint16_t first = 7;
  EXPECT_EQ(table_.getFirstSelRecordID(&table_, &first), 0u);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(table_.getSel(&table_, 0, nullptr, &next), 4u);
}

TEST_F(SelAccess, SdrRecordsCopyOnlyWhatTheyHold) {
  sdrfix::Sdr full = sdrfix::Sensor("System Board Inlet Temp", 1, 0x04, 0x07, 1, 0x01, 0x01);
  sdrfix::Sdr thirty(0x11, 25);  // a locator of 30 bytes
  thirty.Set(0, 3);
  // The fill starts behind the five header bytes, because byte 4 holds the length that makes this
  // 5 + 25 = 30 bytes.
  for (size_t i = 5; i < 30; ++i) thirty.Set(i, 0x5A);
  Set("sdr", full.Hex() + " " + thirty.Hex());
  uint16_t count = 0;
  ASSERT_EQ(table_.getNumbOfSdrEntries(&table_, &count), 0u);
  ASSERT_EQ(count, 2);
  uint8_t out[64];
  uint16_t next = 0;
  // With 0xEE everywhere first, zeros found at 30-63 can only have been written by the call.
  std::memset(out, 0xEE, sizeof out);
  ASSERT_EQ(table_.getSdr(&table_, 1, reinterpret_cast<SDRRecord*>(out), &next), 0u);
  EXPECT_EQ(next, 2);
  for (size_t i = 5; i < 30; ++i) EXPECT_EQ(out[i], 0x5A) << i;
  for (size_t i = 30; i < 64; ++i) EXPECT_EQ(out[i], 0) << i;
  EXPECT_EQ(table_.getSdr(&table_, next, reinterpret_cast<SDRRecord*>(out), &next), 4u);
  ASSERT_EQ(table_.getSdr(&table_, 0, reinterpret_cast<SDRRecord*>(out), &next), 0u);
  EXPECT_EQ(std::memcmp(out, "\x01\x00\x51\x01", 4), 0);
  EXPECT_EQ(Ledger("hxl.HXLIPMGetSDRByIndex").size(), 2u);
  EXPECT_EQ(Ledger("hxl.HXLIPMSDRCacheAttach").size(), 1u);
  uint16_t number = 9;
  EXPECT_EQ(table_.getFirstSdrRecordNum(&table_, &number), 0u);
  EXPECT_EQ(number, 0);
}

TEST_F(SelAccess, SelTimeUnderTheRetryRule) {
  Set("sel.time", std::to_string(0x4F4EBBFF));
  Faults("hxl.HXLIPMGetSELTime 1x4 timeout 0x10C3\n");
  uint32_t seconds = 0;
  long long start = qortest::VirtualSleptMs();
  EXPECT_EQ(table_.getSelTime(&table_, &seconds), 11u);
  // Each time-out costs 1000 ms on the virtual clock, the last one included, so four give 4000.
  EXPECT_EQ(qortest::VirtualSleptMs() - start, 4000);
  EXPECT_EQ(Ledger("hxl.HXLIPMGetSELTime").size(), 4u);
  Faults("hxl.HXLIPMGetSELTime 5 timeout 0x10C3\n");  // the fifth call overall: one time-out, then good
  start = qortest::VirtualSleptMs();
  EXPECT_EQ(table_.getSelTime(&table_, &seconds), 0u);
  EXPECT_EQ(seconds, 0x4F4EBBFFu);
  EXPECT_EQ(qortest::VirtualSleptMs() - start, 1000);
  EXPECT_EQ(Ledger("hxl.HXLIPMGetSELTime").size(), 6u);
  Faults("hxl.HXLIPMGetSELTime 7 cc 0xC1\n");
  EXPECT_EQ(table_.getSelTime(&table_, &seconds), 11u);
  EXPECT_EQ(Ledger("hxl.HXLIPMGetSELTime").size(), 7u);  // no retry after another status
}

TEST_F(SelAccess, ClearingEmptiesTheLogAndReattachesTheCache) {
  SelRecords(3);
  uint16_t count = 0;
  ASSERT_EQ(table_.getNumbOfSelEntries(&table_, &count), 0u);
  ASSERT_EQ(table_.getNumbOfSelEntries(&table_, &count), 0u);
  EXPECT_EQ(Ledger("hxl.HXLIPMSELCacheAttach").size(), 1u);

  Faults("hxl.HXLIPMClearSEL 1 refuse 5\nhxl.HXLIPMClearSEL 2 cc 0xC0\n");
  EXPECT_EQ(table_.clearSel(&table_), 11u);  // status byte 0, return value 5
  EXPECT_EQ(table_.clearSel(&table_), 11u);  // return 0, status byte 0xC0
  // A failed clear must leave the cache attached: no detach is noted, and the next count is still
  // 3 without a second attach.
  EXPECT_TRUE(Ledger("hxl.HXLIPMSELCacheDetach").empty());
  ASSERT_EQ(table_.getNumbOfSelEntries(&table_, &count), 0u);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Ledger("hxl.HXLIPMSELCacheAttach").size(), 1u);

  EXPECT_EQ(table_.clearSel(&table_), 0u);
  auto clears = Ledger("hxl.HXLIPMClearSEL");
  ASSERT_EQ(clears.size(), 3u);
  EXPECT_EQ(clears[2].args, "erase=0xaa status=0x00");
  EXPECT_EQ(Ledger("hxl.HXLIPMSELCacheDetach").size(), 1u);
  ASSERT_EQ(table_.getNumbOfSelEntries(&table_, &count), 0u);
  EXPECT_EQ(count, 0);
  // The successful clear detached the cache, so this count had to attach it again.
  EXPECT_EQ(Ledger("hxl.HXLIPMSELCacheAttach").size(), 2u);
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(SelAccess, ConversionNeedsNoTableAndReportsFailureAs14) {
  auto r = sdrfix::SelEvent(0x2D, 0x6F, 0x00);
  // Bytes 3-6 hold the time low byte first: 0x4F4EBBFF, the last second of 29 February 2012.
  r[3] = 0xFF, r[4] = 0xBB, r[5] = 0x4E, r[6] = 0x4F;
  SELEntryRecord sel;
  std::memcpy(sel.bytes, r.data(), 16);
  char description[64] = "", date[32] = "";
  uint8_t severity = 0;
  EXPECT_EQ(table_.convertSelToString(nullptr, &sel, description, sizeof description, date, sizeof date, &severity),
            0u);
  EXPECT_STREQ(description, "Unknown: unknown event");
  EXPECT_STREQ(date, "20120229235959.000000");
  EXPECT_EQ(severity, 2);
  // A description too small: 14, the date written so far stays.
  std::memset(date, 0, sizeof date);
  EXPECT_EQ(convertSelToString(nullptr, &sel, description, 10, date, sizeof date, &severity), 14u);
  EXPECT_STREQ(date, "20120229235959.000000");
  // A null record is a bad argument and gives 4, not the 14 of a failed conversion.
  EXPECT_EQ(convertSelToString(nullptr, nullptr, description, 10, date, sizeof date, &severity), 4u);
}

}  // namespace
