// The configuration group and mapping tables: their shape against counts written out by hand, the
// lookups and their letter-case rules, the controller-type rules, the display text of a value and
// the slot searches of indexed groups.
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
#include "qoripmi.h"

namespace {

// One expected run of consecutive mapping rows that share a group name.
struct GroupCount {
  const char* group;
  int rows;
};
// Table order, with the number of rows of each group.
const GroupCount kGroups[] = {
    {"cfgActiveDirectory", 18}, {"cfgEmailAlert", 4},       {"cfgIpmiLan", 5},
    {"cfgIpmiPef", 4},          {"cfgIpmiPet", 3},          {"cfgIpmiPetIPv6", 3},
    {"cfgIpmiSerial", 10},      {"cfgIpmiSol", 5},          {"cfgIPv6LanNetworking", 38},
    {"cfgIPv6URL", 1},          {"cfgKmsProfile", 5},       {"cfgLanNetworking", 18},
    {"cfgLDAP", 11},            {"cfgLdapRoleGroup", 3},    {"cfgLogging", 1},
    {"cfgNetTuning", 4},        {"cfgOobSnmp", 2},          {"cfgQorSecurity", 8},
    {"cfgQorSecurityData", 9},  {"cfgQorTuning", 25},       {"cfgQorVirtual", 6},
    {"cfgRemoteHosts", 9},      {"cfgSensorRedundancy", 4}, {"cfgSerial", 10},
    {"cfgServerInfo", 2},       {"cfgServerPower", 38},     {"cfgServerPowerSupply", 7},
    {"cfgSessionManagement", 5}, {"cfgSmartCard", 2},       {"cfgStandardSchema", 4},
    {"cfgUserAdmin", 8},        {"cfgUserDomain", 2},       {"cfgMemvolPartition", 7},
    {"cfgMemvolSD", 5},         {"corvaneInfo", 6},         {"ifcQorManagedNodeOs", 2},
};

TEST(ConfigTables, GroupsInOrderWithTheirRowCounts) {
  std::vector<std::pair<std::string, int>> seen;
  int total = 0;
  // A row with a null group ends the table and is not counted in the total.
  for (const QorctlConfigMappingEntry* row = qorctlConfigMappingTable; row->group != nullptr; ++row, ++total) {
    // A new entry starts when the name differs from the previous row's. If a group's rows were
    // split into two places, the group would appear twice and the size check below would fail.
    if (seen.empty() || seen.back().first != row->group) seen.push_back({row->group, 0});
    ++seen.back().second;
  }
  // The total is the sum of the hand-written counts above, so a row added to the table needs both
  // its group's count and this number changed.
  EXPECT_EQ(total, 294);
  // This must stop the test on a mismatch, because the loop below uses the same index for both
  // lists.
  ASSERT_EQ(seen.size(), std::size(kGroups));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, kGroups[i].group) << i;
    EXPECT_EQ(seen[i].second, kGroups[i].rows) << kGroups[i].group;
  }
  int groups = 0;
  for (const QorctlConfigGroupEntry* g = qorctlConfigGroupTable; g->group != nullptr; ++g) ++groups;
  // The group table is a separate array from the mapping table, so its length is checked on its
  // own against the same 36 groups.
  EXPECT_EQ(groups, 36);
}

TEST(ConfigTables, IndexedGroupsAndTheirIndexRows) {
  struct Indexed {
    const char* group;
    const char* index;
    const char* empty;
    uint16_t max;
    uint16_t mask;
    const char* indexObject;  // the object whose property is the index property
  } cases[] = {
      {"cfgEmailAlert", "AlertID", "", 4, 0x0FFF, "cfgEmailAlertIndex"},
      {"cfgIpmiPef", "FilterIndex", "0", 22, 0x0FFF, "cfgIpmiPefIndex"},
      {"cfgIpmiPet", "EventIndex", "0.0.0.0", 4, 0x0FFF, "cfgIpmiPetIndex"},
      {"cfgIpmiPetIPv6", "IPv6EventIndex", "", 4, 0x0FFF, "cfgIpmiPetIPv6Index"},
      {"cfgKmsProfile", "KmsProfileIndex", "0", 2, 0x8003, "cfgKMSProfileIndex"},
      {"cfgLdapRoleGroup", "LDAPRoleGroupId", "", 5, 0x0FFF, "cfgLdapRoleGroupIndex"},
      {"cfgQorSecurityData", "cfgQorSecCsrIndex", "0", 2, 0x8003, "cfgQorSecCsrIndex"},
      {"cfgSensorRedundancy", "RedundancyIndex", "0", 1, 0x0001, "cfgSensorRedundancyIndex"},
      {"cfgServerPowerSupply", "PowerSupplyIndex", "0", 8, 0x0001, "cfgServerPowerSupplyIndex"},
      {"cfgStandardSchema", "RoleGroupId", "", 5, 0x0FFF, "cfgSSADRoleGroupIndex"},
      {"cfgUserAdmin", "UserID", "", 16, 0x0FFF, "cfgUserAdminIndex"},
      {"cfgUserDomain", "UserDomainId", "", 40, 0x0FFF, "cfgUserDomainIndex"},
      {"cfgMemvolPartition", "MemvolPartitionIndex", "0", 16, 0x0FFF, "cfgMemvolPartitionIndex"},
  };
  int indexed = 0;
  // The count equals the number of cases above. A newly indexed group fails here until it gets a
  // case of its own.
  for (const QorctlConfigGroupEntry* g = qorctlConfigGroupTable; g->group != nullptr; ++g)
    if (g->keyProperty != nullptr) ++indexed;
  EXPECT_EQ(indexed, 13);
  for (const Indexed& c : cases) {
    EXPECT_STREQ(QorctlGetConfigGetIndexName(c.group), c.index) << c.group;
    // For these groups the key and the index are the same property, so both lookups are held to
    // one expected name.
    EXPECT_STREQ(QorctlGetConfigGetKeyName(c.group), c.index) << c.group;
    // An empty string is a real answer here and differs from the null pointer that plain groups
    // give. EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(QorctlGetConfigGetEmptyValue(c.group), c.empty) << c.group;
    EXPECT_EQ(QorctlObjTableGetMaxGroupIndex(c.group), c.max) << c.group;
    EXPECT_EQ(QorctlGetGroupSupportMask(c.group), c.mask) << c.group;
    // This is the reverse direction, from a property to its object. The names can differ, as with
    // AlertID and cfgEmailAlertIndex.
    EXPECT_STREQ(QorctlObjTableGetObjectNameFromPropertyName(c.group, c.index), c.indexObject) << c.group;
  }
  // Plain groups answer no index, key or empty value and a max index of 0; their masks.
  const std::pair<const char*, uint32_t> plain[] = {
      {"cfgLanNetworking", 0x0FFF}, {"cfgIpmiSerial", 0x0001}, {"cfgNetTuning", 0x0001},
      {"cfgQorSecurity", 0x4003},   {"cfgLogging", 0x8003},    {"cfgMemvolSD", 0x0FFF},
  };
  for (const auto& [group, mask] : plain) {
    EXPECT_EQ(QorctlGetConfigGetIndexName(group), nullptr) << group;
    EXPECT_EQ(QorctlGetConfigGetKeyName(group), nullptr) << group;
    EXPECT_EQ(QorctlGetConfigGetEmptyValue(group), nullptr) << group;
    EXPECT_EQ(QorctlObjTableGetMaxGroupIndex(group), 0) << group;
    EXPECT_EQ(QorctlGetGroupSupportMask(group), mask) << group;
  }
}

TEST(ConfigTables, EveryAddressRowIsFollowedByItsPrefixRow) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // Reading row[1] stays inside the table even at its last real row, since the terminating row
  // follows it.
  for (const QorctlConfigMappingEntry* row = qorctlConfigMappingTable; row->group != nullptr; ++row)
    if (QorctlConfigIsAddressWithPrefix(row->property)) pairs.push_back({row->object, row[1].object});
  std::vector<std::pair<std::string, std::string>> expected = {
      {"cfgIPv6LinkLocalAddress", "cfgIPv6LinkLocationPrefixLength"}};
  // Adds fourteen pairs to the link-local one. For n = 2 the pair is cfgIPv6Address2 and
  // cfgIPv6PrefixLength2.
  for (int n = 2; n <= 15; ++n)
    expected.push_back({"cfgIPv6Address" + std::to_string(n), "cfgIPv6PrefixLength" + std::to_string(n)});
  // Comparing whole lists also catches an address row that is missing, extra or out of order.
  EXPECT_EQ(pairs, expected);
  EXPECT_STREQ(QorctlGetConfigGetPropertyName("cfgIPv6LanNetworking", "cfgIPv6PrefixLength15"),
               "ExtAddr15PrefixLength");
  EXPECT_FALSE(QorctlConfigIsAddressWithPrefix("Address"));  // cfgIPv6Address1 has its prefix apart
}

TEST(ConfigTables, LookupsAndTheirLetterCaseRules) {
  // Rows from several places of the table, one other-class row, one with its own mask.
  EXPECT_STREQ(QorctlGetConfigGetClassName("CFGLANNETWORKING", "cfgdnsserver1"), "OEM_ZELKOR_DNS");
  EXPECT_STREQ(QorctlGetConfigGetPropertyName("cfgLanNetworking", "cfgDNSServer1"), "Server1");
  // The class belongs to the row, not to the group: cfgDNSServer1 in this same group gives
  // OEM_ZELKOR_DNS.
  EXPECT_STREQ(QorctlGetConfigGetClassName("cfgLanNetworking", "cfgNicVLanID"), "OEM_ZELKOR_NIC");
  // The space is part of the property name and has to be kept.
  EXPECT_STREQ(QorctlGetConfigGetPropertyName("cfgRemoteHosts", "cfgRhostsSyslogServer2"), "Server 2");
  EXPECT_STREQ(QorctlGetConfigGetClassName("cfgQorTuning", "cfgQorTuneIpBlkPenaltyTime"), "OEM_ZELKOR_Security");
  EXPECT_STREQ(QorctlGetConfigGetPropertyName("ifcQorManagedNodeOs", "ifcQorMnOsOsName"), "OSName");
  EXPECT_EQ(QorctlGetConfigGetSupportMask("cfgQorTuning", "cfgQorTuneConRedirVideoPort"), 0x0002u);
  EXPECT_EQ(QorctlGetConfigGetSupportMask("cfgQorVirtual", "cfgSDWriteProtect"), 0x1000u);
  EXPECT_EQ(QorctlGetConfigGetSupportMask("cfgserverpower", "CFGSERVERPOWERPCIEALLOCATION"), 0x0002u);
  EXPECT_EQ(QorctlGetConfigGetSupportMask("cfgLanNetworking", "cfgNicIpAddress"), 0x0FFFu);
  // Unknown rows.
  EXPECT_EQ(QorctlGetConfigGetSupportMask("cfgLanNetworking", "cfgNoSuch"), 0xFFFFFFFFu);
  // The answer for an unknown name has all 32 bits set, which no 16-bit mask can equal. A bit test
  // on it would succeed, so callers have to compare for this value first.
  EXPECT_EQ(QorctlGetGroupSupportMask("cfgNicTeaming"), 0xFFFFFFFFu);
  // The object exists, but under another group, so both names have to match.
  EXPECT_EQ(QorctlGetConfigGetClassName("cfgNoSuch", "cfgNicIpAddress"), nullptr);
  EXPECT_EQ(QorctlGetConfigGetPropertyName("cfgLanNetworking", nullptr), nullptr);
  // Zero is also the answer for a known group without an index, so it does not show whether the
  // group exists.
  EXPECT_EQ(QorctlObjTableGetMaxGroupIndex("cfgNoSuch"), 0);
  // The two exact lookups.
  EXPECT_STREQ(QorctlObjTableGetClassNameFromGroupName("cfgQorTuning"), "OEM_ZELKOR_Qorctl");  // first row's class
  // Unlike the lookups above, this one and the property-to-object lookup distinguish letter case,
  // in the group name as well as in the property name.
  EXPECT_EQ(QorctlObjTableGetClassNameFromGroupName("CFGQORTUNING"), nullptr);
  EXPECT_STREQ(QorctlObjTableGetObjectNameFromPropertyName("cfgUserAdmin", "UserName"), "cfgUserAdminUserName");
  EXPECT_EQ(QorctlObjTableGetObjectNameFromPropertyName("cfgUserAdmin", "username"), nullptr);
  EXPECT_EQ(QorctlObjTableGetObjectNameFromPropertyName("cfguseradmin", "UserName"), nullptr);
}

TEST(ConfigTables, ControllerTypeRules) {
  // Take mask 0x8003 on a modular controller: it contains the bit 0x0002, so the group is offered
  // and the object listed, but it is not one of the exact masks, so the object is not readable.
  // Mask 0x1000 is the reverse: it lacks the bit but is readable by itself.
  struct Case {
    uint16_t indicator;
    uint32_t iface;
    uint16_t mask;
    bool group, listed, readable;
  } cases[] = {
      // monolithic local: only exactly 0x0002 is refused
      {0x00, 1, 0x0FFF, true, true, true},
      {0x00, 1, 0x0002, false, false, false},
      {0x00, 1, 0x0001, true, true, true},
      {0x00, 1, 0x8003, true, true, true},
      // modular local: the bit 0x0002 for groups and listings; exact masks for a single object
      {0x81, 1, 0x0FFF, true, true, true},
      {0x81, 1, 0x0001, false, false, false},
      {0x81, 1, 0x0002, true, true, true},
      {0x81, 1, 0x8003, true, true, false},
      {0x81, 1, 0x1000, false, false, true},
      // another interface: no type rule at all
      {0x81, 2, 0x0001, true, true, true},
      {0x00, 2, 0x0002, true, true, true},
  };
  // The rules read this global, so it is saved here and restored at the end. The checks between
  // are EXPECTs, since a failing ASSERT would return early and leave the changed value to later
  // tests.
  const uint16_t saved = qexaPresent;
  for (const Case& c : cases) {
    qexaPresent = c.indicator;
    SCOPED_TRACE(testing::Message() << std::hex << c.indicator << " iface " << c.iface << " mask " << c.mask);
    EXPECT_EQ(QorctlConfigGroupOffered(c.mask, c.iface), c.group);
    EXPECT_EQ(QorctlConfigObjectListed(c.mask, c.iface), c.listed);
    EXPECT_EQ(QorctlConfigObjectReadable(c.mask, c.iface), c.readable);
  }
  // Setting on a modular controller: exact masks, or any object of a group the command service carries.
  qexaPresent = 0x81;
  // The arguments are the object's mask, its group's mask and the interface.
  EXPECT_TRUE(QorctlConfigObjectSettable(0x1000, 0x0FFF, 1));
  EXPECT_FALSE(QorctlConfigObjectSettable(0x0001, 0x0FFF, 1));
  // The object mask is the one just refused. The group mask 0x8003 is what makes it settable.
  EXPECT_TRUE(QorctlConfigObjectSettable(0x0001, 0x8003, 1));
  qexaPresent = 0;
  // On a monolithic controller the group's mask 0x8003 does not help, and an object with mask
  // 0x0002 stays refused.
  EXPECT_FALSE(QorctlConfigObjectSettable(0x0002, 0x8003, 1));
  EXPECT_TRUE(QorctlConfigObjectSettable(0x0001, 0x0001, 1));
  qexaPresent = saved;
}

TEST(ConfigTables, NamedGroupCases) {
  // The cases are bit flags, and one group can carry several.
  EXPECT_EQ(QorctlConfigGroupCases("cfgUserAdmin"), uint32_t{CFG_CASE_NAMED_USERS | CFG_CASE_EMPTY_SLOTS});
  // The name must match exactly. A different letter case gives 0, the same answer as a group
  // without special cases.
  EXPECT_EQ(QorctlConfigGroupCases("cfguseradmin"), 0u);
  EXPECT_EQ(QorctlConfigGroupCases("cfgSensorRedundancy"), uint32_t{CFG_CASE_OLD_FIRMWARE});
  EXPECT_EQ(QorctlConfigGroupCases("cfgIpmiPet"), uint32_t{CFG_CASE_EMPTY_SLOTS});
  EXPECT_EQ(QorctlConfigGroupCases("cfgIpmiPef"), uint32_t{CFG_CASE_PEF_NINE});
  EXPECT_EQ(QorctlConfigGroupCases("cfgLanNetworking"), 0u);
  const QorctlConfigProbe* sd = QorctlConfigGetProbe("cfgMemvolSD");
  // The pointer is used in the lines below, so a missing probe has to end the test here.
  ASSERT_NE(sd, nullptr);
  // The probe names one property for display and another for the file, so swapping the two would
  // fail these checks.
  EXPECT_STREQ(sd->displayProperty, "MemvolSDAvailableSize");
  EXPECT_STREQ(sd->fileProperty, "MemvolSDSize");
  // cfgMemvolSD is a plain group without an index, so its probe has no index property.
  EXPECT_EQ(sd->indexProperty, nullptr);
  EXPECT_EQ(QorctlConfigGetProbe("cfgLanNetworking"), nullptr);
}

}  // namespace
