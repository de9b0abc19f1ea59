// The wiping heap buffer: a released block comes back zeroed, also when only the bytes a caller
// said were written are wiped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "heapbuffer.h"

namespace {

bool AllZero(const char* p, size_t n) {
  return std::all_of(p, p + n, [](char c) { return c == 0; });
}

TEST(HeapBuffer, AReleasedBlockIsHandedOutAgainZeroed) {
  constexpr size_t kSize = 64 * 1024;  // large enough to be kept for reuse
  for (const size_t written : {kSize, size_t{100}}) {
    SCOPED_TRACE(written);
    char* first = nullptr;
    {
      HeapBuffer b = HeapBufferZeroed(kSize);
      ASSERT_TRUE(b);
      ASSERT_TRUE(AllZero(b.get(), kSize));
      first = b.get();
      memset(b.get(), 'x', written);  // a text and its output, nothing past them
      if (written < kSize) HeapBufferWrittenAtMost(b, written);
    }
    HeapBuffer again = HeapBufferZeroed(kSize);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.get(), first);  // the kept block
    EXPECT_TRUE(AllZero(again.get(), kSize));
  }
}

}  // namespace
