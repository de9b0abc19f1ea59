// The controller interface table as the configuration layer assembles it in this process, over the
// stand-in library: the slots a start-up fills, the process's own table and its walkers, the
// tear-down.
#include <gtest/gtest.h>

#include <set>

#include "link_test_support.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "sdr_sel.h"

namespace {

class AssemblyTest : public linktest::SimTest {};

TEST_F(AssemblyTest, StartUpFillsExactlyTheSlotsThisBuildProvides) {
  ASSERT_EQ(FwcoreInit(), 0u);
  // System information, generation, device ID, watchdog (0-6), SDR and SEL (7-15), chassis (16, 17), readiness (151),
  // IPv6 alert destinations (284, 285), the private data (290) and the pass-through (300-307).
  // Every other slot waits for the areas that build it.
  std::set<int> filled = {0, 1, 2, 3, 4, 5, 6, 16, 17, 18, 19, 20, 21, 151, 284, 285, 290, 300, 301, 302, 303, 304, 305, 306, 307};
  // The LAN channel (18-21, 54-70).
  for (int n = 54; n <= 70; ++n) filled.insert(n);
  for (int n = 7; n <= 15; ++n) filled.insert(n);  // SDR and SEL
  // Power (205-249), the SD card (250-279 but 251, 257, 267, 268), redundancy, NIC and LOM.
  for (int n = 205; n <= 279; ++n) filled.insert(n);
  for (int n : {251, 257, 267, 268}) filled.erase(n);
  filled.insert({293, 294, 295, 296, 298, 299});
  // Users and sessions, serial and modem, SOL, event filters and traps (22-53, 71-98).
  for (int n = 22; n <= 53; ++n) filled.insert(n);
  for (int n = 71; n <= 98; ++n) filled.insert(n);
  // The configuration groups and the user privilege (99-144, 291, 292).
  for (int n = 99; n <= 144; ++n) filled.insert(n);
  filled.insert({291, 292});
  // Virtual media, syslog and controller groups, sessions, logs, items, actions, disable flags and
  // SSH keys (145-150, 153-204, 280-283, 286-289, 297).
  for (int n = 145; n <= 150; ++n) filled.insert(n);
  for (int n = 153; n <= 204; ++n) filled.insert(n);
  filled.insert({280, 281, 282, 283, 286, 287, 288, 289, 297});
  for (int n = 0; n < QOR_IPMI_SLOT_COUNT; ++n) {
    EXPECT_EQ(QorIpmiSlotValue(g_pQorIpmi, n) != nullptr, filled.count(n) == 1)
        << "slot " << n << " " << QorIpmiSlotName(n);
  }
  EXPECT_STREQ(QorIpmiSlotName(4), "getGenInfo");
  EXPECT_STREQ(QorIpmiSlotName(301), "KcsPtQorProcessCmd");
  EXPECT_STREQ(QorIpmiSlotName(152), "");
  EXPECT_EQ(FwcoreUninit(), 0u);
  EXPECT_EQ(g_pQorIpmi, nullptr);
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(AssemblyTest, TheWalkersFollowTheLiveTableAfterTheGenerationQueryDropsItsOwn) {
  ASSERT_EQ(FwcoreInit(), 0u);
  QorIpmiPrivateData* live = g_pQorIpmi->pPrivateData;
  EXPECT_EQ(g_pPrivateData, live);
  EXPECT_EQ(QorctlGetGeninfo(), 14);
  EXPECT_EQ(g_pPrivateData, live);
  EXPECT_EQ(FwcoreUninit(), 0u);
  EXPECT_EQ(g_pPrivateData, nullptr);
  EXPECT_EQ(getFirstSDR(nullptr), nullptr);
  EXPECT_EQ(getNextSDR(nullptr, nullptr), nullptr);
}

TEST_F(AssemblyTest, UninitTwiceOnlyClearsTheSlotsAgainAndANullTableIsRefused) {
  QorIpmi table;
  QorIpmiInitParams params = {};
  ASSERT_EQ(QorIpmiInit(&table, &params), 0u);
  EXPECT_EQ(QorIpmiUninit(&table), 0u);
  EXPECT_EQ(QorIpmiUninit(&table), 0u);
  EXPECT_EQ(QorIpmiUninit(nullptr), 4u);
  EXPECT_EQ(QorIpmiInit(nullptr, nullptr), 4u);
  for (int n = 0; n < QOR_IPMI_SLOT_COUNT; ++n) EXPECT_EQ(QorIpmiSlotValue(&table, n), nullptr) << n;
}

TEST_F(AssemblyTest, ShutDownDetachesTheCachesThatAreAttached) {
  QorIpmi table;
  QorIpmiInitParams params = {};
  ASSERT_EQ(QorIpmiInit(&table, &params), 0u);
  table.pPrivateData->sdrCacheAttached = 1;
  EXPECT_EQ(attachSelCache(table.pPrivateData), 0u);
  EXPECT_EQ(attachSelCache(table.pPrivateData), 0u);  // once attached, not again
  EXPECT_EQ(QorIpmiUninit(&table), 0u);
  EXPECT_EQ(Ledger("hxl.HXLIPMSELCacheAttach").size(), 1u);
  EXPECT_EQ(Ledger("hxl.HXLIPMSELCacheDetach").size(), 1u);
  EXPECT_EQ(Ledger("hxl.HXLIPMSDRCacheDetach").size(), 1u);
  EXPECT_EQ(detachSdrCache(nullptr), 4u);
  EXPECT_EQ(detachSelCache(nullptr), 4u);
}

}  // namespace
