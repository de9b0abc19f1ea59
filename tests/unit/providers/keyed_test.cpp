// The keyed-instance family through the client interface over the stand-in: key parsing, the
// instance built key first, the statuses of the four operations and ModifyInstance's order.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "providers_fixture.h"
#include "sim_extcfg.h"
#include "sim_extcfg_groups.h"

namespace {

using Props = std::vector<std::pair<std::string, std::string>>;

// The properties of an instance buffer in the order they were added (its records are unaligned).
Props Properties(const ObjMgrInstance* instance) {
  // The type of the destination decides how many bytes are copied. memcpy asks for no alignment,
  // whereas reading a count or pointer through a cast pointer would need an aligned address.
  auto field = [](const void* record, size_t offset, auto* out) {
    std::memcpy(out, static_cast<const char*>(record) + offset, sizeof *out);
  };
  Props out;
  uint32_t count = 0;
  const char* array = nullptr;
  field(instance, offsetof(ObjMgrInstance, propertyCount), &count);
  field(instance, offsetof(ObjMgrInstance, properties), &array);
  for (uint32_t i = 0; i < count; ++i) {
    const char* p = nullptr;
    const char* name = nullptr;
    const char* value = nullptr;
    // The pointer array may be unaligned as well, so element i is addressed by its byte offset, i
    // * sizeof(void*), and copied out instead of being indexed as a pointer array.
    field(array + i * sizeof(void*), 0, &p);
    field(p, offsetof(ObjMgrInstanceProperty, name), &name);
    field(p, offsetof(ObjMgrInstanceProperty, value), &value);
    // The pair holds its own copies of both texts, so the result stays valid when the buffer is
    // used for the next instance.
    out.emplace_back(name, value);
  }
  return out;
}

class Keyed : public provtest::ProvidersTest {
 protected:
  // Every exchange the stand-in saw so far.
  size_t Exchanges() const { return qorsim::ReadLedger(dir()).size(); }
  // The properties are collected whatever the status is, so a test can also check what a refused
  // call left in the instance. Each call starts a new instance in the same buffer, and nothing of
  // the previous one shows up in the result.
  CimStatus Instance(const char* path, const char* filter, Props* out) {
    instance_ = api->InitInstance(buffer_, sizeof buffer_);
    const CimStatus rc = api->GetInstance(h, path, filter, instance_);
    *out = Properties(instance_);
    return rc;
  }

 private:
  // The buffer has to hold a whole unfiltered instance, including the LDAP role group whose name
  // alone is 1023 characters.
  alignas(8) char buffer_[16384];
  ObjMgrInstance* instance_ = nullptr;
};

// Members, each with one writable row and the key's upper bound.
struct Member {
  const char* className;
  const char* key;
  const char* keyLower;
  // Inclusive: the key max is read successfully, while max + 1 is refused.
  unsigned max;
  const char* row;
  // This text has to read back exactly as written, because one test compares the two. A privilege
  // row would not do here: 3 comes back as 0x00000003.
  const char* value;
};
constexpr Member kMembers[] = {
    {"OEM_ZELKOR_IPSec", "IPSecurityId", "ipsecurityid", 16, "FilterPolicyName", "web"},
    {"OEM_ZELKOR_Ike", "IKeyExchangeId", "ikeyexchangeid", 4, "FilterPolicyName", "web"},
    {"OEM_ZELKOR_Alert", "AlertID", "alertid", 4, "CustomMessage", "disk full"},
    {"OEM_ZELKOR_PET", "EventIndex", "eventindex", 4, "DestinationAddress", "10.0.0.9"},
    {"OEM_ZELKOR_PETIpv6", "IPv6EventIndex", "ipv6eventindex", 4, "IPv6Enabled", "0"},
    {"OEM_ZELKOR_SSAD", "RoleGroupId", "rolegroupid", 5, "RoleGroupName", "admins"},
    {"OEM_ZELKOR_LDAP_ROLE", "LDAPRoleGroupId", "ldaprolegroupid", 5, "LDAPRoleGroupDN", "example.com"},
    {"OEM_ZELKOR_UserDomain", "UserDomainId", "userdomainid", 40, "UserDomainName", "corp.example.com"},
};

std::string Path(const Member& m, const std::string& keys) { return std::string(m.className) + "." + keys; }

// Each member is tried with seven key lists, and each list goes through all four operations. The
// row and value are valid ones, which leaves the key as the only reason for status 4.
TEST_F(Keyed, PathsWithoutOneValidKeyAreRefusedByEveryOperationWithNothingSent) {
  for (const Member& m : kMembers) {
    const std::string key = m.key;
    // The two large numbers catch a range check made after narrowing: 257 leaves 1 in its low 8
    // bits and 4294967297 leaves 1 in its low 32 bits, so either would pass as instance 1.
    const std::vector<std::string> bad = {
        key + "=1," + key + "=2",               // two keys
        std::string(m.keyLower) + "=1",         // the key name in another case
        key + "=0",                             // below the range
        key + "=" + std::to_string(m.max + 1),  // above it
        key + "=257",                           // 257 is not instance 1
        key + "=4294967297",                    // nor is 2^32 + 1
        key + "=x",                             // no leading digits: 0
    };
    for (const std::string& keys : bad) {
      const std::string path = Path(m, keys);
      SCOPED_TRACE(path);
      // Taken anew for every path, so the comparison at the end covers just the four calls made on
      // this one.
      const size_t before = Exchanges();
      char out[64] = {};
      EXPECT_EQ(api->GetProperty(h, path.c_str(), m.row, sizeof out, out), 4u);
      EXPECT_EQ(api->SetProperty(h, path.c_str(), m.row, m.value), 4u);
      const std::string list = std::string(m.row) + "=" + m.value;
      // The list names a real row, so the 4 comes from the key. A list that names no row gets 1
      // instead, under a valid key.
      EXPECT_EQ(api->ModifyInstance(h, path.c_str(), list.c_str()), 4u);
      Props props;
      EXPECT_EQ(Instance(path.c_str(), nullptr, &props), 4u);
      // The key is checked before anything is added: a refused instance does not even carry its
      // key property.
      EXPECT_TRUE(props.empty());
      EXPECT_EQ(Exchanges(), before) << "nothing read or written";
    }
  }
}

// The value is written under the key 1 and read under 1a, which shows that both paths reach the
// same instance.
TEST_F(Keyed, LeadingDigitsNameTheInstance) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.className);
    ASSERT_EQ(api->SetProperty(h, Path(m, std::string(m.key) + "=1").c_str(), m.row, m.value), 0u);
    const std::string path = Path(m, std::string(m.key) + "=1a");
    // The key comes back as the parsed number, not as the text of the path: 1a reads as 1.
    EXPECT_EQ(Get(path.c_str(), m.key, 64), "1");
    EXPECT_EQ(Get(path.c_str(), m.row, 1026), m.value);
    // The upper bound itself is a valid key, for example 16 for IPSecurityId, where the refusal
    // test uses 17. This test wrote instance 1 only, so the key can be read without writing to
    // that instance first.
    const std::string last = Path(m, std::string(m.key) + "=" + std::to_string(m.max));
    EXPECT_EQ(Get(last.c_str(), m.key, 64), std::to_string(m.max));
  }
}

// The key appears once because it is put in front and a second time because it is also a row of
// the table.
TEST_F(Keyed, GetInstanceAddsTheKeyTwiceThenEveryRowInTableOrder) {
  const char* path = "OEM_ZELKOR_Ike.IKeyExchangeId=3";
  ASSERT_EQ(api->ModifyInstance(h, path, "FilterPolicyName=vpn,SAlifetime=600,Hash=1"), 0u);
  Props props;
  ASSERT_EQ(Instance(path, nullptr, &props), 0u);
  // Rows that were not named in the modify call are still listed, with an empty text or 0 as their
  // value.
  const Props want = {{"IKeyExchangeId", "3"},
                      {"IKeyExchangeId", "3"},
                      {"FilterPolicyName", "vpn"},
                      {"RemoteAddress", ""},
                      {"RemotePrefix", "0"},
                      {"SAlifetime", "600"},
                      {"PFSmode", "0"},
                      {"DHgroup", "0"},
                      {"Authentication", "0"},
                      {"Encryption", "0"},
                      {"Hash", "1"}};
  EXPECT_EQ(props, want);

  // A filter takes the rows whose names occur in it; the key always comes first.
  ASSERT_EQ(Instance(path, "Hash,SAlifetime", &props), 0u);
  // The filter names Hash first, yet SAlifetime precedes it: the table sets the order, not the
  // filter. The key is there once, since the filter leaves out the key's own row.
  EXPECT_EQ(props, (Props{{"IKeyExchangeId", "3"}, {"SAlifetime", "600"}, {"Hash", "1"}}));
}

TEST_F(Keyed, PropertyStatuses) {
  const char* path = "OEM_ZELKOR_IPSec.IPSecurityId=2";
  char out[64];
  EXPECT_EQ(api->GetProperty(h, path, "NoSuchProperty", sizeof out, out), 6u);
  EXPECT_EQ(api->SetProperty(h, path, "IPSecurityId", "3"), 1u) << "the key row has no setter";
  // The object manager knows no such property (6); the provider itself answers 1.
  EXPECT_EQ(api->SetProperty(h, path, "NoSuchProperty", "3"), 6u);
  // Fetches the provider behind the client interface, so that the calls below reach it without the
  // object manager's own property check.
  ProviderRecord* provider = ObjMgrGetProviderObject("OEM_ZELKOR_IPSec");
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->SetProperty(provider, path, "NoSuchProperty", "3"), 1u);

  // Unlike the base provider, a call without a client context is refused, not let through.
  AuthContext* saved = provider->authContext;
  // The provider object is shared with the client interface, so the context must be put back
  // before the next call through it. The checks in between are EXPECT and not ASSERT, because a
  // failing ASSERT would return with the context still null.
  provider->authContext = nullptr;
  alignas(8) char buffer[1024];
  EXPECT_EQ(provider->GetProperty(provider, path, "FilterPolicyName", sizeof out, out), 4u);
  EXPECT_EQ(provider->SetProperty(provider, path, "FilterPolicyName", "web"), 4u);
  EXPECT_EQ(provider->GetInstance(provider, path, nullptr, api->InitInstance(buffer, sizeof buffer)), 4u);
  // ModifyInstance reports the missing context as 1, where the other three operations answer 4.
  EXPECT_EQ(provider->ModifyInstance(provider, path, "FilterPolicyName=web"), 1u);
  provider->authContext = saved;

  // The range 1.. makes every read from the first one on fail, so the valid path and property used
  // here end in the accessor's failure.
  Faults("extcfg.get 1.. cc 0x10CB\n");
  EXPECT_EQ(api->GetProperty(h, path, "FilterPolicyName", sizeof out, out), 1u) << "a failing accessor";
}

}  // namespace

namespace {

// The field masks of the group writes of a token, in order.
std::vector<uint16_t> Masks(const std::vector<provtest::Bytes>& sets) {
  std::vector<uint16_t> out;
  for (const provtest::Bytes& r : sets) out.push_back(static_cast<uint16_t>(r[3] | (r[4] << 8)));
  return out;
}

TEST_F(Keyed, ModifyWritesTheNamedRowsInTableOrderAndStopsAtAFailure) {
  const char* path = "OEM_ZELKOR_IPSec.IPSecurityId=5";
  ASSERT_EQ(api->ModifyInstance(h, path, "TunnelAddress=10.0.0.9,ProtocolPort=80,FilterPolicyName=web"), 0u);
  // The list names TunnelAddress first, but the writes go out as FilterPolicyName (0x0001),
  // ProtocolPort (0x0008) and TunnelAddress (0x0800), one request for each row.
  EXPECT_EQ(Masks(Requests("extcfg.set", "token=0x21")), (std::vector<uint16_t>{0x0001, 0x0008, 0x0800}));
  EXPECT_EQ(Get(path, "TunnelAddress", 64), "10.0.0.9");

  // The second write fails: the first stays written, the third is not tried.
  Faults("extcfg.set 2 cc 0x10CB\n");
  // The fault counts writes from the moment it was set, so the three earlier ones do not use it up
  // and it hits ProtocolPort, the second row of this call.
  EXPECT_EQ(api->ModifyInstance(h, path, "TunnelAddress=10.0.0.1,ProtocolPort=81,FilterPolicyName=mail"), 1u);
  // The requests add up over the test: three from the first call and two from this one. The
  // refused write is recorded too, and no second 0x0800 follows it.
  EXPECT_EQ(Masks(Requests("extcfg.set", "token=0x21")),
            (std::vector<uint16_t>{0x0001, 0x0008, 0x0800, 0x0001, 0x0008}));
  EXPECT_EQ(Get(path, "FilterPolicyName", 64), "mail");
  EXPECT_EQ(Get(path, "TunnelAddress", 64), "10.0.0.9");

  EXPECT_EQ(api->ModifyInstance(h, path, ""), 1u) << "a list that names no row";
}

}  // namespace

namespace {

// A role group's record in the stand-in's store, field by field.
void RoleGroup(const qorsim::State& st, uint8_t index, const std::string& name, const std::string& domain,
               uint32_t privilege) {
  // Starts from an all-zero record and fills three fields by their mask bits. An ASSERT in this
  // helper ends only the helper, and the calling test goes on.
  std::string data = qorsim::SimGroupZeroData(0x1B);
  data = qorsim::SimGroupWithField(0x1B, data, 0x1, name);
  data = qorsim::SimGroupWithField(0x1B, data, 0x2, domain);
  // The explicit length of 4 keeps the zero bytes: 0x1FF is FF 01 00 00 on a little-endian host,
  // and a C string would stop after the second byte.
  data = qorsim::SimGroupWithField(0x1B, data, 0x4, std::string(reinterpret_cast<const char*>(&privilege), 4));
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(st, 0x1B, index, data));
}

TEST_F(Keyed, RoleGroupInstanceWithTheStandInsValues) {
  const std::string name(255, 'n');  // a name of 255 characters needs a row buffer of 257 bytes
  // The record goes straight into the store, not through SetProperty. The privilege 0x1FF must
  // come out as eight lower-case hex digits after 0x.
  RoleGroup(state(), 2, name, "corp.example.com", 0x1FF);
  Props props;
  ASSERT_EQ(Instance("OEM_ZELKOR_SSAD.RoleGroupId=2", nullptr, &props), 0u);
  EXPECT_EQ(props, (Props{{"RoleGroupId", "2"},
                          {"RoleGroupId", "2"},
                          {"RoleGroupName", name},
                          {"RoleGroupDomain", "corp.example.com"},
                          {"RoleGroupPrivilge", "0x000001ff"}}));
  ASSERT_EQ(Instance("OEM_ZELKOR_SSAD.RoleGroupId=2", "RoleGroupName,RoleGroupDomain", &props), 0u);
  EXPECT_EQ(props, (Props{{"RoleGroupId", "2"}, {"RoleGroupName", name}, {"RoleGroupDomain", "corp.example.com"}}));

  const size_t before = Requests("extcfg.set", "token=0x1b").size();
  EXPECT_EQ(api->ModifyInstance(h, "OEM_ZELKOR_SSAD.RoleGroupId=2", "RoleGroupDomain=example.org,RoleGroupName=ops"),
            0u);
  // Two named rows make two writes, counted from the number seen before the call.
  EXPECT_EQ(Masks(Requests("extcfg.set", "token=0x1b")).size(), before + 2);
  // A short name replaces the one of 255 characters completely, with nothing of the old text left
  // behind it.
  EXPECT_EQ(Get("OEM_ZELKOR_SSAD.RoleGroupId=2", "RoleGroupName", 300), "ops");
}

// The list is 1064 characters long, 16 for the name and equals sign, 1023 for the value and 25 for
// the second pair. A working copy of 1024 bytes would cut it and lose the privilege, which is why
// that pair stands last and is checked as well.
TEST_F(Keyed, LdapRoleGroupDnOf1023CharactersPassesModifyWhole) {
  std::string dn(1023, 'a');
  dn[500] = '.';
  const std::string list = "LDAPRoleGroupDN=" + dn + ",LDAPRoleGroupPrivilege=3";
  ASSERT_EQ(api->ModifyInstance(h, "OEM_ZELKOR_LDAP_ROLE.LDAPRoleGroupId=4", list.c_str()), 0u);
  Props props;
  ASSERT_EQ(Instance("OEM_ZELKOR_LDAP_ROLE.LDAPRoleGroupId=4", nullptr, &props), 0u);
  EXPECT_EQ(props, (Props{{"LDAPRoleGroupId", "4"},
                          {"LDAPRoleGroupId", "4"},
                          {"LDAPRoleGroupDN", dn},
                          {"LDAPRoleGroupPrivilege", "0x00000003"}}));
}

}  // namespace
