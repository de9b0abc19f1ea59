// Zero-filling and wiping that write only where a byte is not zero: the bytes end as memset leaves
// them, and zero pages are never written.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "zerofill.h"

namespace {

bool AllZero(const char* p, size_t n) {
  return std::all_of(p, p + n, [](char c) { return c == 0; });
}

TEST(ZeroFill, ClearsEveryNonZeroByte) {
  // Sizes around the 256-byte block, bytes set at the ends and at block edges.
  for (const size_t n : {size_t{1}, size_t{255}, size_t{256}, size_t{257}, size_t{4099}}) {
    for (const size_t at : {size_t{0}, size_t{7}, size_t{255}, size_t{256}, n - 1}) {
      if (at >= n) continue;
      SCOPED_TRACE(testing::Message() << "size " << n << " byte " << at);
      std::vector<char> b(n + 2, 0);
      b[0] = 'g';  // guards on both sides stay
      b[n + 1] = 'g';
      b[1 + at] = 'x';
      ZeroFill(b.data() + 1, n);
      EXPECT_TRUE(AllZero(b.data() + 1, n));
      EXPECT_EQ(b[0], 'g');
      EXPECT_EQ(b[n + 1], 'g');
    }
  }
}

TEST(ZeroFill, NonZeroExtentEndsAtTheLastNonZeroByte) {
  struct Case {
    size_t size;
    std::vector<size_t> set;  // bytes made non-zero
    size_t extent;
  };
  const Case cases[] = {
      {0, {}, 0},           {300, {}, 0},          {300, {0}, 1},          {300, {299}, 300},
      {300, {10, 40}, 41},  {513, {255}, 256},     {513, {256}, 257},      {513, {0, 512}, 513},
      {4096, {511}, 512},   {4096, {512}, 513},    {4097, {4095}, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " extent " << c.extent);
    std::vector<char> b(c.size, 0);
    for (size_t i : c.set) b[i] = '\x01';
    EXPECT_EQ(NonZeroExtent(b.data(), b.size()), c.extent);
  }
}

// Read-only zero pages: zero-filling and measuring them must not write (a write would fault).
TEST(ZeroFill, WritesNoPageThatIsAlreadyZero) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t n = 8 * page;
  void* map = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  char* p = static_cast<char*>(map);
  p[3 * page + 5] = 'x';
  ASSERT_EQ(mprotect(p, 3 * page, PROT_READ), 0);
  ASSERT_EQ(mprotect(p + 4 * page, 4 * page, PROT_READ), 0);
  EXPECT_EQ(NonZeroExtent(p, n), 3 * page + 6);
  ZeroFill(p, n);  // only the one written page is written again
  EXPECT_TRUE(AllZero(p, n));
  EXPECT_EQ(NonZeroExtent(p, n), 0u);
  munmap(map, n);
}

TEST(ZeroFill, AScannedBufferComesBackZeroedWhenReused) {
  constexpr size_t kSize = 64 * 1024;  // large enough to be kept for reuse
  for (const bool early : {false, true}) {
    SCOPED_TRACE(early ? "released early" : "released at scope end");
    char* first = nullptr;
    {
      ScannedHeapBuffer b(kSize);
      ASSERT_TRUE(b);
      ASSERT_TRUE(AllZero(b.get(), kSize));
      first = b.get();
      memset(b.get(), 'x', 100);
      b.get()[20000] = 'y';  // a stray byte past a gap: the wipe reaches it too
      if (early) {
        b.reset();
        EXPECT_FALSE(b);
      }
    }
    HeapBuffer again = HeapBufferZeroed(kSize);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.get(), first);  // the kept block
    EXPECT_TRUE(AllZero(again.get(), kSize));
  }
}

}  // namespace
