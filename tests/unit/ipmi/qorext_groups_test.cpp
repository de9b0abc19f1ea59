// Configuration group operations over the stand-in library's configuration store: the bytes each set
// sends (read back from the store's ledger), the limits, the index ranges, the cache, the readiness
// check, the unpacking of hand-written blocks and the masked trace dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qorext_fixture.h"

namespace {

using namespace qorexttest;

// ---- the row checks ----

// Rows the table's checks must refuse: a mask out of wire order, a text that outgrows its room, a
// text without limit whose length field can exceed its room, packed data longer than the record.
constexpr QorFieldDesc kSwappedMasks[] = {QOR_NUM(QorSmartCardCfg, SCLEnabled, 0x2),
                                          QOR_NUM(QorSmartCardCfg, CRLEnabled, 0x1)};
// The limits test shows an 81-byte URL accepted and 82 refused, so a limit of 82 here is one byte
// past what the real group allows.
constexpr QorFieldDesc kLimitOverRoom[] = {QOR_TEXT(QorIPv6URLGroup, URL, 0x1, 82, 0)};
// Zero as the limit means no limit, so the one-byte length could announce up to 255 bytes, far
// more than the URL's room.
constexpr QorFieldDesc kNoLimitSmallRoom[] = {QOR_TEXT(QorIPv6URLGroup, URL, 0x1, 0, 0)};
// The first three rows cover the three fields the real group sends; the three filler bytes then
// push the packed size past the end of the record.
constexpr QorFieldDesc kTooLong[] = {QOR_TEXT(QorSsadCfg, RoleGroupName, 0x1, 0, 0),
                                     QOR_TEXT(QorSsadCfg, RoleGroupDomain, 0x2, 0, 0),
                                     QOR_NUM(QorSsadCfg, RoleGroupPrivilge, 0x4),
                                     QOR_FILLER("extra", 0x8, 3, 0)};
// Swaps the field list and leaves the rest of the real row as it is, so a refusal can only come
// from the fields. The copy holds a span and not the rows themselves, so the array passed in has
// to outlive it; the constexpr arrays above do. It is constexpr because the static_asserts below
// call it at compile time.
constexpr QorGroupDesc WithFields(const QorGroupDesc& row, std::span<const QorFieldDesc> fields) {
  QorGroupDesc copy = row;
  copy.fields = fields;
  return copy;
}
// Each real row is first shown to be sound; without that half, a check that refused everything
// would pass as well. A broken row table therefore stops the build before any test runs.
static_assert(QorGroupRowIsSound(kQorSmartCardCfg) && !QorGroupRowIsSound(WithFields(kQorSmartCardCfg, kSwappedMasks)));
static_assert(QorGroupRowIsSound(kQorIPv6URLGroup) && !QorGroupRowIsSound(WithFields(kQorIPv6URLGroup, kLimitOverRoom)));
// The real URL row was already proved sound just above, so only the refusal is checked here.
static_assert(!QorGroupRowIsSound(WithFields(kQorIPv6URLGroup, kNoLimitSmallRoom)));
static_assert(QorGroupRowIsSound(kQorSsadCfg) && !QorGroupRowIsSound(WithFields(kQorSsadCfg, kTooLong)));

// ---- sets: the bytes on the wire ----

TEST_F(GroupTest, EachSetSendsItsGroupDataAndMask) {
  // One set call and what the ledger must show for it. The mask is the one expected on the wire,
  // which can differ from the one passed to the call.
  struct Case {
    const char* name;
    std::function<QorIpmiStatus(QorIpmi*)> set;
    unsigned token, index, mask;
    Bytes data;
  };
  // The 49 bytes run from 0xC0 to 0xF0 without repeats, so a shifted, swapped or missing byte
  // shows up in the comparison.
  QorIpv6Group ipv6{};
  for (int i = 0; i < 49; ++i) ipv6.data[i] = static_cast<uint8_t>(0xC0 + i);
  // With mask 0x03FF all ten fields are selected: 1, two empty texts, 64, 1, two zero lengths for
  // the read-only texts, 1, then two empty DNS servers. Six more zero bytes close the block.
  QorIPv6ExtGroup ext{};
  ext.Enabled = 1;
  ext.PrefixLen = 64;
  ext.AutoConfig = 1;
  ext.AutoDns = 1;
  SET_TEXT(ext, LinkLocalAddress, "fe80::1");  // read only: zero length whatever the mask
  SET_TEXT(ext, ExtendedAddress2, "2001::2");
  // Both fields are filled but mask 0x0400 selects just the setting. The 7 must therefore arrive
  // as 0, while the 5 arrives as the four bytes 5, 0, 0, 0: an unselected field keeps its place in
  // the block and loses its value.
  QorIPSecGroup ipsec{};
  ipsec.TransformGroup = 7;
  ipsec.TransformGroupSetting = 5;
  // The length 3 is sent and followed by three zero bytes in place of the text, which keeps the
  // later fields at the positions the length implies.
  QorAdCfg adField2{};
  adField2.Field2Len = 3;
  memcpy(adField2.Field2, "abc", 3);  // never sent
  // Type is set to 5 but left out of mask 0x0100, so its byte has to be 0 while the sign-on flag
  // behind the two zero bytes is 1.
  QorAdCfg adSso{};
  adSso.Type = 5;
  adSso.SSOEnabled = 1;
  // The enable flag is set on purpose without being selected: mask 0x04 sends the name with its
  // length 4, and the bytes around it stay zero.
  QorAdSrvLookUp lookUp{};
  lookUp.ADDSrvLookUpDomainNameLen = 4;
  memcpy(lookUp.ADDSrvLookUpDomainName, "abcd", 4);
  lookUp.GSrvLookUpEnabled = 1;
  QorDnsDdnsGroup dns{};
  memcpy(dns.Server1, "\x0A\x00\x00\x01", 4);
  dns.Enabled = 1;
  // Mask 0x1 selects the name, which is empty. The domain and the privilege 9 are filled but
  // unselected, so the block is six zero bytes: two text lengths and a four-byte number.
  QorSsadCfg ssad{};
  SET_TEXT(ssad, RoleGroupDomain, "dom");
  ssad.RoleGroupPrivilge = 9;
  // Shared by two cases. Mask 0 must hide every value set here. Mask 0x1206 sends the server name,
  // port 389 as 0x85 0x01 and the filter; the last byte stays 0 although CertValidationEnabled is
  // 1, and the whole mask still reaches the header.
  QorLDAPCfg ldap{};
  ldap.Enabled = 1;
  SET_TEXT(ldap, ServerName, "ldap.example");
  ldap.Port = 389;
  SET_TEXT(ldap, BaseDN, "dc=x");
  SET_TEXT(ldap, BindPassword, "pw");
  SET_TEXT(ldap, SearchFilter, "(x)");
  ldap.CertValidationEnabled = 1;
  // These four records are sent whole whatever the mask says: mask 0 still carries every SSH
  // field. The number 0x04050607 has four different bytes, so the expected 7, 6, 5, 4 proves the
  // low byte goes first.
  QorSshCfg ssh{1, 2, 3, 0x04050607, 22};
  QorTelnetCfg telnet{1, 2, 3, 0x04050607, 23, 1};
  QorWebServerCfg web{1, 2, 3, 0x04050607, 80, 443};
  // The two ports differ by one, 5900 as 0x0C 0x17 and 5901 as 0x0D 0x17, so exchanging them would
  // be noticed.
  QorCrCfg cr{1, 2, 3, 5900, 1, 1, 5901, 1, 0, 4};
  // Mask 0x0009 picks the name and the lifetime, 3600 being 0x0E10 and sent as 0x10 0x0E. The
  // unselected Hash value 2 must not appear.
  QorIkeGroup ike{};
  SET_TEXT(ike, FilterPolicyName, "pol");
  ike.SAlifetime = 3600;
  ike.Hash = 2;

  // The lambdas capture the records above by reference and run later in the loop, so a record
  // changed between here and there would change what its case sends. The user privilege setter
  // takes no mask from its caller; the 0x0001 expected for it is supplied by the setter.
  const Case cases[] = {
      {"ipv6 sends the low 8 mask bits", [&](QorIpmi* t) { return setQorIpv6Group(t, 0xFFFF0101, &ipv6); }, 0x01, 0,
       0x0001, Bytes(ipv6.data, ipv6.data + 49)},
      {"ipv6 ext, all selected, empty texts",
       [&](QorIpmi* t) { return setQorIPv6ExtGroup(t, 0x03FF, &ext); }, 0x20, 0, 0x03FF,
       Data().u8({1, 0, 0, 64, 1, 0, 0, 1, 0, 0}).zeros(6).b},
      {"ipsec setting alone", [&](QorIpmi* t) { return setQorIPSecGroup(t, 3, 0x0400, &ipsec); }, 0x21, 3, 0x0400,
       Data().u8({0, 0}).zeros(11).u8({5, 0, 0, 0}).u8({0}).zeros(5).b},
      {"ike name and lifetime", [&](QorIpmi* t) { return setQorIkeGroup(t, 4, 0x0009, &ike); }, 0x22, 4, 0x0009,
       Data().u8({3}).text("pol").u8({0, 0, 0x10, 0x0E, 0, 0, 0, 0, 0}).b},
      {"ad field 2 as its length and zeros", [&](QorIpmi* t) { return setQorAdCfg(t, 0x0004, &adField2); }, 0x07, 0,
       0x0004, Data().u8({0}).zeros(4).u8({3}).zeros(3).u8({0, 0, 0, 0, 0, 0}).zeros(6).u8({0}).b},
      {"ad sso after type and two zero bytes", [&](QorIpmi* t) { return setQorAdCfg(t, 0x0100, &adSso); }, 0x07, 0,
       0x0100, Data().u8({0}).zeros(4).u8({0, 0, 0}).u8({0, 0, 0}).u8({1}).zeros(6).u8({0}).b},
      {"look-up name from offsets 2 and 261", [&](QorIpmi* t) { return setQorAdSrvLookUp(t, 0x04, &lookUp); }, 0x2D,
       0, 0x04, Data().u8({0, 0, 4}).text("abcd").u8({0, 0}).b},
      {"dns server 1", [&](QorIpmi* t) { return setQorDnsDdnsGroup(t, 0x02, &dns); }, 0x06, 0, 0x02,
       Data().u8({0, 10, 0, 0, 1}).zeros(8).b},
      {"ssad empty name", [&](QorIpmi* t) { return setQorSsadCfg(t, 2, 0x1, &ssad); }, 0x1B, 2, 0x1, Data().zeros(6).b},
      {"ldap mask 0: every field zero, every text a zero length",
       [&](QorIpmi* t) { return setQorLDAPCfg(t, 0, &ldap); }, 0x29, 0, 0, Data().zeros(14).b},
      {"ldap u16 lengths", [&](QorIpmi* t) { return setQorLDAPCfg(t, 0x1206, &ldap); }, 0x29, 0, 0x1206,
       Data().u8({0, 12, 0}).text("ldap.example").u8({0x85, 0x01}).zeros(6).u8({3, 0}).text("(x)").u8({0}).b},
      {"user privilege", [&](QorIpmi* t) { return setQorUserPriv(t, 3, 0x1FF); }, 0x04, 3, 0x0001,
       Data().u8({0xFF, 0x01, 0, 0}).b},
      {"ssh whole record", [&](QorIpmi* t) { return setQorSshCfg(t, 0, &ssh); }, 0x0A, 0, 0,
       Data().u8({1, 2, 3, 7, 6, 5, 4, 22, 0}).b},
      {"telnet whole record", [&](QorIpmi* t) { return setQorTelnetCfg(t, 0x20, &telnet); }, 0x0B, 0, 0x20,
       Data().u8({1, 2, 3, 7, 6, 5, 4, 23, 0, 1}).b},
      {"web server whole record", [&](QorIpmi* t) { return setQorWebServerCfg(t, 0x10, &web); }, 0x0C, 0, 0x10,
       Data().u8({1, 2, 3, 7, 6, 5, 4, 80, 0, 0xBB, 0x01}).b},
      {"console redirection whole record, 16 mask bits", [&](QorIpmi* t) { return setQorCrCfg(t, 0x10200, &cr); },
       0x0D, 0, 0x0200, Data().u8({1, 2, 3, 0x0C, 0x17, 1, 1, 0x0D, 0x17, 1, 0, 4}).b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // OneSet also checks that the call returned 0 and added exactly one ledger entry. The data
    // compared below starts at the sixth request byte, after the header byte and the two mask
    // bytes.
    const Sent s = OneSet([&] { return c.set(t()); });
    EXPECT_EQ(s.token, c.token);
    EXPECT_EQ(s.index, c.index);
    EXPECT_EQ(s.mask, c.mask);
    EXPECT_EQ(s.headerByte, 1u);
    EXPECT_EQ(s.data, c.data);
  }
}

// ---- limits ----

TEST_F(GroupTest, ATextOverItsLimitSendsNothingAndTheLimitItselfIsSent) {
  // The limit is the longest text accepted, and lengthBytes is the width of the length in front of
  // it on the wire.
  struct Case {
    const char* name;
    size_t limit;
    unsigned lengthBytes;
    std::function<QorIpmiStatus(QorIpmi*, const std::string&)> set;
  };
  // Each lambda fills and selects a single text. SET_TEXT stores the length uncut, so with one
  // byte too many the setter sees the true over-long length even though the record holds just the
  // bytes that fit.
  const Case cases[] = {
      {"url", 81, 1, [](QorIpmi* t, const std::string& s) { QorIPv6URLGroup r{}; SET_TEXT(r, URL, s);
         return setQorIPv6URLGroup(t, 0x1, &r); }},
      {"ldap server name", 1025, 2, [](QorIpmi* t, const std::string& s) { QorLDAPCfg r{}; SET_TEXT(r, ServerName, s);
         return setQorLDAPCfg(t, 0x002, &r); }},
      {"ldap search filter", 1025, 2, [](QorIpmi* t, const std::string& s) { QorLDAPCfg r{};
         SET_TEXT(r, SearchFilter, s); return setQorLDAPCfg(t, 0x200, &r); }},
      {"ldap role group dn", 1025, 2, [](QorIpmi* t, const std::string& s) { QorLDAPRoleGroupCfg r{};
         // Index 5 is the last one this group accepts, so status 10 can only come from the length;
         // the argument test shows index 6 giving 4.
         SET_TEXT(r, LDAPRoleGroupDN, s); return setQorLDAPRoleGroupCfg(t, 5, 0x1, &r); }},
      {"read community", 32, 1, [](QorIpmi* t, const std::string& s) { QorSnmpGroup r{};
         SET_TEXT(r, CommunityName, s); return setQorSnmpGroup(t, 0x2, &r); }},
      {"write community", 32, 1, [](QorIpmi* t, const std::string& s) { QorSnmpGroup r{};
         SET_TEXT(r, WriteCommunityName, s); return setQorSnmpGroup(t, 0x4, &r); }},
      {"country code", 4, 1, [](QorIpmi* t, const std::string& s) { QorSslCfg r{}; SET_TEXT(r, CountryCode, s);
         return setQorSslCfg(t, 0x40, &r); }},
      {"ipv6 dns server 2", 40, 1, [](QorIpmi* t, const std::string& s) { QorIPv6ExtGroup r{};
         SET_TEXT(r, DnsServer2, s); return setQorIPv6ExtGroup(t, 0x200, &r); }},
      {"ipv6 address", 40, 1, [](QorIpmi* t, const std::string& s) { QorIPv6ExtGroup r{}; SET_TEXT(r, Address, s);
         return setQorIPv6ExtGroup(t, 0x002, &r); }},
      {"ipsec policy name", 20, 1, [](QorIpmi* t, const std::string& s) { QorIPSecGroup r{};
         SET_TEXT(r, FilterPolicyName, s); return setQorIPSecGroup(t, 1, 0x0001, &r); }},
      {"ipsec tunnel address", 40, 1, [](QorIpmi* t, const std::string& s) { QorIPSecGroup r{};
         SET_TEXT(r, TunnelAddress, s); return setQorIPSecGroup(t, 16, 0x0800, &r); }},
      {"ike remote address", 40, 1, [](QorIpmi* t, const std::string& s) { QorIkeGroup r{};
         SET_TEXT(r, RemoteAddress, s); return setQorIkeGroup(t, 1, 0x0002, &r); }},
      {"e-mail address", 64, 1, [](QorIpmi* t, const std::string& s) { QorEmailAlertCfg r{};
         SET_TEXT(r, EmailAddress, s); return setQorEmailAlertCfg(t, 4, 0x2, &r); }},
      {"e-mail message", 32, 1, [](QorIpmi* t, const std::string& s) { QorEmailAlertCfg r{};
         SET_TEXT(r, CustomMessage, s); return setQorEmailAlertCfg(t, 1, 0x4, &r); }},
      {"dns name", 64, 1, [](QorIpmi* t, const std::string& s) { QorDnsDdnsGroup r{}; SET_TEXT(r, QorName, s);
         return setQorDnsDdnsGroup(t, 0x10, &r); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ledger keeps growing over the whole test, so each case counts from its own starting
    // point.
    const size_t before = Sets().size();
    // One byte over the limit gives status 10 before anything is sent. The refused text uses x and
    // the accepted one y, so the search below cannot match leftovers of the refused call.
    EXPECT_EQ(c.set(t(), std::string(c.limit + 1, 'x')), 10u);
    EXPECT_EQ(Sets().size(), before);
    EXPECT_EQ(c.set(t(), std::string(c.limit, 'y')), 0u);
    const auto sets = Sets();
    ASSERT_EQ(sets.size(), before + 1);
    const std::string data(sets.back().data.begin(), sets.back().data.end());
    // Searching for the full run of y finds the text without knowing the group's layout, and fails
    // if the text was cut by even one byte.
    const size_t at = data.find(std::string(c.limit, 'y'));
    ASSERT_NE(at, std::string::npos);
    // The length has to fit in front of the text; without this check the subtraction below could
    // wrap round and make substr throw.
    ASSERT_GE(at, c.lengthBytes);
    // Two-byte lengths go low byte first: 1025 is 0x0401 and is expected as 0x01 0x04.
    const std::string length = c.lengthBytes == 1 ? std::string(1, static_cast<char>(c.limit))
                                                  : std::string{static_cast<char>(c.limit & 0xFF),
                                                                static_cast<char>(c.limit >> 8)};
    EXPECT_EQ(data.substr(at - c.lengthBytes, c.lengthBytes), length);
  }
  // The whole URL group: the length and 81 bytes.
  EXPECT_EQ(Sets().front().data.size(), 82u);
}

// The limit is enforced for selected texts. The same record, with a 41-byte DNS server against a
// limit of 40, is refused under mask 0x0200 and accepted under 0x0080, where that text is not
// selected.
TEST_F(GroupTest, ARejectedSetKeepsTheCacheAndAnUnselectedOverLongTextTravelsAsAZeroLength) {
  Put(0x20, 0, Data().u8({1}).zeros(9).str());
  // This first get fills the cache, and the count taken after it is the baseline: an unchanged
  // count later means that no block was read again.
  QorIPv6ExtGroup got{};
  ASSERT_EQ(getQorIPv6ExtGroup(t(), &got), 0u);
  const size_t reads = Gets();
  QorIPv6ExtGroup r{};
  SET_TEXT(r, DnsServer2, std::string(41, 'z'));
  r.AutoDns = 1;
  // Rejected: nothing sent, and the entry read before is still answered from the cache.
  EXPECT_EQ(setQorIPv6ExtGroup(t(), 0x0200, &r), 10u);
  EXPECT_EQ(Sets().size(), 0u);
  ASSERT_EQ(getQorIPv6ExtGroup(t(), &got), 0u);
  EXPECT_EQ(got.Enabled, 1);
  EXPECT_EQ(Gets(), reads);
  // Mask 0x0080 selects AutoDns, the eighth field, hence seven zeros before the 1; the over-long
  // server appears as a zero length after it.
  EXPECT_EQ(setQorIPv6ExtGroup(t(), 0x0080, &r), 0u);
  EXPECT_EQ(Sets().back().data, Data().zeros(7).u8({1, 0, 0}).zeros(6).b);
}

// ---- argument checks ----

TEST_F(GroupTest, IndicesOutsideTheRangeAndNullArgumentsGiveFourAndSendNothing) {
  QorIPSecGroup ipsec{};
  QorIkeGroup ike{};
  QorUdCfg ud{};
  QorEmailAlertCfg mail{};
  QorSsadCfg ssad{};
  QorLDAPRoleGroupCfg ldapRole{};
  uint32_t privilege = 0;
  // The refused indices sit directly beside the accepted ranges, such as 0 and 17 for the IPSec
  // group. The user privilege differs: it accepts index 0, so just 17 is tried there. The null
  // cases cover the table, the output and the input record.
  const std::function<QorIpmiStatus()> calls[] = {
      [&] { return getQorIPSecGroup(t(), 0, &ipsec); },       [&] { return getQorIPSecGroup(t(), 17, &ipsec); },
      [&] { return setQorIPSecGroup(t(), 17, 1, &ipsec); },   [&] { return getQorIkeGroup(t(), 5, &ike); },
      [&] { return setQorIkeGroup(t(), 0, 1, &ike); },        [&] { return getQorUdCfg(t(), 0, &ud); },
      [&] { return setQorUdCfg(t(), 41, 1, &ud); },           [&] { return getQorUdCfg(t(), 41, &ud); },
      [&] { return getQorEmailAlertCfg(t(), 0, &mail); },     [&] { return getQorEmailAlertCfg(t(), 5, &mail); },
      [&] { return setQorEmailAlertCfg(t(), 5, 1, &mail); },  [&] { return getQorSsadCfg(t(), 6, &ssad); },
      [&] { return setQorSsadCfg(t(), 0, 1, &ssad); },        [&] { return getQorLDAPRoleGroupCfg(t(), 0, &ldapRole); },
      [&] { return setQorLDAPRoleGroupCfg(t(), 6, 1, &ldapRole); },
      [&] { return getQorUserPriv(t(), 17, &privilege); },   [&] { return setQorUserPriv(t(), 17, 1); },
      [&] { return getQorUserPriv(t(), 1, nullptr); },       [&] { return getQorSshCfg(nullptr, nullptr); },
      [&] { return getQorSshCfg(t(), nullptr); },            [&] { return setQorAdCfg(t(), 1, nullptr); },
      [&] { return setQorUserPriv(nullptr, 1, 1); },
  };
  int n = 0;
  for (const auto& call : calls) {
    SCOPED_TRACE(n++);
    EXPECT_EQ(call(), 4u);
  }
  // This counts reads as well as sets, so a refused call must not even have asked for a block
  // header.
  EXPECT_EQ(Exchanges(), 0u);
  // The ends of each range are sent (the store has no such blocks: 11 from the transport).
  EXPECT_EQ(getQorIPSecGroup(t(), 16, &ipsec), 11u);
  EXPECT_EQ(getQorUdCfg(t(), 40, &ud), 11u);
  EXPECT_EQ(getQorUserPriv(t(), 0, &privilege), 11u);
  EXPECT_EQ(getQorUserPriv(t(), 16, &privilege), 11u);
  const auto reads = Ledger("extcfg.get");
  // A read refused at the header makes one ledger entry and no data request, hence four entries
  // for four calls. The assertion also guards the indexing below.
  ASSERT_EQ(reads.size(), 4u);
  // The space that ends the prefix keeps index=16 from matching a longer number such as index=160.
  EXPECT_EQ(reads[0].args.rfind("token=0x21 index=16 ", 0), 0u);
  EXPECT_EQ(reads[1].args.rfind("token=0x24 index=40 ", 0), 0u);
  EXPECT_EQ(reads[2].args.rfind("token=0x04 index=0 ", 0), 0u);
  EXPECT_EQ(reads[3].args.rfind("token=0x04 index=16 ", 0), 0u);
}

// ---- cache ----

TEST_F(GroupTest, ASecondGetAnswersFromTheCacheAndAFailedGetLeavesTheRecordAlone) {
  Put(0x0B, 0, Data().u8({1, 2, 3, 4, 0, 0, 0, 23, 0, 1}).str());
  QorTelnetCfg first{}, second{};
  ASSERT_EQ(getQorTelnetCfg(t(), &first), 0u);
  const size_t reads = Gets();
  EXPECT_EQ(reads, 2u);  // the header, then the 5 data bytes
  // The second record starts out zeroed, so its equality with the first shows that the cache hands
  // back the complete record and not just a status.
  ASSERT_EQ(getQorTelnetCfg(t(), &second), 0u);
  EXPECT_EQ(Gets(), reads);
  EXPECT_EQ(memcmp(&first, &second, sizeof first), 0);
  EXPECT_EQ(V(second.PortNumber), 23);
  EXPECT_EQ(second._7fBackspaceEnabled, 1);

  // The 0x5A pattern makes any write visible: a get that cleared the record before failing would
  // leave 0 in Enabled.
  QorSshCfg ssh;
  memset(&ssh, 0x5A, sizeof ssh);
  EXPECT_EQ(getQorSshCfg(t(), &ssh), 11u);  // absent
  EXPECT_EQ(ssh.Enabled, 0x5A);
  // A failed get must leave the entry invalid, or the next get would answer from a cache that was
  // never filled.
  EXPECT_EQ(*QorGroupCacheValid(table_.pPrivateData, kQorSshCfg, 0), 0u);
  // The transport's own statuses come back unchanged: an absent certificate-request group is 18.
  QorSslCfg ssl{};
  EXPECT_EQ(getQorSslCfg(t(), &ssl), 18u);
}

TEST_F(GroupTest, ASuccessfulSetInvalidatesOnlyTheIndexWritten) {
  // The one-letter policy names tell the entries apart: 'a' + 3 is 'd' for index 3 and 'a' + 4 is
  // 'e' for index 4.
  for (uint8_t index : {3, 4}) Put(0x21, index, Data().u8({1, 'a' + index, 0}).zeros(20).str());
  QorIPSecGroup r{};
  // Both entries must be cached before the set; otherwise the read count could not show which of
  // them was dropped.
  ASSERT_EQ(getQorIPSecGroup(t(), 3, &r), 0u);
  ASSERT_EQ(getQorIPSecGroup(t(), 4, &r), 0u);
  const size_t reads = Gets();
  ASSERT_EQ(setQorIPSecGroup(t(), 3, 0x0004, &r), 0u);
  // The store now holds what was written for index 3; index 4 still comes from the cache.
  ASSERT_EQ(getQorIPSecGroup(t(), 4, &r), 0u);
  EXPECT_EQ(Gets(), reads);
  EXPECT_EQ(r.FilterPolicyName[0], 'e');
  ASSERT_EQ(getQorIPSecGroup(t(), 3, &r), 0u);
  // A higher count proves that index 3 went back to the store after the set.
  EXPECT_GT(Gets(), reads);

  // The same rule at both ends of the range 1 to 5, this time looking at the valid flags directly:
  // setting index 5 clears its own flag and leaves that of index 1 standing.
  Put(0x1B, 1, Data().u8({2}).text("g1").u8({0, 7, 0, 0, 0}).str());
  Put(0x1B, 5, Data().zeros(6).str());
  QorSsadCfg one{}, five{};
  ASSERT_EQ(getQorSsadCfg(t(), 1, &one), 0u);
  ASSERT_EQ(getQorSsadCfg(t(), 5, &five), 0u);
  ASSERT_EQ(setQorSsadCfg(t(), 5, 0x4, &five), 0u);
  EXPECT_EQ(*QorGroupCacheValid(table_.pPrivateData, kQorSsadCfg, 1), 1u);
  EXPECT_EQ(*QorGroupCacheValid(table_.pPrivateData, kQorSsadCfg, 5), 0u);
  const size_t before = Gets();
  QorSsadCfg again{};
  ASSERT_EQ(getQorSsadCfg(t(), 1, &again), 0u);
  EXPECT_EQ(Gets(), before);
  EXPECT_EQ(memcmp(&again, &one, sizeof one), 0);
  EXPECT_EQ(V(again.RoleGroupPrivilge), 7u);
}

TEST_F(GroupTest, AFailedSetLeavesAValidEntryValid) {
  Put(0x25, 0, "\x01\x01");
  QorSmartCardCfg r{};
  ASSERT_EQ(getQorSmartCardCfg(t(), &r), 0u);
  const size_t reads = Gets();
  // Arms a fault for the next set, which makes the transport report a failure after the request
  // has gone out. This differs from a set refused for its arguments, which never leaves.
  FailNextSet();
  r.SCLEnabled = 0;
  EXPECT_EQ(setQorSmartCardCfg(t(), 0x1, &r), 11u);
  // The failed set is in the ledger too, so the request was really sent.
  EXPECT_EQ(Sets().size(), 1u);
  ASSERT_EQ(getQorSmartCardCfg(t(), &r), 0u);
  EXPECT_EQ(Gets(), reads);
  // The record was changed to 0 before the set, so the 1 must have been copied back from the
  // cache, where the failed value never arrived.
  EXPECT_EQ(r.SCLEnabled, 1);
}

TEST_F(GroupTest, TheUserPrivilegeIsReadOnEveryCall) {
  // The value is taken from the first four of the eight stored bytes, low byte first: 0x34, 0x12,
  // 0x00, 0x80 give 0x80001234. The set top bit shows that the full 32 bits come through.
  Put(0x04, 2, Data().u8({0x34, 0x12, 0, 0x80}).zeros(4).str());
  uint32_t privilege = 0;
  ASSERT_EQ(getQorUserPriv(t(), 2, &privilege), 0u);
  EXPECT_EQ(privilege, 0x80001234u);
  const size_t reads = Gets();
  ASSERT_EQ(getQorUserPriv(t(), 2, &privilege), 0u);
  // The same number of reads again, so the second call fetched the block anew instead of using a
  // cache.
  EXPECT_EQ(Gets(), 2 * reads);
  // A failed read must leave the caller's variable as it was, which the marker value makes
  // visible.
  privilege = 0xDEAD;
  EXPECT_EQ(getQorUserPriv(t(), 9, &privilege), 11u);
  EXPECT_EQ(privilege, 0xDEADu);
}

TEST_F(GroupTest, ReadinessIsAskedOnEveryCallEvenForACachedGroup) {
  Put(0x0A, 0, Data().zeros(9).str());
  QorSshCfg r{};
  ASSERT_EQ(getQorSshCfg(t(), &r), 0u);
  const size_t exchanges = Exchanges();
  // Replaced after the get above has filled the cache, so a get that looked in the cache first
  // would return 0 here instead of 8. The replacement reports success but sets the low three
  // status bits.
  table_.getQorStatus = NotReady;
  TraceLogSetLevel(0xFFFFFFFF);
  testing::internal::CaptureStdout();
  EXPECT_EQ(getQorSshCfg(t(), &r), 8u);
  EXPECT_EQ(setQorSshCfg(t(), 1, &r), 8u);
  uint32_t privilege = 0;
  EXPECT_EQ(getQorUserPriv(t(), 1, &privilege), 8u);
  const std::string out = testing::internal::GetCapturedStdout();
  TraceLogSetLevel(0);
  // Three refused calls write two error lines each: the not-ready notice and the return code line.
  EXPECT_EQ(linktest::Count(out, "ERROR: qorext.cpp ["), 6u);
  EXPECT_EQ(linktest::Count(out, "]: \nQOR is in NOT READY State\n\n"), 3u);
  EXPECT_NE(out.find("]: \nQorIpmi::getQorSshCfg Return Code: 8 -- QOR is in not ready state\n\n"),
            std::string::npos);
  // When the readiness query itself fails, its own status 11 is passed on, not the 8 used for a
  // table that is not ready.
  table_.getQorStatus = ReadinessFails;
  EXPECT_EQ(getQorSshCfg(t(), &r), 11u);
  const QorAdCfg ad{};
  EXPECT_EQ(setQorAdCfg(t(), 0, &ad), 11u);
  // The replaced readiness functions make no exchange themselves, so an equal count means none of
  // the refused calls reached the store.
  EXPECT_EQ(Exchanges(), exchanges);
}

// ---- gets: unpacking hand-written blocks ----

TEST_F(GroupTest, IkeFieldsAfterTheLifetimeLandInOrder) {
  Put(0x22, 2, Data().u8({2}).text("ab").u8({0, 24, 0x10, 0x0E, 1, 2, 3, 4, 5}).str());
  // Filled with 0xEE so that a zero found after the get was written by the get; the byte after
  // "ab" checks that the rest of the name's room is cleared.
  QorIkeGroup r;
  memset(&r, 0xEE, sizeof r);
  ASSERT_EQ(getQorIkeGroup(t(), 2, &r), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.FilterPolicyName), 3), std::string("ab\0", 3));
  EXPECT_EQ(r.FilterPolicyNameLen, 2);
  EXPECT_EQ(r.RemoteAddressLen, 0);
  EXPECT_EQ(r.RemotePrefix, 24);
  EXPECT_EQ(V(r.SAlifetime), 3600);
  // The five single bytes after the lifetime are compared by record offset, 65 to 69, which pins
  // the record's packed layout as well as the order.
  const Bytes tail(reinterpret_cast<uint8_t*>(&r) + 65, reinterpret_cast<uint8_t*>(&r) + 70);
  EXPECT_EQ(tail, (Bytes{1, 2, 3, 4, 5}));
}

TEST_F(GroupTest, AdFieldTwoKeepsOnlyItsLength) {
  // Field 2 arrives with four bytes of text. They have to be skipped by their length, or "dom" and
  // everything after it would be read from the wrong place.
  Put(0x07, 0,
      Data().u8({1, 0x2C, 1, 0, 0, 4}).text("wxyz").u8({3}).text("dom").u8({0, 9, 0xAA, 0xBB, 1}).zeros(6).u8({1}).str());
  QorAdCfg r{};
  ASSERT_EQ(getQorAdCfg(t(), &r), 0u);
  const auto* raw = reinterpret_cast<const uint8_t*>(&r);
  EXPECT_EQ(r.Enabled, 1);
  EXPECT_EQ(V(r.Timeout), 300u);
  EXPECT_EQ(raw[5], 4);
  // The length 4 is kept at offset 5, but the text "wxyz" is dropped: the 256 bytes up to the next
  // text's length at offset 262 are zero.
  EXPECT_TRUE(std::all_of(raw + 6, raw + 262, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(raw[262], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 263), 3), "dom");
  EXPECT_EQ(r.Type, 9);
  EXPECT_EQ(r.SSOEnabled, 1);  // the two bytes of fields 6 and 7 are skipped
  EXPECT_EQ(r.Reserved778[0] | r.Reserved778[1] | r.Reserved778[2], 0);
  EXPECT_EQ(r.CertValidEnabled, 1);
}

TEST_F(GroupTest, TheIpv6ExtendedReadLayoutLandsAtItsRecordOffsets) {
  // The block is built in wire order: the ten settable fields, sixteen bytes of which few are
  // kept, then thirteen numbered entries, each a byte followed by a text with its length.
  Data block;
  block.u8({1, 2}).text("a1").u8({0, 64, 1, 3}).text("fe8").u8({2}).text("e2").u8({1, 0, 0});
  // The u8 call may move the vector's storage. The end iterator is taken after that call, because
  // the object expression is evaluated before the arguments, so it points into the current
  // storage.
  block.u8({0xA0, 0xA1, 0xA2}).b.insert(block.b.end(), 12, 0xEE);
  block.u8({0xAF});
  block.u8({0x33, 2}).text("k3");
  for (int k = 4; k <= 14; ++k) block.u8({k, 0});
  block.u8({0x3F, 3}).text("k15");
  Put(0x20, 0, block.str());
  QorIPv6ExtGroup r{};
  ASSERT_EQ(getQorIPv6ExtGroup(t(), &r), 0u);
  const auto* raw = reinterpret_cast<const uint8_t*>(&r);
  // The literal is split because a hex escape takes every hex digit that follows; "\x02a1" in one
  // piece would be read as a single escape.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 1), 3), "\x02" "a1");
  EXPECT_EQ(raw[83], 64);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 85), 4), "\x03" "fe8");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 126), 3), "\x02" "e2");
  EXPECT_EQ(raw[167], 1);
  // Of the sixteen bytes, the second, third and last are kept at offsets 251, 252 and 265. The
  // first and the twelve 0xEE bytes are dropped, leaving zeros in their places.
  EXPECT_EQ(raw[250], 0);
  EXPECT_EQ(raw[251], 0xA1);
  EXPECT_EQ(raw[252], 0xA2);
  EXPECT_TRUE(std::all_of(raw + 253, raw + 265, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(raw[265], 0xAF);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 266), 4), "\x33\x02k3");
  EXPECT_EQ(raw[266 + 42], 4);
  // Each entry fills 42 record bytes: the leading byte, the length and a 40-byte room. Entries
  // start at 266 with the text "k3", so entry 14 lies at 266 + 42 * 11 = 728 and entry 15 at 770.
  EXPECT_EQ(raw[266 + 42 * 11], 14);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 770), 5), "\x3F\x03k15");
}

TEST_F(GroupTest, OverLongLengthsAndShortBlocksStayInsideTheRecord) {
  // A policy name claiming 200 bytes in a 20-byte room: cut to the room; the fields after it lie
  // past the data and stay zero.
  Put(0x21, 1, Data().u8({200}).text(std::string(30, 'n')).str());
  QorIPSecGroup ipsec{};
  ASSERT_EQ(getQorIPSecGroup(t(), 1, &ipsec), 0u);
  EXPECT_EQ(ipsec.FilterPolicyNameLen, 20);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ipsec.FilterPolicyName), 20), std::string(20, 'n'));
  EXPECT_EQ(ipsec.RemoteAddressLen, 0);
  EXPECT_EQ(ipsec.RemoteAddress[0], 0);
  // A u16 length of 65535 with 5 bytes behind it: cut to the bytes received.
  Put(0x29, 0, Data().u8({1, 0xFF, 0xFF}).text("abcde").str());
  QorLDAPCfg ldap{};
  ASSERT_EQ(getQorLDAPCfg(t(), &ldap), 0u);
  EXPECT_EQ(V(ldap.ServerNameLen), 5);
  // Six bytes are compared so that the one just after the five received is shown to be zero.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ldap.ServerName), 6), std::string("abcde\0", 6));
  EXPECT_EQ(V(ldap.Port), 0);
  // A block cut inside a number: the number stays zero.
  Put(0x06, 0, Data().u8({1, 10, 0}).str());
  QorDnsDdnsGroup dns{};
  ASSERT_EQ(getQorDnsDdnsGroup(t(), &dns), 0u);
  EXPECT_EQ(dns.DhcpEnabled, 1);
  // Two of the four address bytes arrived, 10 and 0. The 10 must not be stored on its own, as half
  // an address would look like a value.
  EXPECT_EQ(dns.Server1[0], 0);
  // Read-only texts of 0x20 longer than their rooms.
  Put(0x20, 0, Data().u8({1, 0, 0, 0, 0, 255}).text(std::string(255, 'L')).u8({255}).text(std::string(30, 'E')).str());
  QorIPv6ExtGroup ext{};
  ASSERT_EQ(getQorIPv6ExtGroup(t(), &ext), 0u);
  // The text is cut to its 40-byte room, yet all 255 bytes are skipped in the block. Advancing by
  // 40 would take an 'L' as the next length. The second text also claims 255, but 30 bytes remain
  // and fit its room, so the received size decides there.
  EXPECT_EQ(ext.LinkLocalAddressLen, 40);
  EXPECT_EQ(ext.ExtendedAddress2Len, 30);
  EXPECT_EQ(ext.ExtendedAddress2[29], 'E');
  EXPECT_EQ(ext.ExtendedAddress2[30], 0);
  EXPECT_EQ(ext.AutoDns, 0);
}

TEST_F(GroupTest, AShortIpv6ReplyAfterASetLeavesNoOldBytes) {
  Put(0x01, 0, std::string(49, '\xAB'));
  QorIpv6Group r{};
  ASSERT_EQ(getQorIpv6Group(t(), &r), 0u);
  // The set drops the cached entry; without it the next get would answer with the old 49 bytes and
  // never see the shorter block.
  ASSERT_EQ(setQorIpv6Group(t(), 0x1, &r), 0u);
  Put(0x01, 0, std::string(10, '\x11'));
  // The same record is reused and still holds 0xAB throughout, so the 39 zeros show that the get
  // clears what a 10-byte reply does not cover.
  ASSERT_EQ(getQorIpv6Group(t(), &r), 0u);
  EXPECT_EQ(Bytes(r.data, r.data + 49), Data().text(std::string(10, '\x11')).zeros(39).b);
}

// ---- traces ----

TEST_F(GroupTest, TracesShowBannersPortsAndDataWithSecretsMasked) {
  // '#', '{' and '^' appear nowhere but in the secrets.
  QorLDAPCfg ldap{};
  SET_TEXT(ldap, BindDN, "cn=admin");
  SET_TEXT(ldap, BindPassword, std::string(12, '#'));
  QorSnmpGroup snmp{};
  SET_TEXT(snmp, CommunityName, std::string(8, '{'));
  SET_TEXT(snmp, WriteCommunityName, std::string(9, '^'));
  Put(0x0B, 0, Data().zeros(7).u8({23, 0, 0}).str());
  Put(0x0C, 0, Data().zeros(7).u8({80, 0, 0xBB, 1}).str());
  // Tracing stays on until the fixture's TearDown turns it off again.
  TraceLogSetLevel(0xFFFFFFFF);
  testing::internal::CaptureStdout();
  EXPECT_EQ(setQorLDAPCfg(t(), 0x180, &ldap), 0u);
  EXPECT_EQ(setQorSnmpGroup(t(), 0x6, &snmp), 0u);
  // Stored after the set above, which writes to the same token and would otherwise replace this
  // block.
  Put(0x29, 0, Data().u8({0, 0, 0, 0, 0}).zeros(3).u8({0, 4}).text("cn=x").u8({5}).text("#####").str());
  Put(0x05, 0, Data().u8({1, 3}).text("{{{").u8({2}).text("^^").str());
  QorLDAPCfg ldapOut{};
  QorSnmpGroup snmpOut{};
  QorTelnetCfg telnet{};
  QorWebServerCfg web{};
  QorAdSrvLookUp lookUp{};
  EXPECT_EQ(getQorLDAPCfg(t(), &ldapOut), 0u);
  EXPECT_EQ(getQorSnmpGroup(t(), &snmpOut), 0u);
  EXPECT_EQ(getQorTelnetCfg(t(), &telnet), 0u);
  EXPECT_EQ(getQorWebServerCfg(t(), &web), 0u);
  // This group was not stored, so the call leaves a banner and a return code line in the trace but
  // no data dump.
  EXPECT_EQ(getQorAdSrvLookUp(t(), &lookUp), 11u);
  EXPECT_EQ(setQorAdSrvLookUp(t(), 0, &lookUp), 0u);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(out.begin(), out.end(), '#'), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '{'), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '^'), 0);
  // Masking applies to the trace alone: the caller still receives the password as stored.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ldapOut.BindPassword), 5), "#####");
  // Three successful sets and four successful gets give these two counts; the failed look-up get
  // adds nothing to the second.
  EXPECT_EQ(linktest::Count(out, "Data to be set:\n"), 3u);
  EXPECT_EQ(linktest::Count(out, "Returned data:\n"), 4u);
  EXPECT_NE(out.find("DEBUG: qorext.cpp ["), std::string::npos);
  EXPECT_NE(out.find("]: \n****************************************\nsetQorLDAPCfg:\n\n"), std::string::npos);
  EXPECT_NE(out.find("]: \n****************getQorAdSrvLookUp:*********************\n\n"), std::string::npos);
  EXPECT_NE(out.find("]: \n****************setQorAdSrvLookUp********************\n\n"), std::string::npos);
  EXPECT_NE(out.find("]: \nQorIpmi::getQorAdSrvLookUp Return Code: 11 -- Command failed\n\n"), std::string::npos);
  EXPECT_NE(out.find("]: DEBUG:: TELNET PORT NUMBER 23\n"), std::string::npos);
  EXPECT_NE(out.find("]: DEBUG ADDED ::\n HTTP PORTNUMBER 80 HTTPS PORTNUMBER 443\n"), std::string::npos);
}

}  // namespace
