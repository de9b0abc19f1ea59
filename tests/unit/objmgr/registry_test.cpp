// Class, property, qualifier and provider registration; lazy registration; pool exhaustion.
#include <gtest/gtest.h>

#include <string>

#include "memmgr.h"
#include "strlib.h"
#include "testclasses.h"

using namespace objmgrtest;

namespace {

// Each test starts with fresh pools and the test table installed but no class registered, because
// SetUp runs no row of the table. Classes appear only when a test registers them or a lookup
// triggers their row.
class Registry : public ObjMgrTest {};

// Flags 14 is binary 1110, so the bit of value 2 that ObjMgrGetProviderObject requires is set. The
// empty initializer leaves every slot null, so such a record serves registration and lookup but
// has no operation to call.
ProviderRecord ActiveRecord() {
  ProviderRecord record{};
  record.flags = 14;
  return record;
}

// Sums over all pools of exactly this element size, because the start-up plan has several with the
// same size. With nothing in use, size 32 gives 64 + 600 + 600 = 1264 and size 16 gives 1328 + 8 =
// 1336.
uint32_t FreeElements(uint32_t size) {
  uint32_t free = 0;
  for (MemPool* pool = pMemMgr->firstPool; pool != nullptr; pool = pool->nextPool)
    if (pool->elementSize == size) free += pool->freeCount;
  return free;
}

// The statuses depend on what earlier lines registered, so the order of the calls is part of the
// test.
TEST_F(Registry, RegistrationStatuses) {
  ProviderRecord record = ActiveRecord();
  const std::string long64(64, 'p');
  const std::string long63(63, 'c');

  EXPECT_EQ(prov->RegisterProvider("Cls", &record), 5u) << "provider before its class";
  EXPECT_EQ(prov->RegisterClass("Cls", nullptr), 0u);
  EXPECT_EQ(prov->RegisterClass("Cls", nullptr), 11u);
  EXPECT_EQ(prov->RegisterClass("Child", long64.c_str()), 4u) << "parent name of 64 characters";
  // A parent has to be registered before its child. The same "Child" succeeds on the next line
  // once "Cls" is named, so the refused attempts left no class of that name behind.
  EXPECT_EQ(prov->RegisterClass("Child", "NoSuchParent"), 1u);
  EXPECT_EQ(prov->RegisterClass("Child", "Cls"), 0u);
  EXPECT_EQ(prov->RegisterClass("Orphan", ""), 0u) << "an empty parent name means none";
  EXPECT_EQ(prov->RegisterClass(nullptr, nullptr), 4u);
  EXPECT_EQ(prov->RegisterClass(long64.c_str(), nullptr), 4u);
  // 63 characters is the longest accepted name, as the limit of 64 leaves one place for the
  // terminator. This class is needed again below, where a provider is registered under the same
  // name.
  EXPECT_EQ(prov->RegisterClass(long63.c_str(), nullptr), 0u);

  EXPECT_EQ(prov->RegisterProvider("Cls", nullptr), 1u);
  EXPECT_EQ(prov->RegisterProvider(nullptr, &record), 5u);
  EXPECT_EQ(prov->RegisterProvider("", &record), 5u);
  // The length is judged before the class is looked up: a name that is too long gives 4, while a
  // short unknown, empty or null one gives 5.
  EXPECT_EQ(prov->RegisterProvider(long64.c_str(), &record), 4u);
  EXPECT_EQ(prov->RegisterProvider("Cls", &record), 0u);
  // A class holds one provider at most, and a second registration is refused with 505 instead of
  // replacing the first.
  EXPECT_EQ(prov->RegisterProvider("Cls", &record), 505u);
  EXPECT_EQ(prov->RegisterProvider(long63.c_str(), &record), 0u);

  // "Child" is a registered class without a provider, which gives 506. An empty name gives 5
  // instead.
  EXPECT_EQ(prov->UnregisterProvider("Child"), 506u);
  EXPECT_EQ(prov->UnregisterProvider(""), 5u);
  EXPECT_EQ(prov->UnregisterClass("Nope"), 1u);
  EXPECT_EQ(prov->UnregisterClass(""), 5u);
  EXPECT_EQ(prov->UnregisterClass(nullptr), 5u);
}

TEST_F(Registry, ProviderCopyGetsClassNameAndReregistersAfterUnregister) {
  ASSERT_EQ(prov->RegisterClass("Cls", nullptr), 0u);
  ProviderRecord record = ActiveRecord();
  // The name set by the caller must not survive: the stored copy has to carry the class name
  // passed to RegisterProvider, since that is what lookups compare.
  std::snprintf(record.name, sizeof(record.name), "%s", "ignored");
  ASSERT_EQ(prov->RegisterProvider("Cls", &record), 0u);
  ProviderRecord* found = ObjMgrGetProviderObject("Cls");
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found, &record) << "the registry keeps its own copy";
  EXPECT_STREQ(found->name, "Cls");
  EXPECT_EQ(found->flags, 14u);

  EXPECT_EQ(prov->UnregisterProvider("Cls"), 0u);
  EXPECT_EQ(pObjMgr->providerList, nullptr) << "the only provider leaves an empty list";
  EXPECT_EQ(prov->UnregisterProvider("Cls"), 506u);
  // The caller's record was only copied, so the same one can be registered again after the
  // removal.
  EXPECT_EQ(prov->RegisterProvider("Cls", &record), 0u);

  // The class is removed while its provider is still registered, and this is not refused. Callers
  // that want both gone have to unregister both.
  EXPECT_EQ(prov->UnregisterClass("Cls"), 0u);
  EXPECT_EQ(prov->ClassExists("Cls", "x"), 5u);
  EXPECT_EQ(prov->RegisterClass("Cls", nullptr), 0u);
  EXPECT_EQ(prov->ClassExists("Cls", "x"), 0u);
}

// C2 has a neighbour on each side whichever end new classes join, so removing it tests relinking
// in the middle. Removing C1 then takes an end of the list, and C3 must still be reachable.
TEST_F(Registry, UnregisterFromMiddleAndHeadKeepsTheRest) {
  for (const char* name : {"C1", "C2", "C3"}) ASSERT_EQ(prov->RegisterClass(name, nullptr), 0u);
  EXPECT_EQ(prov->UnregisterClass("C2"), 0u);
  EXPECT_EQ(prov->UnregisterClass("C1"), 0u);
  EXPECT_EQ(prov->ClassExists("C3", ""), 0u);
  EXPECT_EQ(prov->ClassExists("C1", ""), 5u);
  EXPECT_EQ(prov->ClassExists("C2", ""), 5u);
  EXPECT_EQ(prov->ClassExists(nullptr, ""), 5u);
  EXPECT_EQ(prov->ClassExists("C3", std::string(64, 'n').c_str()), 5u) << "the second name is length-checked";
  EXPECT_EQ(prov->Stub(), 0u);
}

TEST_F(Registry, SecondRegisterClassKeepsProperties) {
  ASSERT_EQ(prov->RegisterClass(kSystem, nullptr), 0u);
  ASSERT_EQ(prov->AddProperty(kSystem, "UnitTag", STR_TYPE_STRING), 0u);
  // The refused second registration must not reset the record: the property added before it is
  // still found, with its type unchanged.
  EXPECT_EQ(prov->RegisterClass(kSystem, nullptr), 11u);
  PropertyRecord* property = ObjMgrGetPropertyObject(kSystem, "UnitTag");
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->type, 0u);
}

// Class qualifier values may have up to 1024 characters but property qualifier values only 511,
// while names stop at 63 for both. A missing property gives 4 and a missing class gives 5.
TEST_F(Registry, AddPropertyAndQualifierLimits) {
  ASSERT_EQ(prov->RegisterClass("Cls", nullptr), 0u);
  const std::string n63(63, 'n'), n64(64, 'n');
  EXPECT_EQ(prov->AddProperty("Cls", n63.c_str(), 2), 0u);
  EXPECT_EQ(prov->AddProperty("Cls", n64.c_str(), 2), 4u);
  EXPECT_EQ(prov->AddProperty("Cls", nullptr, 2), 4u);
  EXPECT_EQ(prov->AddProperty("Other", "P", 2), 5u);

  // The rows pair the longest accepted length with the shortest refused one. For class qualifier
  // values 1024 passes and 1025 gives 4; for property qualifiers the pair is 511 and 512.
  struct Case {
    bool property;
    size_t nameLength, valueLength;
    CimStatus expected;
  } cases[] = {
      {false, 63, 1024, 0}, {false, 64, 1, 4}, {false, 1, 1025, 4},
      {true, 63, 511, 0},   {true, 64, 1, 4},  {true, 1, 512, 4},
  };
  for (const Case& c : cases) {
    std::string name(c.nameLength, 'q'), value(c.valueLength, 'v');
    // Property qualifiers hang on the 63-character property added above, so that call has to
    // succeed first or these cases would fail for another reason.
    CimStatus status = c.property ? prov->AddPropertyQualifier("Cls", n63.c_str(), name.c_str(), 0, value.c_str(), 0, 0)
                                  : prov->AddClassQualifier("Cls", name.c_str(), 0, value.c_str(), 0, 0);
    EXPECT_EQ(status, c.expected) << c.property << " " << c.nameLength << " " << c.valueLength;
  }
  EXPECT_EQ(prov->AddClassQualifier("Cls", "Q", 0, nullptr, 0, 0), 4u);
  EXPECT_EQ(prov->AddClassQualifier("Other", "Q", 0, "v", 0, 0), 5u);
  EXPECT_EQ(prov->AddPropertyQualifier("Cls", "NoSuchProperty", "Q", 0, "v", 0, 0), 4u);

  // Reads back the one property qualifier the loop got accepted, 63 times 'q' with 511 times 'v',
  // to show that a value at the limit is stored without being cut.
  QualifierRecord* q = ObjMgrGetQualifierObject("Cls", n63.c_str(), std::string(63, 'q').c_str());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(std::string(q->value), std::string(511, 'v'));
}

TEST_F(Registry, SetClassTablesBoundaries) {
  ASSERT_EQ(prov->RegisterClass("Cls", nullptr), 0u);
  const std::string n63(63, 'a'), n64(64, 'b'), v1024(1024, 'v'), v1025(1025, 'v'), v511(511, 'w'), v512(512, 'w');
  // An all-null row ends a table, so this one holds no qualifiers at all. SetClassTables treats
  // that as an error, just like a null table.
  const QualifierTableEntry empty[] = {{}};
  const QualifierTableEntry classQ[] = {{n63.c_str(), 0, v1024.c_str(), 0, 1}, {}};
  const QualifierTableEntry propQ[] = {{"MaxLen", 6, v511.c_str(), 0, 0}, {}};
  const ClassPropertyTableEntry props[] = {{"P1", "", 0, propQ}, {"P2", "", 2, nullptr}, {}};

  // The refused calls come before the good one, so that the missing P1 proves they added nothing.
  EXPECT_EQ(prov->SetClassTables("Cls", empty, props), 4u);
  EXPECT_EQ(ObjMgrGetPropertyObject("Cls", "P1"), nullptr) << "an empty class-qualifier table adds nothing";
  EXPECT_EQ(prov->SetClassTables("Cls", nullptr, props), 4u);
  EXPECT_EQ(prov->SetClassTables("Cls", classQ, nullptr), 4u);

  EXPECT_EQ(prov->SetClassTables("Cls", classQ, props), 0u);
  EXPECT_NE(ObjMgrGetQualifierObject("Cls", "P1", "MaxLen"), nullptr);
  EXPECT_EQ(ObjMgrGetPropertyObject("Cls", "P2")->type, 2u);
  ASSERT_NE(pObjMgr->classList, nullptr);

  // Each row carries a single fault, and the label names it. The last member is used only if its
  // name is set; otherwise the property row goes in without qualifiers.
  struct Case {
    const char* what;
    QualifierTableEntry classRow;
    ClassPropertyTableEntry propRow;
    QualifierTableEntry propQualifier;
  } cases[] = {
      {"class qualifier name 64", {n64.c_str(), 0, "v", 0, 0}, {"X", "", 0, nullptr}, {}},
      {"class qualifier value 1025", {"Q", 0, v1025.c_str(), 0, 0}, {"X", "", 0, nullptr}, {}},
      {"class qualifier null value", {"Q", 0, nullptr, 0, 0}, {"X", "", 0, nullptr}, {}},
      {"property name 64", {"Q", 0, "v", 0, 0}, {n64.c_str(), "", 0, nullptr}, {}},
      {"property qualifier value 512", {"Q", 0, "v", 0, 0}, {"X", "", 0, nullptr}, {"Min", 6, v512.c_str(), 0, 0}},
      {"property qualifier name 64", {"Q", 0, "v", 0, 0}, {"X", "", 0, nullptr}, {n64.c_str(), 6, "1", 0, 0}},
      {"property qualifier null value", {"Q", 0, "v", 0, 0}, {"X", "", 0, nullptr}, {"Min", 6, nullptr, 0, 0}},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Every case gets its own class, T0 to T6, so rows kept from one failure cannot influence the
    // next. The checks after the loop rely on this numbering.
    std::string cls = "T" + std::to_string(i++);
    ASSERT_EQ(prov->RegisterClass(cls.c_str(), nullptr), 0u);
    QualifierTableEntry classTable[] = {c.classRow, {}};
    QualifierTableEntry propTable[] = {c.propQualifier, {}};
    // "Before" is a valid row placed ahead of the faulty one, so whether it exists afterwards
    // tells how far the load got.
    ClassPropertyTableEntry propRows[] = {{"Before", "", 0, nullptr}, c.propRow, {}};
    if (c.propQualifier.name != nullptr) propRows[1].qualifiers = propTable;
    EXPECT_EQ(prov->SetClassTables(cls.c_str(), classTable, propRows), 4u) << c.what;
  }
  // A failure part-way keeps the rows loaded before it.
  EXPECT_NE(ObjMgrGetPropertyObject("T3", "Before"), nullptr);
  // Class qualifiers are loaded before properties. T0 fails on its class qualifier and never
  // reaches "Before", while T3 fails on the property after it and so keeps it.
  EXPECT_EQ(ObjMgrGetPropertyObject("T0", "Before"), nullptr);
  EXPECT_EQ(prov->SetClassTables(nullptr, classQ, props), 4u);
  EXPECT_EQ(prov->SetClassTables("Unknown", classQ, props), 5u);
}

// A lookup for an unregistered class runs the matching row of the test table: class init first,
// then provider init. Later lookups must find the result without adding entries to the recorder.
TEST_F(Registry, LazyRegistrationThroughTheManagedSystemTable) {
  PropertyRecord* property = ObjMgrGetPropertyObject(kSystem, "Level");
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->type, STR_TYPE_UINT8);
  EXPECT_EQ(recorder.registrations, (std::vector<std::string>{"class:OEM_ZELKOR_System", "provider:OEM_ZELKOR_System"}));

  // Found now without registering again.
  ASSERT_NE(ObjMgrGetProviderObject(kSystem), nullptr);
  EXPECT_EQ(recorder.registrations.size(), 2u);

  EXPECT_EQ(ObjMgrGetPropertyObject("OEM_ZELKOR_Unknown", "Level"), nullptr);
  // Names are matched with case, so the lower-case spelling finds no row. Called directly, the row
  // function reports that as 6.
  EXPECT_EQ(ObjMgrGetProviderObject("oem_zelkor_system"), nullptr);
  EXPECT_EQ(ManagedSystemInitClassAndProvider("oem_zelkor_system"), 6u);
  EXPECT_EQ(ManagedSystemInitClassAndProvider(nullptr), 6u);
  EXPECT_EQ(recorder.registrations.size(), 2u);

  // The class registers, but a provider without the flag bit 2 is never found.
  EXPECT_EQ(ObjMgrGetProviderObject(kDns), nullptr);
  // ClassExists returning 0 shows that the null above came from the provider's flags, 12 without
  // the bit of value 2, and not from a failed class registration.
  EXPECT_EQ(prov->ClassExists(kDns, ""), 0u);
  EXPECT_EQ(ObjMgrGetProviderObject(kDns), nullptr);

  // A failing class init: its provider init is not run and nothing is found.
  EXPECT_EQ(ObjMgrGetProviderObject(kBroken), nullptr);
  // BrokenProviderInit would append a "provider:" entry if it ran, so a last entry starting with
  // "class:" proves the sequence stopped at the failed class init.
  EXPECT_EQ(recorder.registrations.back(), std::string("class:") + kBroken);

  EXPECT_EQ(ObjMgrGetQualifierObject(kSystem, "Mode", "ValueMap")->value, std::string("0,1,2"));
  EXPECT_EQ(ObjMgrGetQualifierObject(kSystem, "Mode", "Nope"), nullptr);
  EXPECT_EQ(ObjMgrGetQualifierObject(kSystem, nullptr, "Nope"), nullptr);
}

TEST_F(Registry, EagerRegistrationAndItsTeardown) {
  EXPECT_EQ(ManagedSystemInit(), 1u) << "the failing row ends the walk";
  EXPECT_EQ(bManagedSystemInitialized, 0u);
  // kBroken is the last row, so the system, NIC and DNS rows have all run by the time the walk
  // fails.
  EXPECT_NE(ObjMgrGetProviderObject(kNic), nullptr) << "rows before the failure stay registered";

  EXPECT_EQ(ManagedSystemUninitClassAndProvider(kSystem), 0u);
  // ClassExists consults only registered classes. The table still has a row for this one, yet it
  // is not registered again.
  EXPECT_EQ(prov->ClassExists(kSystem, ""), 5u);
  EXPECT_EQ(ManagedSystemUninitClassAndProvider("nothing"), 6u);
  EXPECT_EQ(ManagedSystemUninit(), 0u);
}

// The pools of 64, 600 and 600 records act as one supply, so classes can exceed the planned 64 and
// use all 1264. Names such as "C1263" need at most 6 bytes each, under 7584 in total, so the
// string block does not run out first.
TEST_F(Registry, ManyClassesRunOutOfRecordsWith503) {
  // 1264 records of 32 bytes are shared by classes, properties and qualifiers.
  int registered = 0;
  CimStatus status = 0;
  // The bound of 2000 lies above the expected 1264 and only keeps the loop finite should
  // registration never fail.
  while (registered < 2000) {
    std::string name = "C" + std::to_string(registered);
    status = prov->RegisterClass(name.c_str(), nullptr);
    if (status != 0) break;
    ++registered;
  }
  EXPECT_EQ(status, 503u);
  EXPECT_EQ(registered, 1264);
  EXPECT_EQ(prov->AddProperty("C0", "P", 0), 503u);
  EXPECT_EQ(prov->AddClassQualifier("C0", "Q", 0, "v", 0, 0), 503u);
  // Unregistering C5 frees one 32-byte record, which the next call reuses for a property.
  EXPECT_EQ(prov->UnregisterClass("C5"), 0u);
  EXPECT_EQ(prov->AddProperty("C0", "P", 0), 0u) << "a record given back serves again";
}

TEST_F(Registry, FullStringBlockGives503AndLeavesNothingHalfRegistered) {
  // 63-character names take 64 bytes each: 512 fill the 32768-byte block exactly.
  int registered = 0;
  CimStatus status = 0;
  while (registered < 1000) {
    // Padding with 'x' and cutting to 63 gives equal lengths, while the leading number followed by
    // 'x' keeps the names distinct.
    std::string name = std::to_string(registered) + std::string(63, 'x');
    name.resize(63);
    status = prov->RegisterClass(name.c_str(), nullptr);
    if (status != 0) break;
    ++registered;
  }
  EXPECT_EQ(status, 503u);
  EXPECT_EQ(registered, 512);
  // 1264 - 512 leaves 752 free records and 1336 - 512 leaves 824 free nodes. If the 513th call
  // kept what it took before the string failed, each count would be one lower.
  EXPECT_EQ(FreeElements(32), 1264u - 512u) << "the failed class gave its record back";
  EXPECT_EQ(FreeElements(16), 1336u - 512u) << "and its list node";
  ProviderRecord record = ActiveRecord();
  // Rebuilds the name of registration 0, one digit and 62 fillers, to have a class that surely
  // exists.
  std::string first = "0" + std::string(62, 'x');
  EXPECT_EQ(prov->RegisterProvider(first.c_str(), &record), 0u) << "providers need no string space";
  EXPECT_EQ(prov->AddClassQualifier(first.c_str(), "Q", 0, "v", 0, 0), 503u);
}

}  // namespace
