// Registration through the real class table, and the client roads of a property read and write.
#include <gtest/gtest.h>

#include "managedsys.h"
#include "oem_classes.h"
#include "omutil.h"
#include "providers_fixture.h"

namespace {

using provtest::Hex;

// The fixture's setup leaves the class registry empty, which the first check of the next test
// relies on, so a test here must not assume that any class is already known.
class Registration : public provtest::ProvidersTest {};

// The two init functions fail with different statuses because the class and its provider are
// registered separately: the combined call does both, and each half then refuses to run again.
TEST_F(Registration, SecondInitsAreRefusedAndARestartRegistersAgain) {
  EXPECT_EQ(ObjMgrFindClass("OEM_ZELKOR_Security"), nullptr) << "nothing is registered at start-up";
  ASSERT_EQ(ManagedSystemInitClassAndProvider("OEM_ZELKOR_Security"), 0u);
  EXPECT_EQ(OemSecurityInit(), 11u) << "the class is registered; no table is loaded again";
  EXPECT_EQ(MeSecurityInit(), 505u);
  EXPECT_EQ(ManagedSystemInitClassAndProvider("oem_zelkor_security"), 6u) << "names compare exactly";

  // Uninit followed by init stands for a process restart. The client connects again, so later
  // calls use a handle obtained after the restart.
  ASSERT_EQ(MapUninit(), 0u);
  ASSERT_EQ(MapInit(), 0u);
  ASSERT_EQ(api->Connect(&h), 0u);
  EXPECT_EQ(ObjMgrFindClass("OEM_ZELKOR_Security"), nullptr) << "shutdown released the registry";
  // This lookup has to come after the find above, because it registers the class as a side effect
  // and would hide an empty registry.
  EXPECT_NE(ObjMgrGetProviderObject("OEM_ZELKOR_Security"), nullptr) << "a lookup registers again";
}

TEST_F(Registration, ClassesUninitLeavesNoClassAndASecondRunOnlyCollectsErrors) {
  ASSERT_NE(ObjMgrGetProviderObject("OEM_ZELKOR_Security"), nullptr);
  EXPECT_EQ(OemClassesUninit(), 0u);
  EXPECT_EQ(ObjMgrFindClass("OEM_ZELKOR_Security"), nullptr);
  EXPECT_EQ(OemClassesUninit(), 0u);
  EXPECT_EQ(OemSecurityUninit(), 1u) << "no such class any more";
  // The provider is still there after its class has gone, so the first removal succeeds and only
  // the second one finds nothing.
  EXPECT_EQ(MeSecurityUninit(), 0u) << "providers stay until they are unregistered";
  EXPECT_EQ(MeSecurityUninit(), 506u);
}

TEST_F(Registration, OemClassesInitRegistersClassesWithoutProviders) {
  EXPECT_EQ(OemClassesInit(), 0u);
  EXPECT_NE(ObjMgrFindClass("OEM_ZELKOR_Security"), nullptr);
  EXPECT_EQ(ObjMgrGetProviderObject("OEM_ZELKOR_Security"), nullptr) << "the class is known, so no lookup registers the provider";
}

TEST_F(Registration, ASecurityPropertyReadAndWriteThroughTheClientInterface) {
  // The stored byte 0x0a is ten, which the client reads back as the decimal text "10".
  Field(0x13, 0x10, std::string(1, '\x0a'));
  EXPECT_EQ(Get("OEM_ZELKOR_Security", "IpBlockFailCount", 16), "10");
  EXPECT_EQ(Requests("extcfg.get", "token=0x13 index=0 off=0 ").size(), 1u) << "one read of the group";

  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_Security", "IpBlockFailCount", "17"), 4u) << "above Max";
  EXPECT_EQ(Requests("extcfg.set").size(), 0u);
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_Security", "IpBlockFailCount", "7"), 0u);
  const auto sets = Requests("extcfg.set");
  ASSERT_EQ(sets.size(), 1u);
  // The request is 24 bytes long, with the new value 7 at offset 15. The old value 10 appears
  // nowhere in it.
  EXPECT_EQ(sets[0], Hex("1800011000" "00000000000000000000" "07" "0000000000000000"));
}

}  // namespace
