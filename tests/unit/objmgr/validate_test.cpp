// Property validation on its own, inside SetProperty (with the numeric rewrite) and inside
// ModifyInstance.
#include <gtest/gtest.h>

#include <string>

#include "testclasses.h"

using namespace objmgrtest;

namespace {

// Adds nothing to ObjMgrTest. The tests use its api table, the handle from Connect() and the
// recorder, which counts validation calls, logs what reaches the provider and answers with the
// statuses set on it.
class Validation : public ObjMgrTest {};

// Status 4 stands for a refused value or a null argument, 6 for an unknown class or property. The
// limits are tried on both sides, such as UnitTag with 10 and 11 characters. Mode is compared as
// text, so "02" is refused although "2" is allowed.
TEST_F(Validation, ValidatePropertyAgainstTypeAndQualifiers) {
  struct Case {
    const char* property;
    std::string value;
    CimStatus expected;
  } cases[] = {
      {"Level", "0", 4},  {"Level", "6", 4},    {"Level", "5", 0},       {"Level", "1", 0},
      {"Level", "0x10", 4},                     // 16 is above Max 5
      {"Offset", "-3", 0}, {"Offset", "-11", 4},  // signed compare with Min -10
      {"Limit", "4294967295", 4}, {"Limit", "10", 0},  // unsigned compare with Max 10
      {"Mode", "2", 0},   {"Mode", "3", 4},     {"Mode", "02", 4},  {"Mode", "", 4},
      {"UnitTag", std::string(10, 'u'), 0},     {"UnitTag", std::string(11, 'u'), 4},
      {"Name", std::string(1025, 'n'), 0},      {"Name", std::string(1026, 'n'), 4},
      {"Count", "abc", 4}, {"Count", "65536", 4}, {"Count", "0x10", 0}, {"Count", "-1", 4},
      {"A", "256", 4},    {"A", "0xff", 0},
      {"NoSuchProperty", "1", 6},
  };
  // The message shows only the first 20 characters, otherwise a failing Name case would print over
  // a thousand.
  for (const Case& c : cases)
    EXPECT_EQ(api->ValidateProperty(kSystem, c.property, c.value.c_str()), c.expected)
        << c.property << "=" << c.value.substr(0, 20);
  EXPECT_EQ(api->ValidateProperty(nullptr, "Level", "1"), 4u);
  EXPECT_EQ(api->ValidateProperty(kSystem, nullptr, "1"), 4u);
  EXPECT_EQ(api->ValidateProperty(kSystem, "Level", nullptr), 4u);
  EXPECT_EQ(api->ValidateProperty("OEM_ZELKOR_Unknown", "Level", "1"), 6u);
  EXPECT_EQ(api->ValidateProperty(kDns, "MACAddress", "x"), 5u) << "class known, provider not usable";
}

TEST_F(Validation, TypeMismatchIsRefusedBeforeTheProviderAndQualifiers) {
  EXPECT_EQ(api->ValidateProperty(kSystem, "Count", "abc"), 4u);
  // No provider call was counted, so the type check alone ended the validation of "abc".
  EXPECT_EQ(recorder.validateCalls, 0u);
  EXPECT_EQ(api->ValidateProperty(kSystem, "Count", "7"), 0u);
  EXPECT_EQ(recorder.validateCalls, 1u);

  // The status stays set for the three calls below. Level 3 lies within its limits, so the 2 can
  // only come from the provider.
  recorder.validateStatus = 2;  // the provider's own check refuses
  EXPECT_EQ(api->ValidateProperty(kSystem, "Level", "3"), 2u);
  ObjMgrHandle* h = Connect();
  EXPECT_EQ(api->SetProperty(h, kSystem, "Level", "3"), 2u);
  EXPECT_EQ(api->ModifyInstance(h, kSystem, "Level=3"), 2u);
  // Both writes validate first, so a refusal there keeps them from reaching the provider's write
  // operations.
  EXPECT_TRUE(recorder.calls.empty());
}

// Numeric properties reach the provider in decimal and text stays as it is: "0x10" becomes "16"
// for A but is unchanged for Name. A leading zero does not mean octal, so "010" arrives as "10",
// not "8".
TEST_F(Validation, SetPropertyRewritesNumbersIntoDecimal) {
  ObjMgrHandle* h = Connect();
  AuthContext local = {0xFFFFFFFF, 0, 1};
  api->SetAuthContext(h, &local);
  struct Case {
    const char* property;
    const char* value;
    const char* delivered;
  } cases[] = {
      {"A", "0x10", "16"},   {"A", "010", "10"},  {"Level", "0x5", "5"}, {"Offset", "0xA", "10"},
      {"Offset", "-3", "-3"}, {"Name", "0x10", "0x10"}, {"Mode", "1", "1"},
  };
  for (const Case& c : cases) {
    // Clearing per case lets calls[0] below belong to this case alone.
    recorder.calls.clear();
    EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_System.Id=1", c.property, c.value), 0u) << c.property;
    ASSERT_EQ(recorder.calls.size(), 1u) << c.property;
    EXPECT_EQ(recorder.calls[0].value, c.delivered) << c.property << "=" << c.value;
    EXPECT_EQ(recorder.calls[0].argument, c.property);
    EXPECT_EQ(recorder.calls[0].path, "OEM_ZELKOR_System.Id=1");
    // Compares addresses: the provider sees the caller's own context object, so it must outlive
    // the calls.
    EXPECT_EQ(recorder.calls[0].auth, &local);
  }
}

TEST_F(Validation, SetPropertyRefusals) {
  ObjMgrHandle* h = Connect();
  EXPECT_EQ(api->SetProperty(h, kSystem, "Name", std::string(1024, 'n').c_str()), 0u);
  EXPECT_EQ(api->SetProperty(h, kSystem, "Name", std::string(1025, 'n').c_str()), 4u) << "its own 1024 limit";
  EXPECT_EQ(api->SetProperty(h, kSystem, "Name", nullptr), 4u);
  EXPECT_EQ(api->SetProperty(h, kSystem, "Level", "9"), 4u);
  EXPECT_EQ(api->SetProperty(h, kSystem, "NoSuchProperty", "1"), 6u);
  recorder.providerStatus = 11;
  EXPECT_EQ(api->SetProperty(h, kSystem, "Level", "2"), 11u) << "provider statuses pass through";
  // The two are the 1024-character Name and the Level write answered with 11; the four refusals
  // between them never got to the provider.
  EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(Validation, ModifyInstanceChecksEachItemAndPassesTheListUnchanged) {
  ObjMgrHandle* h = Connect();
  AuthContext local = {0xFFFFFFFF, 0, 1};
  api->SetAuthContext(h, &local);
  // Case keeps a bare pointer, so this string needs a name and must live as long as the table.
  const std::string longName = "Level=3," + std::string(70, 'N') + "=1,B=xyz";
  struct Case {
    const char* list;
    CimStatus expected;
  } cases[] = {
      {"A=1,B=xyz", 4},
      {"A=1,AB=2", 4},  // AB matches the earlier item A by prefix and is checked with the value 1
      {"AB=2", 0},
      {"", 0},
      {"Level=3,Mode=1,A=0x10", 0},
      {"Level=3,Mode=7", 4},
      {"NoSuch=1", 6},
      // An item that cannot be read is refused, so the items behind it never reach the provider
      // unchecked.
      {"Level=3,Mode,B=xyz", 4},
      {longName.c_str(), 4},
  };
  // The list is checked in full before anything is handed over: in "A=1,B=xyz" the valid A is not
  // delivered either.
  for (const Case& c : cases) {
    recorder.calls.clear();
    EXPECT_EQ(api->ModifyInstance(h, "OEM_ZELKOR_System.Id=1", c.list), c.expected) << c.list;
    // An accepted list makes one provider call, not one per item, and that holds for the empty
    // list too.
    if (c.expected == 0) {
      ASSERT_EQ(recorder.calls.size(), 1u) << c.list;
      EXPECT_EQ(recorder.calls[0].argument, c.list) << "the provider gets the whole list, not rewritten";
      EXPECT_EQ(recorder.calls[0].auth, &local);
    } else {
      EXPECT_TRUE(recorder.calls.empty()) << c.list;
    }
  }
}

}  // namespace
