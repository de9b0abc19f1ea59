// getconfig over the user accounts: one account with its write-only password masked and never
// read, an account found by its name, and the configuration file's blocks for named accounts only.
#include <string>
#include <vector>

#include "legacy_fixture.h"

namespace {

using legacytest::Driver;
using legacytest::Options;

using GetconfigUsers = Driver;

// Returns to the start of the line, blanks 77 columns and returns again, so that the next progress
// text replaces the last one on a terminal.
const std::string kWipe = "\r" + std::string(77, ' ') + "\r";

// A read is written as "object|property", so the property is tested at the end of the string;
// "|Password" is 9 characters. The size test must come first: size() - 9 is unsigned and wraps for
// a shorter string, and compare would then throw.
bool ReadsPassword(const legacytest::Result& r) {
  for (const std::string& read : r.Reads())
    if (read.size() >= 9 && read.compare(read.size() - 9, 9, "|Password") == 0) return true;
  return false;
}

TEST_F(GetconfigUsers, OneAccountWithItsPasswordMasked) {
  auto r = Legacy({"getconfig", "-g", "cfgUserAdmin", "-i", "2"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  const std::string head = "# cfgUserAdminIndex=2\ncfgUserAdminUserName=user55\n# cfgUserAdminPassword=******** (Write-Only)\n";
  // Only the first three lines are fixed here; the whole output is printed if they differ.
  EXPECT_EQ(r.out.substr(0, head.size()), head) << r.out;
  EXPECT_FALSE(ReadsPassword(r));
  EXPECT_EQ(r.Reads().front(), "OEM_ZELKOR_User.UserID=2|UserID");
  // Found by its name (exactly): the same display.
  auto byName = Legacy({"getconfig", "-u", "user55"});
  EXPECT_EQ(byName.out, r.out);
  EXPECT_EQ(byName.status, 0u);
  EXPECT_FALSE(ReadsPassword(byName));
  auto wrongCase = Legacy({"getconfig", "-u", "USER55"});
  EXPECT_EQ(wrongCase.out, "");
  EXPECT_EQ(wrongCase.err, "ERROR: The specified user does not exist.\n");
  EXPECT_EQ(wrongCase.status, 8u);
  EXPECT_EQ(wrongCase.Reads().size(), 16u) << "the name of every slot";
  auto refused = Legacy({"getconfig", "-u", "user55"}, Options().Priv(2));
  EXPECT_EQ(refused.err, "ERROR: Insufficient user privileges to perform operation.\n");
  EXPECT_EQ(refused.status, 9u);
}

TEST_F(GetconfigUsers, FileBlocksForNamedAccountsOnly) {
  const std::string path = dir.file("users.ini");
  auto r = Legacy({"getconfig", "-f", path, "-g", "cfgUserAdmin"});
  std::string progress;
  // Progress is written for each of the 16 slots, including slot 3, which gets no block in the
  // file.
  for (int slot = 1; slot <= 16; ++slot) progress += kWipe + "[cfgUserAdmin]";
  EXPECT_EQ(r.out, progress + kWipe + "QOR configuration saved to file successfully\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  const std::string file = qortest::ReadFile(path);
  std::vector<std::string> indexes;
  for (size_t at = file.find("[cfgUserAdmin]\n# cfgUserAdminIndex="); at != std::string::npos;
       at = file.find("[cfgUserAdmin]\n# cfgUserAdminIndex=", at + 1)) {
    // 35 is the length of the search text: 15 for the header with its newline and 20 for "#
    // cfgUserAdminIndex=". The index runs from there to the end of the line.
    const size_t start = at + 35;
    indexes.push_back(file.substr(start, file.find('\n', start) - start));
  }
  std::vector<std::string> named = {"1", "2"};
  for (int slot = 4; slot <= 16; ++slot) named.push_back(std::to_string(slot));
  EXPECT_EQ(indexes, named) << "slot 3 has no name";
  EXPECT_NE(file.find("cfgUserAdminUserName=user55\n# cfgUserAdminPassword=******** (Write-Only)\n"), std::string::npos);
  EXPECT_FALSE(ReadsPassword(r));
}

}  // namespace
