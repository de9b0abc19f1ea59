// Start and stop of the back end as one unit, without a hardware-access library present.
#include <gtest/gtest.h>

#include "map.h"
#include "memmgr.h"
#include "objmgr.h"
#include "qoripmi.h"

namespace {

TEST(Map, UninitBeforeInitDoesNothing) {
  ASSERT_EQ(bMapInitialized, 0u);
  ASSERT_EQ(MemMgrInit(), 0u);
  EXPECT_EQ(MapUninit(), 0u);
  EXPECT_NE(pMemMgr, nullptr) << "nothing was taken down";
  MemMgrUninit();
}

TEST(Map, FailedLinkStartLeavesTheFlagClearAndTheMemoryManagerInPlace) {
  ASSERT_EQ(pMemMgr, nullptr);
  uint32_t status = MapInit();
  EXPECT_EQ(status, 23u) << "the link's status: no hardware-access library is reachable here";
  EXPECT_EQ(bMapInitialized, 0u);
  EXPECT_NE(pMemMgr, nullptr);
  EXPECT_EQ(pObjMgr, nullptr) << "the object manager did not start";

  EXPECT_EQ(MapUninit(), 0u);
  EXPECT_NE(pMemMgr, nullptr) << "a failed start is not undone";
  EXPECT_EQ(MapInit(), 12300u) << "the first attempt's memory manager is still present";

  FwcoreUninit();
  MemMgrUninit();
}

TEST(Map, StartedBackEndMakesMapInitANoOp) {
  bMapInitialized = 1;
  EXPECT_EQ(MapInit(), 0u);
  EXPECT_EQ(pMemMgr, nullptr) << "nothing allocated";
  bMapInitialized = 0;
}

}  // namespace
