// Start and stop of the back end as one unit, with and without a hardware-access library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "map.h"
#include "memmgr.h"
#include "objmgr.h"
#include "nsrun.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "tracelog.h"

namespace {

TEST(Map, UninitBeforeInitOnlyLogs) {
  ASSERT_EQ(bMapInitialized, 0u);
  ASSERT_EQ(MemMgrInit(), 0u);
  uint32_t level = traceLogLevel, timestamps = traceLogTimestamps;
  TraceLogSetLevel(0xFFFFFFFF);
  TraceLogEnableTimestamps(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(MapUninit(), 0u);
  std::string trace = testing::internal::GetCapturedStdout();
  TraceLogSetLevel(level);
  TraceLogEnableTimestamps(timestamps);
  EXPECT_EQ(trace.rfind("DEBUG: map.cpp [", 0), 0u) << trace;
  EXPECT_NE(trace.find("]: MAP is not initialized, exiting...\n"), std::string::npos) << trace;
  EXPECT_NE(pMemMgr, nullptr) << "nothing was taken down";
  MemMgrUninit();
}

// One test, in this order: the library is absent until it is preloaded, and stays loaded after.
TEST(Map, FailedLinkStartThenAStartWithTheStandInLibrary) {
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

  // The loader's dlopen of the bare name finds the stand-in once it is loaded by its path.
  ASSERT_NE(dlopen(qortest::BuildPath("lib/hxl/redavuzor.uz.10").c_str(), RTLD_NOW), nullptr) << dlerror();
  qortest::TempDir sim("objmgr-map");
  setenv("QORSIM_DIR", sim.path().c_str(), 1);

  ASSERT_EQ(MapInit(), 0u);
  EXPECT_EQ(bMapInitialized, 1u);
  ASSERT_NE(pObjMgr, nullptr);
  EXPECT_NE(g_pQorIpmi, nullptr);
  ObjMgrRecord* record = pObjMgr;
  uint32_t bytes = MemMgrGetNumAllocatedBytes();
  EXPECT_EQ(MapInit(), 0u) << "a started back end";
  EXPECT_EQ(pObjMgr, record);
  EXPECT_EQ(MemMgrGetNumAllocatedBytes(), bytes) << "a second start allocates nothing";

  ObjMgrHandle* h = nullptr;
  EXPECT_EQ(ObjMgrGetInterface()->Connect(&h), 0u);
  EXPECT_EQ(ObjMgrGetInterface()->Disconnect(h), 0u);

  EXPECT_EQ(MapUninit(), 0u);
  EXPECT_EQ(bMapInitialized, 0u);
  EXPECT_EQ(pObjMgr, nullptr);
  EXPECT_EQ(pMemMgr, nullptr);
  EXPECT_EQ(g_pQorIpmi, nullptr);
  unsetenv("QORSIM_DIR");
}

TEST(Map, StartedBackEndMakesMapInitANoOp) {
  bMapInitialized = 1;
  EXPECT_EQ(MapInit(), 0u);
  EXPECT_EQ(pMemMgr, nullptr) << "nothing allocated";
  bMapInitialized = 0;
}

}  // namespace
