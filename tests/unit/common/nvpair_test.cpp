#include "nvpair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(NvPairTest, GetNameByIndex) {
  struct Case {
    const char* list;
    uint16_t index;
    uint8_t bufSize;
    uint32_t status;
    const char* name;
  };
  const Case cases[] = {
      {"5,6,7", 2, 16, 0, "7"},
      {"5,6,7", 0, 16, 0, "5"},
      {"5,6,7", 3, 16, 2, ""},
      {"a=1,b=2", 1, 16, 0, "b"},
      {"abcd", 0, 4, 3, ""},  // bufSize - 1 is the longest name
      {"abc", 0, 4, 0, "abc"},
      {"abc=longer value", 0, 4, 0, "abc"},
      {"", 0, 16, NVPAIR_ITEM_EMPTY, ""},
      {"", 1, 16, 2, ""},
      {"a,b,", 2, 16, NVPAIR_ITEM_EMPTY, ""},
      {"a,,c", 1, 16, 0, ""},  // empty item between two commas
      {"=x,y", 0, 16, 0, ""},
      {" a b =1", 0, 16, 0, " a b "},  // blanks belong to the name
      {"x", 0, 0, 3, ""},
  };
  for (const Case& c : cases) {
    char buf[16];
    memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(NvPairListGetName(c.list, c.index, c.bufSize, buf), c.status) << c.list << " #" << c.index;
    if (c.bufSize > 0) {
      EXPECT_STREQ(buf, c.name) << c.list << " #" << c.index;
    }
    EXPECT_EQ(std::string(buf + c.bufSize, buf + sizeof buf), std::string(sizeof buf - c.bufSize, 'Z'))
        << "wrote past bufSize: " << c.list;
  }
  char buf[4];
  EXPECT_EQ(NvPairListGetName(nullptr, 0, sizeof buf, buf), 1u);
}

TEST(NvPairTest, GetValueByNameWithPrefixMatching) {
  struct Case {
    const char* list;
    const char* name;
    uint16_t bufSize;
    uint32_t status;
    const char* value;
  };
  const Case cases[] = {
      {"FileName=x.bin,Type=3", "FileName", 32, 0, "x.bin"},
      {"FileName=x.bin,Type=3", "Type", 32, 0, "3"},
      {"FileName=x.bin,Type=3", "Mode", 32, 4, ""},
      {"ab=1,abc=2", "abc", 32, 0, "1"},  // ab is a prefix of abc: first match wins
      {"abc=2", "ab", 32, 4, ""},         // an item name longer than the wanted one
      {"=e,a=1", "a", 32, 0, "e"},        // an empty item name matches anything
      {"a=,b=2", "a", 32, 0, ""},
      {"a=1=2", "a", 32, 1, ""},
      {"a=1=2,b=3", "b", 32, 1, ""},  // met before the match
      {"a,b=2", "b", 32, 1, ""},
      {"a=1,b", "b", 32, 4, ""},        // a last item without '=' is no syntax error
      {"a=1,b=2=3", "a", 32, 0, "1"},   // items behind the match are not read
      {"a=1,b,c", "a", 32, 0, "1"},
      {"", "a", 32, 4, ""},
      {"k=1234", "k", 5, 0, "1234"},
      {"k=12345", "k", 5, 3, ""},
      {" a = 1 ", " a ", 32, 0, " 1 "},  // nothing trimmed
  };
  for (const Case& c : cases) {
    char buf[32];
    memset(buf, 'Z', sizeof buf);
    uint32_t status = NvPairListGetValue(c.list, c.name, c.bufSize, buf);
    EXPECT_EQ(status, c.status) << c.list << " / " << c.name;
    if (status == 0) {
      EXPECT_STREQ(buf, c.value) << c.list << " / " << c.name;
    }
    EXPECT_EQ(std::string(buf + c.bufSize, buf + sizeof buf), std::string(sizeof buf - c.bufSize, 'Z'))
        << "wrote past bufSize: " << c.list;
    memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(NvPairListGetLongValue(c.list, c.name, c.bufSize, buf), c.status) << c.list;
  }
  char buf[8];
  EXPECT_EQ(NvPairListGetValue(nullptr, "a", sizeof buf, buf), 4u);
}

}  // namespace
