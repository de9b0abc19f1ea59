// The mapping table against the registered classes: every class it names is a row of the class
// table and every property it names is a property of that class, so that a misspelt class or
// property shows here rather than as "Failed to get object value." at run time.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cfgtable.h"
#include "map.h"
#include "memmgr.h"
#include "objmgr.h"
#include "oem_classes.h"
#include "qoripmi.h"

namespace {

bool ClassRow(const std::string& className) {
  for (const ManagedSystemEntry* row = ManagedSystemTable; row->className != nullptr; ++row)
    if (className == row->className) return true;
  return false;
}

// The classes as one controller type registers them (some classes have a table per type): the
// objects offered on that type are checked.
void CheckOnType(uint16_t indicator, uint16_t otherTypeOnly) {
  SCOPED_TRACE(indicator == 0x81 ? "modular" : "monolithic");
  const uint16_t saved = qexaPresent;
  qexaPresent = indicator;
  ASSERT_EQ(MemMgrInit(), 0u);
  ASSERT_EQ(ObjMgrInit(), 0u);
  bMapInitialized = 1;
  ManagedSystemInstall();
  std::set<std::string> registered, missing;
  int checked = 0;
  for (const QorctlConfigMappingEntry* row = qorctlConfigMappingTable; row->group != nullptr; ++row) {
    if (row->mask == otherTypeOnly) continue;
    const std::string className = row->className;
    if (!ClassRow(className)) {
      missing.insert(className);
      continue;
    }
    if (registered.insert(className).second) {
      ASSERT_EQ(ManagedSystemInitClassAndProvider(row->className), 0u) << className;
    }
    EXPECT_NE(ObjMgrGetPropertyObject(row->className, row->property), nullptr)
        << row->group << "." << row->object << " names " << className << "." << row->property;
    ++checked;
  }
  // A write-only object is recognised by its qualifier before anything is read, which a class has
  // only once registered: an earlier row of its group reads the same class first.
  for (const QorctlConfigMappingEntry* row = qorctlConfigMappingTable; row->group != nullptr; ++row) {
    if (registered.count(row->className) == 0 ||
        ObjMgrGetQualifierObject(row->className, row->property, "Write") == nullptr)
      continue;
    bool readBefore = false;
    for (const QorctlConfigMappingEntry* earlier = QorctlConfigFirstRow(row->group); earlier != row; ++earlier)
      if (std::string(earlier->className) == row->className) readBefore = true;
    EXPECT_TRUE(readBefore) << row->group << "." << row->object << " is write-only and its class's first row";
  }
  // The index property of an indexed group is read only (its getter answers the slot number) and its
  // class's key; the CSR data sets, the KMS profiles and the SD card partitions give it no "Key".
  const std::set<std::string> keyless = {"OEM_ZELKOR_CSRData", "OEM_ZELKOR_KMS_Profile", "OEM_ZELKOR_MemvolPartition"};
  for (const QorctlConfigGroupEntry* g = qorctlConfigGroupTable; g->group != nullptr; ++g) {
    if (g->indexProperty == nullptr) continue;
    const char* className = QorctlObjTableGetClassNameFromGroupName(g->group);
    if (registered.count(className) == 0) continue;
    EXPECT_NE(ObjMgrGetQualifierObject(className, g->indexProperty, "Read"), nullptr) << g->group;
    EXPECT_EQ(ObjMgrGetQualifierObject(className, g->indexProperty, "Key") != nullptr, keyless.count(className) == 0)
        << g->group;
  }
  EXPECT_EQ(missing, std::set<std::string>{}) << "classes named by the mapping table without a class-table row";
  EXPECT_GT(checked, 250);
  ObjMgrUninit();
  MemMgrUninit();
  bMapInitialized = 0;
  qexaPresent = saved;
}

TEST(MappedClasses, EveryMappedPropertyIsAPropertyOfItsRegisteredClass) {
  CheckOnType(0x00, CFG_MASK_MODULAR);
  CheckOnType(0x81, CFG_MASK_MONOLITHIC);
}

}  // namespace
