// MaskWait: the removal of the host-only "--wait" from the word array.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handlers/kcspt_generichandler.h"

namespace {

std::vector<std::string> Words(char** words, uint32_t count) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(words[i]);
  return out;
}

TEST(MaskWait, RemovesOneWordAndNullsTheFreedSlot) {
  struct Case {
    std::vector<std::string> words;
    uint32_t index;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {{"qorreset", "--wait"}, 1, {"qorreset"}},
      {{"qorreset", "--wait", "-x", "1"}, 1, {"qorreset", "-x", "1"}},
      {{"a"}, 0, {}},
      {{"a", "b"}, 2, {"a", "b"}},  // an index beyond the count changes nothing
  };
  for (const Case& c : cases) {
    std::vector<std::string> storage = c.words;
    std::vector<char*> array;
    for (auto& w : storage) array.push_back(w.data());
    array.push_back(nullptr);
    uint32_t count = static_cast<uint32_t>(c.words.size());
    MaskWait(&count, array.data(), c.index);
    EXPECT_EQ(Words(array.data(), count), c.left);
    EXPECT_EQ(array[count], nullptr);
  }
}

}  // namespace
