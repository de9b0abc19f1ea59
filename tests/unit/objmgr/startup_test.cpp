// Object-manager start-up and shutdown: pool plan, string block, managed-system rows.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "managedsys.h"
#include "memmgr.h"
#include "testclasses.h"

using namespace objmgrtest;

namespace {

// Keeps the order of the pool list, so comparing the result checks the sequence of the pools as
// well as their sizes.
std::vector<std::pair<uint32_t, uint32_t>> Pools() {
  std::vector<std::pair<uint32_t, uint32_t>> pools;
  for (MemPool* pool = pMemMgr->firstPool; pool != nullptr; pool = pool->nextPool)
    pools.emplace_back(pool->elementSize, pool->elementCount);
  return pools;
}

class Startup : public ObjMgrTest {};

TEST_F(Startup, PoolPlanLimitsAndStringBlock) {
  // The 1328 nodes of 16 bytes equal 64 classes + 600 properties + 600 qualifiers + 64 providers,
  // one list node each. Changing a limit below changes this sum too.
  EXPECT_EQ(Pools(), (std::vector<std::pair<uint32_t, uint32_t>>{
                         {48, 1}, {16, 1328}, {32, 64}, {32, 600}, {168, 64}, {16, 8}, {32, 600}}));
  ASSERT_NE(pObjMgr, nullptr);
  EXPECT_EQ(pObjMgr->magic, 0x67826438u);
  EXPECT_EQ(pObjMgr->maxClasses, 64);
  EXPECT_EQ(pObjMgr->maxProperties, 600);
  EXPECT_EQ(pObjMgr->maxQualifiers, 600);
  EXPECT_EQ(pObjMgr->maxProviders, 64);
  EXPECT_EQ(pObjMgr->maxHandles, 8);
  EXPECT_EQ(pObjMgr->nameLimit1, 64);
  EXPECT_EQ(pObjMgr->nameLimit2, 64);
  ASSERT_NE(pObjMgr->stringBlock, nullptr);
  EXPECT_EQ(pObjMgr->stringBlock->end - pObjMgr->stringBlock->start, 32768);
  EXPECT_EQ(pObjMgr->classList, nullptr);
  EXPECT_EQ(pObjMgr->providerList, nullptr);
}

TEST_F(Startup, UninitRunsTheClassUninitsAndReleasesTheRecord) {
  ASSERT_NE(ObjMgrGetProviderObject(kSystem), nullptr);
  // Drops the entries of the lazy registration, so that what follows comes from the shutdown
  // alone.
  recorder.registrations.clear();
  EXPECT_EQ(ObjMgrUninit(), 0u);
  // The clean-up hook calls the class uninit of every row, but only the system class's function
  // writes an entry.
  EXPECT_EQ(recorder.registrations, std::vector<std::string>{"uninit-class:OEM_ZELKOR_System"})
      << "class uninits only; providers stay until the pools go";
  EXPECT_EQ(pObjMgr, nullptr);
  EXPECT_EQ(ObjMgrUninit(), 0u) << "no record";
  EXPECT_EQ(ObjMgrGetProviderObject(kSystem), nullptr) << "nothing answers without a record";
  EXPECT_EQ(ObjMgrRegisterClass("X", nullptr), 4u);
}

TEST_F(Startup, UninitOfARecordWithoutItsMagicGives502) {
  pObjMgr->magic = 0;
  EXPECT_EQ(ObjMgrUninit(), 502u);
  // The refused shutdown leaves the record in place. Its magic must be restored, or the
  // ObjMgrUninit in TearDown would be refused as well.
  pObjMgr->magic = 0x67826438;
}

TEST_F(Startup, ManagedSystemRowsRunInOrderAndOnlyOnSuccess) {
  EXPECT_EQ(ManagedSystemInitClassAndProvider(kSystem), 0u);
  EXPECT_EQ(recorder.registrations, (std::vector<std::string>{"class:OEM_ZELKOR_System", "provider:OEM_ZELKOR_System"}));
  EXPECT_EQ(ManagedSystemInitClassAndProvider(kSystem), 11u) << "a second class init meets the registered class";
  // The third entry is the repeated class init, which logs itself before RegisterClass refuses it.
  EXPECT_EQ(recorder.registrations.size(), 3u) << "and its provider init does not run";
  EXPECT_EQ(ManagedSystemInitClassAndProvider("OEM_ZELKOR_system"), 6u);
}

// Uses no fixture, because ObjMgrTest::SetUp would start the memory manager that has to be absent
// here.
TEST(StartupWithoutFixture, ObjMgrInitWithoutAMemoryManagerGives503) {
  ASSERT_EQ(pMemMgr, nullptr);
  EXPECT_EQ(ObjMgrInit(), 503u);
  EXPECT_EQ(pObjMgr, nullptr);
  EXPECT_EQ(ObjMgrUninit(), 0u);
}

}  // namespace
