/*
 * Exercises a fixed-size pool allocator, a memory block that is handed out front to back, and a
 * linked list that takes its nodes and objects from the pools. The manager is one global, pMemMgr,
 * so the fixture drops and recreates it around the tests that use it. Pools have to be added
 * before anything can be allocated, and a request is served from pools of exactly its size, in the
 * order they were added. The tests also read and alter pool and element headers directly, so
 * counts, links and magic values are checked along with the returned statuses.
 */
#include "memmgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "list.h"

namespace {

// The layout the byte totals below are computed from.
static_assert(sizeof(MemPool) == 40);
// The 40-byte header gives the strides used below: 56 bytes for a 16-byte element, 48 for an
// 8-byte one.
static_assert(sizeof(MemPoolElement) == 40);

class MemMgrTest : public ::testing::Test {
 protected:
  // Starts by removing any manager left behind, since MemMgrInit returns 1 when one already
  // exists. Removing when there is none is harmless and returns 0.
  void SetUp() override {
    MemMgrUninit();
    ASSERT_EQ(MemMgrInit(), 0u);
  }
  void TearDown() override { MemMgrUninit(); }

  // Zero-based position in the manager's chain, which follows the order of the MemMgrAddPool
  // calls. Past the end the result is null; the manager itself must exist, because pMemMgr is
  // dereferenced unchecked.
  static MemPool* Pool(int n) {
    MemPool* pool = pMemMgr->firstPool;
    while (n-- > 0 && pool != nullptr) pool = pool->nextPool;
    return pool;
  }
  static bool AllZero(const void* data, size_t n) {
    auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i)
      if (p[i] != 0) return false;
    return true;
  }
};

// The second init reports 1 and leaves the pointer alone, while a second uninit still reports 0.
TEST_F(MemMgrTest, InitTwiceKeepsTheFirstManager) {
  MemMgr* first = pMemMgr;
  EXPECT_EQ(MemMgrInit(), 1u);
  EXPECT_EQ(pMemMgr, first);
  EXPECT_EQ(MemMgrUninit(), 0u);
  EXPECT_EQ(pMemMgr, nullptr);
  EXPECT_EQ(MemMgrUninit(), 0u);
}

// The fixture has already made a manager, so it must go first for the calls below to meet a null
// pMemMgr.
TEST_F(MemMgrTest, NoManagerMeansStatusOrNull) {
  MemMgrUninit();
  int local = 0;
  EXPECT_EQ(MemMgrAddPool(16, 1), 1u);
  EXPECT_EQ(MemMgrAlloc(16), nullptr);
  EXPECT_EQ(MemMgrFree(&local), 1u);
  EXPECT_EQ(MemMgrGetNumAllocatedBytes(), 0u);
  EXPECT_EQ(MemMgrAddMemoryBlock(64), 1u);
  EXPECT_EQ(MemMgrAllocStatic(), nullptr);
}

// A request is not rounded up: 20 bytes gets null although the 32-byte pool has room.
TEST_F(MemMgrTest, AllocationIsByExactSizeOnly) {
  EXPECT_EQ(MemMgrAlloc(16), nullptr);  // no pool yet
  // A zero size or zero count is refused without linking a pool, so Pool(0) further down is the
  // 16-byte pool.
  EXPECT_EQ(MemMgrAddPool(0, 4), 1u);
  EXPECT_EQ(MemMgrAddPool(16, 0), 1u);
  ASSERT_EQ(MemMgrAddPool(16, 4), 0u);
  ASSERT_EQ(MemMgrAddPool(32, 4), 0u);
  EXPECT_EQ(MemMgrAlloc(20), nullptr);
  EXPECT_EQ(MemMgrAlloc(64), nullptr);
  void* small = MemMgrAlloc(16);
  void* large = MemMgrAlloc(32);
  EXPECT_NE(MemPoolGetElementByData(Pool(0), small), nullptr);
  EXPECT_NE(MemPoolGetElementByData(Pool(1), large), nullptr);
  EXPECT_EQ(Pool(0)->freeCount, 3u);
}

// The first pool holds two elements and the second one, so a and b come from Pool(0), c from
// Pool(1), and the fourth request finds nothing.
TEST_F(MemMgrTest, PoolsOfEqualSizeFormOneSupplyInOrder) {
  ASSERT_EQ(MemMgrAddPool(16, 2), 0u);
  ASSERT_EQ(MemMgrAddPool(16, 1), 0u);
  void* a = MemMgrAlloc(16);
  void* b = MemMgrAlloc(16);
  void* c = MemMgrAlloc(16);
  EXPECT_EQ(MemMgrAlloc(16), nullptr);
  EXPECT_EQ(MemPoolGetElementByData(Pool(0), a), Pool(0)->firstElement);
  EXPECT_EQ(MemPoolGetElementByData(Pool(0), b), Pool(0)->firstElement->next);
  EXPECT_EQ(MemPoolGetElementByData(Pool(1), c), Pool(1)->firstElement);
  // Giving one back in the first pool makes it the next one handed out.
  EXPECT_EQ(MemMgrFree(b), 0u);
  EXPECT_EQ(MemMgrAlloc(16), b);
}

TEST_F(MemMgrTest, ReusedElementComesBackZeroFilled) {
  ASSERT_EQ(MemMgrAddPool(24, 1), 0u);
  auto* p = static_cast<uint8_t*>(MemMgrAlloc(24));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 24));
  memset(p, 0xAB, 24);
  EXPECT_EQ(MemMgrFree(p), 0u);
  EXPECT_EQ(Pool(0)->freeCount, 1u);
  // The element went back to its pool, not to the heap, so p can still be read and written here.
  EXPECT_TRUE(AllZero(p, 24));
  memset(p, 0xCD, 24);  // dirtied while free: taking it again still zero-fills
  EXPECT_EQ(MemMgrAlloc(24), p);
  EXPECT_TRUE(AllZero(p, 24));
}

TEST_F(MemMgrTest, FreeOfAForeignOrDamagedPointer) {
  EXPECT_EQ(MemMgrFree(nullptr), 1u);
  int local = 7;
  EXPECT_EQ(MemMgrFree(&local), 1u);  // no pool at all
  ASSERT_EQ(MemMgrAddPool(16, 2), 0u);
  auto* p = static_cast<uint8_t*>(MemMgrAlloc(16));
  EXPECT_EQ(MemMgrFree(&local), 1u);
  EXPECT_EQ(local, 7);
  // Only the exact start of an element's data is accepted. The count stays at 1 of 2, so the
  // refused calls gave nothing back.
  EXPECT_EQ(MemMgrFree(p + 1), 1u);  // inside an element, not its start
  EXPECT_EQ(Pool(0)->freeCount, 1u);
  // A damaged element header is a status, and the element stays taken.
  MemPoolElement* element = MemPoolGetElementByData(Pool(0), p);
  ASSERT_NE(element, nullptr);
  element->magic = 0;
  EXPECT_EQ(MemMgrFree(p), 2u);
  EXPECT_EQ(element->inUse, 1u);
  EXPECT_EQ(MemPoolGetElementByData(Pool(0), p), nullptr);
  EXPECT_EQ(MemPoolFreeElement(element), 2u);
  // With the magic restored the same element can be freed normally, which shows that the failed
  // attempts changed nothing else in it.
  element->magic = MEMPOOL_ELEMENT_MAGIC;
  EXPECT_EQ(MemMgrFree(p), 0u);
  EXPECT_EQ(MemMgrFree(p), 0u);  // again: still free, the count does not run past the element count
  EXPECT_EQ(Pool(0)->freeCount, 2u);
}

// Works on a pool made without the manager, so the test owns it and must release it itself at the
// end.
TEST_F(MemMgrTest, PoolOperationsCheckTheirArguments) {
  MemPool* pool = MemPoolCreate(8, 3);
  ASSERT_NE(pool, nullptr);
  // Pool header plus three elements of 40 + 8 bytes: 40 + 144 = 184.
  EXPECT_EQ(pool->byteSize, 40u + 3 * 48u);
  int local = 0;
  EXPECT_EQ(MemPoolGetElementByData(pool, nullptr), nullptr);
  EXPECT_EQ(MemPoolGetElementByData(pool, &local), nullptr);
  EXPECT_EQ(MemPoolGetElementByData(nullptr, &local), nullptr);
  EXPECT_EQ(MemPoolGetElement(nullptr), nullptr);
  EXPECT_EQ(MemPoolFreeElement(nullptr), 2u);
  EXPECT_EQ(MemPoolFree(nullptr), 2u);
  std::array<MemPoolElement*, 3> taken{};
  for (auto& e : taken) {
    e = MemPoolGetElement(pool);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->inUse, 1u);
    EXPECT_EQ(e->owner, pool);
    EXPECT_EQ(e->dataSize, 8u);
  }
  // Elements of a new pool are handed out in rising address order, and the last one ends the chain
  // with a null next.
  EXPECT_LT(taken[0], taken[1]);
  EXPECT_LT(taken[1], taken[2]);
  EXPECT_EQ(taken[2]->next, nullptr);
  EXPECT_EQ(MemPoolGetElement(pool), nullptr);
  EXPECT_EQ(pool->freeCount, 0u);
  EXPECT_EQ(MemPoolFreeElement(taken[1]), 0u);
  EXPECT_EQ(MemPoolGetElement(pool), taken[1]);
  // A pool with a wrong magic is neither allocated from nor released. The right value has to be
  // put back before the last call, or the pool would stay allocated.
  pool->magic = 0;
  EXPECT_EQ(MemPoolGetElement(pool), nullptr);
  EXPECT_EQ(MemPoolFree(pool), 2u);
  pool->magic = MEMPOOL_MAGIC;
  EXPECT_EQ(MemPoolFree(pool), 0u);
}

// The lookup must give a complete header even for an element that has not been handed out yet, and
// doing so must not disturb the order of later allocations.
TEST_F(MemMgrTest, AnElementNeverHandedOutIsFoundByItsPositionAsFree) {
  ASSERT_EQ(MemMgrAddPool(16, 4), 0u);
  // Element 2's data: past two elements of 40 + 16 bytes and its own 40-byte header.
  void* third = reinterpret_cast<uint8_t*>(Pool(0)->firstElement) + 2 * 56 + 40;
  MemPoolElement* element = MemPoolGetElementByData(Pool(0), third);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->data, third);
  EXPECT_EQ(element->inUse, 0u);
  EXPECT_EQ(element->owner, Pool(0));
  EXPECT_EQ(element->dataSize, 16u);
  EXPECT_EQ(MemMgrFree(third), 0u);  // already free: no count changes
  EXPECT_EQ(Pool(0)->freeCount, 4u);
  void* a = MemMgrAlloc(16);
  void* b = MemMgrAlloc(16);
  EXPECT_EQ(MemMgrAlloc(16), third);  // handed out in order all the same
  // The links still run a, b, third, last, although third was looked up before a and b were taken.
  EXPECT_EQ(MemPoolGetElementByData(Pool(0), a)->next, MemPoolGetElementByData(Pool(0), b));
  EXPECT_EQ(MemPoolGetElementByData(Pool(0), b)->next, element);
  void* last = MemMgrAlloc(16);
  EXPECT_EQ(MemPoolGetElementByData(Pool(0), last)->next, nullptr);
  EXPECT_EQ(MemMgrAlloc(16), nullptr);
  EXPECT_EQ(Pool(0)->freeCount, 0u);
}

TEST_F(MemMgrTest, PoolSizeAboveThirtyTwoBitsIsRefused) {
  // (40 + 0x7FFFFFD8) x 2 is exactly 2^32: in 32 bits it would wrap to a 40-byte allocation.
  EXPECT_EQ(MemPoolCreate(0x80000000u - 40u, 2), nullptr);
  // Here the element size alone overflows 32 bits, as 40 is added to UINT32_MAX; in the next case
  // 56 x UINT32_MAX does.
  EXPECT_EQ(MemPoolCreate(UINT32_MAX, 1), nullptr);
  EXPECT_EQ(MemPoolCreate(16, UINT32_MAX), nullptr);
  EXPECT_EQ(MemMgrAddPool(0x80000000u - 40u, 2), 1u);
  // The refused pool was neither linked into the chain nor counted in the byte total.
  EXPECT_EQ(pMemMgr->firstPool, nullptr);
  EXPECT_EQ(MemMgrGetNumAllocatedBytes(), 0u);
}

TEST_F(MemMgrTest, BackEndPoolPlanIsCreatedWithItsByteTotal) {
  struct Row {
    uint32_t size, count;
  };
  // Sizes repeat on purpose: the 16-byte rows add up to 1328 + 8 = 1336 elements and the 32-byte
  // rows to 64 + 600 + 600 = 1264.
  const Row plan[] = {{48, 1}, {16, 1328}, {32, 64}, {32, 600}, {168, 64}, {16, 8}, {32, 600}};
  for (const Row& row : plan) ASSERT_EQ(MemMgrAddPool(row.size, row.count), 0u);
  // Sum over the pools of 40 + count x (40 + size).
  EXPECT_EQ(MemMgrGetNumAllocatedBytes(), 179504u);
  ASSERT_EQ(MemMgrAddMemoryBlock(32768), 0u);
  EXPECT_EQ(MemMgrAddMemoryBlock(32768), 1u);  // the manager holds one block
  ASSERT_NE(MemMgrAlloc(48), nullptr);
  EXPECT_EQ(MemMgrAlloc(48), nullptr);
  // List nodes and client handles share 1336 elements, the 32-byte records 1264.
  for (uint32_t size : {16u, 32u}) {
    // Counts until the supply of this size is used up; the null from MemMgrAlloc ends the loop.
    uint32_t n = 0;
    while (MemMgrAlloc(size) != nullptr) ++n;
    EXPECT_EQ(n, size == 16 ? 1336u : 1264u) << size;
  }
}

// Needs no manager, hence no fixture. From 100 bytes, 60 and then 40 are taken back to back, so
// the second starts at a + 60 and nothing is left for one more byte.
TEST(MemBlockTest, BumpAllocationUntilTheEnd) {
  MemBlock* block = MemBlockInit(100);
  ASSERT_NE(block, nullptr);
  auto* a = static_cast<uint8_t*>(MemBlockGet(block, 60));
  auto* b = static_cast<uint8_t*>(MemBlockGet(block, 40));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, a + 60);
  EXPECT_TRUE(std::all_of(a, a + 100, [](uint8_t c) { return c == 0; }));
  EXPECT_EQ(MemBlockGet(block, 1), nullptr);
  EXPECT_EQ(MemBlockGet(block, 0), nullptr);
  EXPECT_EQ(MemBlockGet(nullptr, 1), nullptr);
  EXPECT_EQ(MemBlockUninit(nullptr), 1u);

  MemBlock* other = MemBlockInit(10);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(MemBlockGet(other, 11), nullptr);
  EXPECT_EQ(MemBlockGet(other, UINT32_MAX), nullptr);
  // A block with a wrong magic gives out no memory and is not released, so the value is restored
  // before the final uninit.
  other->magic = 0;
  EXPECT_EQ(MemBlockGet(other, 1), nullptr);
  EXPECT_EQ(MemBlockUninit(other), 1u);
  other->magic = MEMBLOCK_MAGIC;
  EXPECT_EQ(MemBlockUninit(other), 0u);
  EXPECT_EQ(MemBlockUninit(block), 0u);
}

// Adds the two supplies a list needs: Pool(0) with 8 elements of 16 bytes for the nodes and
// Pool(1) with 4 of 32 bytes for the objects. Objects therefore run out while nodes are left. The
// base SetUp must run first, since pools cannot be added without a manager.
class ListTest : public MemMgrTest {
 protected:
  void SetUp() override {
    MemMgrTest::SetUp();
    ASSERT_EQ(MemMgrAddPool(16, 8), 0u);
    ASSERT_EQ(MemMgrAddPool(32, 4), 0u);
  }
  // Builds a list of n 32-byte objects, each holding its index.
  std::vector<void*> Build(ListNode** head, int n) {
    std::vector<void*> objects;
    for (int i = 0; i < n; ++i) {
      auto* o = static_cast<int*>(ListAllocateObject(head, 32));
      EXPECT_NE(o, nullptr);
      *o = i;
      objects.push_back(o);
    }
    return objects;
  }
  // Collects the object pointers from head to tail, so a comparison with Build's result checks the
  // order as well as the content.
  static std::vector<void*> Objects(ListNode* head) {
    std::vector<void*> out;
    for (ListNode* n = ListGetFirst(head); n != nullptr; n = ListGetNext(n)) out.push_back(n->object);
    return out;
  }
};

TEST_F(ListTest, AllocateAppendsAtTheTail) {
  ListNode* head = nullptr;
  auto objects = Build(&head, 3);
  EXPECT_EQ(Objects(head), objects);
  EXPECT_EQ(ListGetLast(head)->object, objects[2]);
  EXPECT_EQ(ListGetObjectByData(head, objects[1]), head->next);
  EXPECT_EQ(ListGetObjectByData(head, nullptr), nullptr);
  int local = 0;
  EXPECT_EQ(ListGetObjectByData(head, &local), nullptr);
  EXPECT_EQ(ListGetLast(nullptr), nullptr);
  EXPECT_EQ(ListGetNext(nullptr), nullptr);
  EXPECT_EQ(ListLock(head), 0u);
  EXPECT_EQ(ListUnlock(head), 0u);
  EXPECT_EQ(ListAllocateObject(nullptr, 32), nullptr);
  EXPECT_EQ(ListAllocateObject(&head, 0), nullptr);
  // Frees nodes and objects alike, which brings both pools back to their full counts of 8 and 4.
  // head is passed by value and keeps its old address, so it must not be used afterwards.
  EXPECT_EQ(ListFreeAll(head), 0u);
  EXPECT_EQ(ListFreeAll(nullptr), 1u);
  EXPECT_EQ(Pool(0)->freeCount, 8u);
  EXPECT_EQ(Pool(1)->freeCount, 4u);
}

// An entry takes one node and one object. If the object cannot be had, the node count must be as
// before and the list unchanged, or each failure would use up a node.
TEST_F(ListTest, NodeIsGivenBackWhenTheObjectCannotBeHad) {
  ListNode* head = nullptr;
  EXPECT_EQ(ListAllocateObject(&head, 20), nullptr);  // no 20-byte pool
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(Pool(0)->freeCount, 8u);
  Build(&head, 4);
  EXPECT_EQ(ListAllocateObject(&head, 32), nullptr);  // 32-byte supply used up
  EXPECT_EQ(Pool(0)->freeCount, 4u);
  EXPECT_EQ(Objects(head).size(), 4u);
}

TEST_F(ListTest, FreeMiddleHeadAndForeignNodes) {
  ListNode* head = nullptr;
  ListNode* other = nullptr;
  auto objects = Build(&head, 3);
  Build(&other, 1);

  EXPECT_EQ(ListFreeObject(head, other), 1u);  // belongs to another list
  EXPECT_EQ(ListFreeObject(nullptr, head), 1u);
  EXPECT_EQ(ListFreeObject(head, nullptr), 1u);
  EXPECT_EQ(Objects(head), objects);

  EXPECT_EQ(ListFreeObject(head, head->next), 0u);  // middle
  EXPECT_EQ(Objects(head), (std::vector<void*>{objects[0], objects[2]}));

  ListNode* second = head->next;  // read before giving back the head
  // The head is passed by value, so the call cannot move the caller's pointer; the caller has to
  // do that.
  EXPECT_EQ(ListFreeObject(head, head), 0u);
  head = second;
  EXPECT_EQ(Objects(head), (std::vector<void*>{objects[2]}));
  // Four entries were built over both lists and two were freed, so two nodes and two objects are
  // still taken.
  EXPECT_EQ(Pool(0)->freeCount, 8u - 2u);
  EXPECT_EQ(Pool(1)->freeCount, 4u - 2u);
  EXPECT_EQ(*static_cast<int*>(objects[1]), 0);  // given back zero-filled
}

}  // namespace
