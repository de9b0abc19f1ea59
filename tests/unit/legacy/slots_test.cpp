// The display text of a value over a class registered with the real object manager, and the slot
// searches of indexed groups over scripted key reads (the stand-in's providers answer every key with
// its slot number, so the free and matching slots are scripted here).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cfgtable.h"
#include "execution_context.h"
#include "map.h"
#include "memmgr.h"
#include "objmgr.h"

namespace {

// Tests two lookups: the display text of a property value, and the search for a slot in an indexed
// group. SetUp registers one class, whose qualifier tables drive the text cases, then copies the
// object manager's interface and swaps in a scripted GetProperty. The slot tests fill g_keys
// before calling; the code under test reaches the script through the context's interface pointer,
// and the reads it makes are logged in g_reads. Both containers are globals, so SetUp empties them
// for each test.
constexpr char kClass[] = "LegacyDisplayTest";

const QualifierTableEntry kClassQualifiers[] = {
    {"Description", 0, "display text test class", 0, 1}, {"Version", 0, "1.0.00000", 1, 1}, {}};
// ValueMap and Values pair by position: "2" is the third item, so its text is the third one,
// "Dual".
const QualifierTableEntry kMode[] = {{"ValueMap", 0, "0,1,2,Auto", 0, 0}, {"Values", 0, "Off,On,Dual,Automatic", 0, 0}, {}};
// Three mapped values against two texts: "1" finds "On", while "2" has no partner.
const QualifierTableEntry kShort[] = {{"ValueMap", 0, "0,1,2", 0, 0}, {"Values", 0, "Off,On", 0, 0}, {}};
const QualifierTableEntry kNoValues[] = {{"ValueMap", 0, "0,1", 0, 0}, {}};
// Enabled and Plain both lack qualifiers and differ, apart from the name, in the third field; the
// first displays as TRUE or FALSE, the second has no text.
const ClassPropertyTableEntry kProperties[] = {
    {"Enabled", "", 10, nullptr},
    {"Mode", "", 0, kMode},
    {"Short", "", 4, kShort},
    {"NoValues", "", 0, kNoValues},
    {"Plain", "", 0, nullptr},
    {},
};

// Key reads answered from a script ("path|property" -> text); every read is recorded.
std::map<std::string, std::string> g_keys;
std::vector<std::string> g_reads;
// A key that is not scripted reads as empty text with status 0, not as an error, so a slot left
// out of g_keys looks the same as one set to "".
CimStatus ScriptedGetProperty(ObjMgrHandle*, const char* path, const char* property, uint16_t length, char* buffer) {
  const std::string key = std::string(path) + "|" + property;
  g_reads.push_back(key);
  memset(buffer, 0, length);
  auto it = g_keys.find(key);
  if (it != g_keys.end()) snprintf(buffer, length, "%s", it->second.c_str());
  return 0;
}

class Slots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MemMgrInit(), 0u);
    ASSERT_EQ(ObjMgrInit(), 0u);
    // Set by hand here and put back to 0 in TearDown, so the flag does not carry over into later
    // tests of the process.
    bMapInitialized = 1;
    const ObjMgrProviderInterface* prov = ObjMgrGetProviderInterface();
    ASSERT_EQ(prov->RegisterClass(kClass, nullptr), 0u);
    ASSERT_EQ(prov->SetClassTables(kClass, kClassQualifiers, kProperties), 0u);
    // Copied by value, so replacing GetProperty changes this fixture's copy and not the manager's
    // own table.
    api = *ObjMgrGetInterface();
    api.GetProperty = ScriptedGetProperty;
    context.objMgr = &api;
    context.interfaceType = 1;
    g_keys.clear();
    g_reads.clear();
  }
  void TearDown() override {
    ObjMgrUninit();
    MemMgrUninit();
    bMapInitialized = 0;
  }
  std::string Display(const char* property, const char* value, uint32_t want) {
    char out[64];
    // The fill makes a missing terminator visible: an expected "" passes only if the callee wrote
    // to the buffer, even when it returned 1.
    memset(out, 'x', sizeof out);
    EXPECT_EQ(QorctlGetConfigGetPropertyDescriptor(&context, kClass, property, value, out, sizeof out), want)
        << property << "=" << value;
    return std::string(out, strnlen(out, sizeof out));
  }
  // Element 0 is slot 1, so {"", "", "bob"} puts "bob" under UserID=3.
  void Users(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i)
      g_keys["OEM_ZELKOR_User.UserID=" + std::to_string(i + 1) + "|UserID"] = names[i];
  }
  ObjMgrInterface api{};
  QorctlExecutionContext context{};
};

TEST_F(Slots, DisplayTextOfBooleansAndValueMapItems) {
  EXPECT_EQ(Display("Enabled", "1", 0), "TRUE");
  EXPECT_EQ(Display("Enabled", "0", 0), "FALSE");
  // Text that is no number is not refused; it displays like "0".
  EXPECT_EQ(Display("Enabled", "abc", 0), "FALSE");
  EXPECT_EQ(Display("Mode", "2", 0), "Dual");
  EXPECT_EQ(Display("Mode", "auto", 0), "Automatic");  // ValueMap items match ignoring case
  EXPECT_EQ(Display("Mode", "3", 1), "");              // not in the ValueMap: no text
  EXPECT_EQ(Display("Short", "2", 1), "");             // Values shorter than the ValueMap
  EXPECT_EQ(Display("Short", "1", 0), "On");
  EXPECT_EQ(Display("NoValues", "1", 1), "");
  EXPECT_EQ(Display("Plain", "1", 1), "");
  EXPECT_EQ(Display("NoSuch", "1", 1), "");
  // One byte less than the 64 used by Display: the size itself is refused, though "TRUE" would
  // fit.
  char small[63];
  EXPECT_EQ(QorctlGetConfigGetPropertyDescriptor(&context, kClass, "Enabled", "1", small, sizeof small), 2u);
  char out[64];
  EXPECT_EQ(QorctlGetConfigGetPropertyDescriptor(nullptr, kClass, "Enabled", "1", out, sizeof out), 2u);
  EXPECT_EQ(QorctlGetConfigGetPropertyDescriptor(&context, kClass, "Enabled", nullptr, out, sizeof out), 2u);
}

TEST_F(Slots, FreeSlotSearchOfTheUserGroupNeverOffersSlotOne) {
  Users({"", "", "bob", "eve"});  // slots 5..16 read as unset: their key is empty as well
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgUserAdmin", "cfgUserAdminUserName", "eve"), 4u)
      << "the matching slot, though slot 2 is free";
  // Names match ignoring case.
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgUserAdmin", "cfgUserAdminUserName", "BOB"), 3u);
  // No slot holds "carol", so the first free one is returned; slot 1 is empty too but is passed
  // over.
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgUserAdmin", "cfgUserAdminUserName", "carol"), 2u);
  // Slot 1 is not even read, rather than read and skipped.
  for (const std::string& read : g_reads) EXPECT_NE(read, "OEM_ZELKOR_User.UserID=1|UserID");
  std::vector<std::string> all(16);
  for (int i = 0; i < 16; ++i) all[i] = "u" + std::to_string(i + 1);
  Users(all);
  // A full group without a match gives 0xFFFFFFFF. "u1" does too, since slot 1, which holds it, is
  // not searched.
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgUserAdmin", "cfgUserAdminUserName", "carol"), 0xFFFFFFFFu);
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgUserAdmin", "cfgUserAdminUserName", "u1"), 0xFFFFFFFFu);
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgUserAdmin", "cfgUserAdminUserName", "u16"), 16u);
}

TEST_F(Slots, FreeSlotSearchOfOtherGroupsAndItsRefusals) {
  // Each slot holds its own number, so none is free until slot 7 is set to "0". "99" matches
  // nothing and gets 7.
  for (int n = 1; n <= 22; ++n) g_keys["OEM_ZELKOR_PEF.FilterIndex=" + std::to_string(n) + "|FilterIndex"] = std::to_string(n);
  g_keys["OEM_ZELKOR_PEF.FilterIndex=7|FilterIndex"] = "0";
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgIpmiPef", "cfgIpmiPefName", "99"), 7u);
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgIpmiPef", "cfgIpmiPefName", "1"), 1u) << "slot 1 is searched here";
  // Refusals return 0, which is no slot number and differs from the 0xFFFFFFFF of a full group.
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgIpmiPef", "cfgNoSuch", "1"), 0u);
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgLanNetworking", "cfgNicIpAddress", "1"), 0u) << "a plain group";
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgNoSuch", "cfgNicIpAddress", "1"), 0u);
  EXPECT_EQ(QorctlConfigGetIndex(nullptr, "cfgIpmiPef", "cfgIpmiPefName", "1"), 0u);
  EXPECT_EQ(QorctlConfigGetIndex(&context, "cfgIpmiPef", "cfgIpmiPefName", nullptr), 0u);
}

TEST_F(Slots, UnusedSlotsAreRecognisedInThreeGroupsOnly) {
  g_keys["OEM_ZELKOR_PET.EventIndex=2|EventIndex"] = "0.0.0.0";
  g_keys["OEM_ZELKOR_PET.EventIndex=3|EventIndex"] = "10.0.0.1";
  g_keys["OEM_ZELKOR_PEF.FilterIndex=4|FilterIndex"] = "0";
  g_keys["OEM_ZELKOR_User.UserID=5|UserID"] = "";
  struct Case {
    const char* group;
    uint16_t slot;
    uint32_t empty;
  } cases[] = {
      {"cfgIpmiPet", 2, 1}, {"cfgIpmiPet", 3, 0}, {"cfgEmailAlert", 1, 1}, {"cfgUserAdmin", 5, 1},
      {"cfgIpmiPef", 4, 0},  // its empty value, but not a group whose unused slots are recognised
      {"cfgIpmiPet", 0, 0},   {"cfgLanNetworking", 1, 0}, {"CFGIPMIPET", 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QorctlGetConfigIsEmptyGroup(&context, c.group, c.slot), c.empty) << c.group << " " << c.slot;
}

}  // namespace
