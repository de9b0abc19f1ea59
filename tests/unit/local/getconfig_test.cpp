// The pieces of the configuration export and legacy save that need no controller: the analysis
// result mapping and the group names of the two list forms.
#include "handlers/kcspt_getconfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(GetconfigPieces, ResultMapping) {
  const struct {
    int result;
    QorctlStatus status;
  } cases[] = {{0, 0}, {1, 204}, {3, 22}, {203, 203}, {217, 217}, {2, 22}, {7, 22}};
  for (const auto& c : cases) EXPECT_EQ(KcsPtGetconfigResultStatus(c.result), c.status) << c.result;
}

TEST(GetconfigPieces, GroupNamesOfBothListForms) {
  const struct {
    const char* list;
    GetconfigList kind;
    Names names;
  } cases[] = {
      {"cfgA\ncfgB\n", GetconfigList::Get, {"cfgA", "cfgB"}},
      {"cfgA\ncfgB", GetconfigList::Get, {"cfgA"}},  // a last line without a line feed is left out
      {"", GetconfigList::Get, {}},
      {"cfgA\n\ncfgB\n", GetconfigList::Get, {"cfgA", "", "cfgB"}},
      {"cfgA - network\ncfgB users\n", GetconfigList::Getconfig, {"cfgA", "cfgB"}},
      {"cfgA\ncfgB rest", GetconfigList::Getconfig, {"cfgA", "cfgB"}},  // a line without a blank is the name
      {"", GetconfigList::Getconfig, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(KcsPtGetconfigGroupNames(c.list, c.kind), c.names) << c.list;
  // A long name is used whole.
  const std::string longName(300, 'g');
  EXPECT_EQ(KcsPtGetconfigGroupNames((longName + "\n").c_str(), GetconfigList::Get), Names{longName});
}

TEST(GetconfigPieces, LocalDecimalConversion) {
  uint32_t v = 7;
  EXPECT_EQ(LocalXMLConvertSTRtoUINT32("45\r\n", &v), 0);
  EXPECT_EQ(v, 45u);
  EXPECT_EQ(LocalXMLConvertSTRtoUINT32("100 %", &v), 2);
  EXPECT_EQ(v, 100u);
}

}  // namespace
