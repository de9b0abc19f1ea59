// The shared number rule judges a row's range on the whole number, not on the bits its field
// keeps: a refused value leaves the stored one in place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "nic.h"
#include "qor.h"

namespace {

class RangedNumbers : public acctest::AccessorTest {
 protected:
  void SetUp() override {
    AccessorTest::SetUp();
    for (uint8_t token : {0x18, 0x19}) Group(token);
  }
};

TEST_F(RangedNumbers, AValueBeyondTheRangeIsRefusedAtFullWidth) {
  struct Case {
    const char* what;
    AccessorStatus (*setter)(const char*);
    AccessorStatus (*getter)(char*, uint16_t);
    const char* kept;     // set first, and still read after the refusal
    const char* refused;  // its low bits alone would lie in the range
  } cases[] = {
      {"daylight offset 316 (60 in eight bits)", QorSetDaylightSavingsOffset, QorGetDaylightSavingsOffset, "30", "316"},
      {"daylight offset 300 (44 in eight bits)", QorSetDaylightSavingsOffset, QorGetDaylightSavingsOffset, "30", "300"},
      {"teaming mode 262 (6 in eight bits)", NicSetTeamingMode, NicGetTeamingMode, "1", "262"},
      {"teaming mode 0x106 (6 in eight bits)", NicSetTeamingMode, NicGetTeamingMode, "1", "0x106"},
      {"teaming poll mode 257 (1 in eight bits)", NicSetTeamingPollMode, NicGetTeamingPollMode, "0", "257"},
      {"vlan 4294967297 (1 in 32 bits)", NicSetVLanId, NicGetVLanId, "4094", "4294967297"},
      {"lan privilege 4294967298 (2 in 32 bits)", IpmiLanSetPrivilege, IpmiLanGetPrivilege, "3", "4294967298"},
      {"lan privilege beyond 64 bits", IpmiLanSetPrivilege, IpmiLanGetPrivilege, "3", "99999999999999999999"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.setter(c.kept), 0u) << c.what;
    EXPECT_EQ(c.setter(c.refused), 2u) << c.what;
    char out[64] = {};
    EXPECT_EQ(c.getter(out, sizeof out), 0u) << c.what;
    EXPECT_STREQ(out, c.kept) << c.what;
  }
}

}  // namespace
