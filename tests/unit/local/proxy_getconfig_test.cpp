// The group-list walk and the piece progress of the proxy configuration save and export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proxy/kcspt_proxy_getconfig.h"

namespace {

std::vector<std::string> Walk(const std::string& list, bool* tooLong) {
  std::vector<std::string> names;
  const char* pos = list.c_str();
  std::string name;
  *tooLong = false;
  while (KcsPtProxyNextGroup(&pos, &name, tooLong)) names.push_back(name);
  return names;
}

TEST(ProxyGetconfigWalk, GroupNamesByLine) {
  const std::string max(254, 'g');
  const struct {
    std::string list;
    std::vector<std::string> names;
    bool tooLong;
  } cases[] = {
      {"cfgA\r\ncfgB\r\n", {"cfgA", "cfgB"}, false},
      {"cfgA\r\ncfgB", {"cfgA", "cfgB"}, false},  // no final CR LF: the last line is a group too
      {"cfgA\ncfgB\n", {"cfgA", "cfgB"}, false},  // LF only
      {"cfgA\r\n\r\ncfgB\r\n", {"cfgA", "", "cfgB"}, false},
      {"a\rb\r\n", {"a\rb"}, false},              // a lone CR is part of the line
      {max + "\r\n", {max}, false},
      {"cfgA\r\n" + max + "g\r\ncfgC\r\n", {"cfgA"}, true},  // refused, never cut
      {"", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.size());
    bool tooLong = false;
    EXPECT_EQ(Walk(c.list, &tooLong), c.names);
    EXPECT_EQ(tooLong, c.tooLong);
  }
}

TEST(ProxyGetconfigWalk, PieceProgress) {
  EXPECT_EQ(KcsPtProxyPieceProgress(0, 3000), 0);
  EXPECT_EQ(KcsPtProxyPieceProgress(71680, 215040), 33);  // truncated
  EXPECT_EQ(KcsPtProxyPieceProgress(143360, 143360), 100);
  EXPECT_EQ(KcsPtProxyPieceProgress(0, 0), 0);  // an unknown size shows 0, no division
}

}  // namespace
