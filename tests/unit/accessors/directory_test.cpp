// Directory-service accessors over the stand-in library: the bytes a setter sends, the length
// rules and their codes per row, numbers read with %u and %d, the keyed groups and their checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "directory.h"
#include "sim_extcfg.h"

namespace {

using acctest::Hex;

class DirectoryAccessors : public acctest::TracedAccessorTest {
 protected:
  // Tokens 0x07, 0x2D and 0x29 are single groups. Tokens 0x1B and 0x2A are keyed groups with
  // records 1 to 5, and 0x24 has records 1 to 40. The upper ends matter: the tests use instances 6
  // and 41 as the first ones without a record.
  void SetUp() override {
    TracedAccessorTest::SetUp();
    for (uint8_t token : {0x07, 0x2D, 0x29}) Group(token);
    for (uint8_t i = 1; i <= 5; ++i) {
      qorsim::ExtCfgPutRecord(state(), 0x1B, i, qorsim::SimGroupZeroData(0x1B));
      qorsim::ExtCfgPutRecord(state(), 0x2A, i, qorsim::SimGroupZeroData(0x2A));
    }
    for (uint8_t i = 1; i <= 40; ++i) qorsim::ExtCfgPutRecord(state(), 0x24, i, qorsim::SimGroupZeroData(0x24));
  }
  // Binds the index so that a keyed getter fits the two-argument form GetText calls; want is the
  // status the getter must return.
  template <typename Getter>
  std::string GetAt(Getter getter, uint8_t index, uint16_t size, AccessorStatus want = 0) {
    return GetText([&](char* out, uint16_t n) { return getter(index, out, n); }, size, want);
  }
};

// A setter sends the whole packed group with its own mask bit set and the other fields zero. In
// the first block 1a00 is the length, low byte first: 5 header bytes plus 21 of data make 26. The
// mask is 0x0008, and the domain goes as length 02 and its characters. The look-up domain's block
// adds up the same way, 5 + 8 = 13 = 0x0d.
TEST_F(DirectoryAccessors, AdSetterSendsOneFieldOfThePackedGroup) {
  ASSERT_EQ(AdSetQorDomain("ex"), 0u);
  // Enabled, time-out, field 2's length, the domain, name, type, fields 6 and 7, single sign-on,
  // three domain controllers, three global catalogs, certificate validation.
  EXPECT_EQ(Sets(0x07).back(), Hex("1a00010800" "00" "00000000" "00" "026578" "00" "00" "0000" "00" "000000" "000000" "00"));
  EXPECT_EQ(GetText(AdGetQorDomain, 257), "ex");
  ASSERT_EQ(AdSetLookUpDomainName("dom"), 0u);
  EXPECT_EQ(Sets(0x2D).back(), Hex("0d00010400" "00" "00" "03646f6d" "00" "00"));
  EXPECT_EQ(GetText(AdGetLookUpDomainName, 257), "dom");
  ASSERT_EQ(AdSSOEnable("1"), 0u);
  EXPECT_EQ(GetText(AdSSOEnabled, 2), "1");
  EXPECT_EQ(GetText(AdGetQorDomain, 257), "ex");  // the single sign-on write kept the domain
}

// One setter call with the status it must return and the write it must cause. A refused value has
// token 0 and mask 0, so a row also proves that the refusal came before any request was sent.
struct Case {
  const char* what;
  std::function<AccessorStatus(const char*)> set;
  std::string value;
  AccessorStatus status;
  uint8_t token;  // 0: nothing sent
  uint16_t mask;
};

// The rows run in order against the same state, and the reads after the loop depend on that: each
// sees the last accepted write to its field, which a refused row after it must not have changed.
TEST_F(DirectoryAccessors, SetterTable) {
  const std::string s255(255, 'd'), s256(256, 'd'), s63(std::string(60, ' ') + "389"), s64(64, '1'), s1024(1024, 's'),
      s1025(1025, 's'), s1026(1026, 's'), s10(10, '1'), s11(11, '1');
  // Turns a keyed setter into the one-argument form of Case::set by capturing the setter and
  // instance by value, so the stored function outlives this call.
  auto role = [](auto set, uint8_t i) { return [set, i](const char* v) { return set(i, v); }; };
  // The same overlong length gets different codes: 256 characters give 9 for the AD, look-up and
  // root domains but 2 for the other names. Text with no number in it gives 14 for the AD type and
  // the LDAP role privilege, while the SSAD privilege accepts letters and stores 0. Instance 41 of
  // the user domain passes the accessor and fails with 11 below it, whereas role groups refuse a
  // bad instance with 2.
  const Case cases[] = {
      {"AD domain 255", AdSetQorDomain, s255, 0, 0x07, 0x8},
      {"AD domain 256", AdSetQorDomain, s256, 9, 0, 0},
      {"AD name 255", AdSetQorName, s255, 0, 0x07, 0x10},
      {"AD name 256", AdSetQorName, s256, 2, 0, 0},
      {"domain controller 256", AdSetDcFilter2, s256, 2, 0, 0},
      {"global catalog 3", AdSetGcFilter3, "gc3.example", 0, 0x07, 0x4000},
      {"look-up domain 256", AdSetLookUpDomainName, s256, 9, 0, 0},
      {"root domain 256", AdSetRootDomainName, s256, 9, 0, 0},
      {"root domain 255", AdSetRootDomainName, s255, 0, 0x2D, 0x10},
      {"AD type 258", AdSetType, "258", 0, 0x07, 0x20},
      {"AD type letters", AdSetType, "abc", 14, 0, 0},
      {"AD type empty", AdSetType, "", 14, 0, 0},
      {"AD time-out 256 characters", AdSetTimeout, s256, 2, 0, 0},
      {"AD time-out", AdSetTimeout, " 120s", 0, 0x07, 0x2},
      {"AD boolean 2", AdEnable, "2", 2, 0, 0},
      {"LDAP port 65536", LDAPSetPort, "65536", 0, 0x29, 0x4},
      {"LDAP port 65537 kept in 16 bits", LDAPSetPort, "65537", 0, 0x29, 0x4},
      {"LDAP port 63 characters", LDAPSetPort, s63, 0, 0x29, 0x4},
      {"LDAP port 64 characters", LDAPSetPort, s64, 2, 0, 0},
      {"LDAP server 1024", LDAPSetServerName, s1024, 0, 0x29, 0x2},
      {"LDAP server 1025", LDAPSetServerName, s1025, 2, 0, 0},
      {"LDAP filter 1025", LDAPSetFilter, s1025, 2, 0, 0},
      {"LDAP base DN 256", LDAPSetBaseDN, s256, 2, 0, 0},
      {"role DN 1025", role(LDAPSetRoleGroupDN, 2), s1025, 0, 0x2A, 0x1},
      {"role DN 1026", role(LDAPSetRoleGroupDN, 2), s1026, 2, 0, 0},
      {"role DN instance 6", role(LDAPSetRoleGroupDN, 6), "cn=x", 2, 0, 0},
      {"role privilege 10 characters", role(LDAPSetRoleGroupPrivilege, 1), s10, 0, 0x2A, 0x2},
      {"role privilege 11 characters", role(LDAPSetRoleGroupPrivilege, 1), s11, 2, 0, 0},
      {"role privilege blank", role(LDAPSetRoleGroupPrivilege, 1), " ", 14, 0, 0},
      {"SSAD name 256", role(SsadSetRoleGroupName, 1), s256, 2, 0, 0},
      {"SSAD domain 256", role(SsadSetRoleGroupDomain, 1), s256, 2, 0, 0},
      {"SSAD domain 255", role(SsadSetRoleGroupDomain, 5), s255, 0, 0x1B, 0x2},
      {"SSAD privilege 511", role(SsadSetRoleGroupPrivilege, 3), "511", 0, 0x1B, 0x4},
      {"SSAD privilege letters", role(SsadSetRoleGroupPrivilege, 4), "admin", 0, 0x1B, 0x4},
      {"SSAD instance 0", role(SsadSetRoleGroupPrivilege, 0), "1", 2, 0, 0},
      {"user domain 256", role(UdSetDomainName, 40), s256, 2, 0, 0},
      {"user domain 255", role(UdSetDomainName, 40), s255, 0, 0x24, 0x1},
      {"user domain 41 to the group layer", role(UdSetDomainName, 41), "d", 11, 0, 0},
  };
  for (const Case& c : cases) {
    // The ledger keeps growing across rows, so the size before the call is what separates this
    // row's write from earlier ones.
    const size_t before = Ledger("extcfg.set").size();
    EXPECT_EQ(c.set(c.value.c_str()), c.status) << c.what;
    ExpectWrite(c.what, before, c.token, c.mask);
  }
  EXPECT_EQ(GetText(AdGetQorDomain, 257), s255);
  EXPECT_EQ(GetText(AdGetType, 2), "2");  // 258 in eight bits
  EXPECT_EQ(GetText(AdGetTimeout, 4), "120");
  // The last accepted port was 60 blanks and 389. Before it, 65536 and 65537 were accepted too and
  // cut to their low 16 bits, 0 and 1.
  EXPECT_EQ(GetText(LDAPGetPort, 6), "389");
  // The stored name has 1024 characters and would fit 1025 bytes with its terminator, yet that
  // size is refused.
  EXPECT_EQ(GetText(LDAPGetServerName, 1025, 2), "G");
  EXPECT_EQ(GetText(LDAPGetServerName, 1026), s1024);
  EXPECT_EQ(GetAt(LDAPGetRoleGroupDN, 2, 1024, 2), "G");  // the 1025-character DN needs 1026 bytes
  EXPECT_EQ(GetAt(LDAPGetRoleGroupDN, 2, 1026), s1025);
  // Ten ones, 1111111111 in decimal, are 0x423a35c7. The text is "0x", eight digits and a
  // terminator, hence the 11 bytes.
  EXPECT_EQ(GetAt(LDAPGetRoleGroupPrivilege, 1, 11), "0x423a35c7");
  EXPECT_EQ(GetAt(SsadGetRoleGroupPrivilege, 3, 11), "0x000001ff");
  EXPECT_EQ(GetAt(SsadGetRoleGroupPrivilege, 4, 11), "0x00000000");
  EXPECT_EQ(GetAt(SsadGetRoleGroupDomain, 5, 257), s255);
  EXPECT_EQ(GetAt(UdGetDomainName, 40, 256), s255);
  EXPECT_EQ(GetAt(UdGetDomainName, 40, 255, 2), "G");
}

// Size limits are fixed per getter and do not follow the stored text: the time-out "0" needs 4
// bytes, and the name is refused at 256 although nothing was stored in it.
TEST_F(DirectoryAccessors, GetterSizesAndInstances) {
  EXPECT_EQ(GetText(AdGetTimeout, 3, 2), "G");
  EXPECT_EQ(GetText(AdGetTimeout, 4), "0");
  EXPECT_EQ(GetText(AdGetQorName, 256, 2), "G");
  EXPECT_EQ(GetText(LDAPGetFilter, 1025, 2), "G");
  // The user domain's ID getter echoes the index without a range check, so 41 works here although
  // no such record exists; the SSAD one refuses 6.
  EXPECT_EQ(GetAt(UdGetDomainID, 41, 4), "41");
  EXPECT_EQ(GetAt(UdGetDomainID, 41, 3, 2), "G");
  EXPECT_EQ(GetAt(LDAPGetRoleGroupID, 5, 4), "5");
  EXPECT_EQ(GetAt(SsadGetRoleGroupID, 6, 4, 2), "G");
  EXPECT_EQ(GetAt(SsadGetRoleGroupPrivilege, 6, 11, 2), "G");  // untouched
  EXPECT_EQ(GetAt(LDAPGetRoleGroupPrivilege, 1, 10, 2), "G");
  // A failed read differs from a refused argument: the output is cleared instead of left alone.
  // The buffer has one byte more than the size passed, and its surviving "G" shows that the
  // clearing stops at 11 bytes. The explicit string length makes the zero bytes part of the
  // comparison.
  Faults("extcfg.get 1.. cc 0xcc\n");
  std::vector<char> out(12, 'G');
  EXPECT_EQ(SsadGetRoleGroupPrivilege(5, out.data(), 11), 11u);
  EXPECT_EQ(std::string(out.data(), 12), std::string(11, '\0') + "G");  // zero-filled
}

// The write has to succeed first, otherwise an empty trace would pass for the wrong reason. The
// trace is then searched for the password both as text and as hex pairs, here those of its first
// four characters.
TEST_F(DirectoryAccessors, TheBindPasswordIsNeverTraced) {
  RawTrace();
  ASSERT_EQ(LDAPSetBindPassword("Bind-S3cret"), 0u);
  EXPECT_EQ(Sets(0x29).back()[3], 0x00);
  EXPECT_EQ(Sets(0x29).back()[4], 0x01);  // mask 0x100
  const std::string trace = RawTrace();
  EXPECT_EQ(trace.find("S3cret"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("42 69 6E 64"), std::string::npos) << trace;  // nor its bytes in a dump
  EXPECT_EQ(LDAPSetBindPassword(std::string(256, 'p').c_str()), 2u);
}

}  // namespace
