// NIC, teaming, IPMI-over-LAN, IPv6 and DNS accessors over the stand-in library: the bytes each
// setter sends, the texts each getter writes, the sizes and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "nic.h"
#include "qoripmi.h"
#include "sim_state.h"

namespace {

using acctest::Bytes;
using acctest::Concat;
using acctest::Hex;
using acctest::Zeros;

class NicAccessors : public acctest::AccessorTest {
 protected:
  void SetUp() override {
    AccessorTest::SetUp();
    // These are the groups the tests below read and write: 0x02 and 0x03 for the NIC, 0x06 for
    // DNS, 0x18 for teaming, 0x20 for IPv6 and 0x23 for the IPv6 URL.
    for (uint8_t token : {0x02, 0x03, 0x06, 0x18, 0x20, 0x23}) Group(token);
  }
  // Returns the text after checking the result and the guard byte. An output still full of 'G'
  // comes back as "G", so a refusal that wrote nothing can be told from an empty text.
  std::string Get(AccessorStatus (*getter)(char*, uint16_t), uint16_t size = 300, AccessorStatus want = 0) {
    std::vector<char> out(size + 1, 'G');
    EXPECT_EQ(getter(out.data(), size), want);
    EXPECT_EQ(out[size], 'G');  // the guard byte past the size
    if (std::string(out.data(), size) == std::string(size, 'G')) return "G";  // unchanged
    return std::string(out.data(), strnlen(out.data(), size));
  }
};

TEST_F(NicAccessors, SettersSendOneFieldUnderItsMaskBit) {
  EXPECT_EQ(NicSetMtu("1400"), 0u);
  ASSERT_EQ(Sets(0x03).size(), 1u);
  // The block starts with its length, 0x29 = 41 bytes, low byte first, and bytes 3 and 4 hold the
  // mask. Mask 0x0008 is bit 3, the fourth field: three 32-bit fields are skipped as 12 zero
  // bytes, then 78 05 00 00 is 0x578 = 1400. The fields outside the mask are sent as zeros.
  EXPECT_EQ(Sets(0x03)[0], Concat({Hex("2900010800"), Zeros(12), Hex("78050000"), Zeros(20)}));
  EXPECT_EQ(NicSetTcpMsl("60"), 0u);
  EXPECT_EQ(Get(NicGetMtu), "1400");  // the MSL write changed only its own field
  EXPECT_EQ(Get(NicGetTcpMsl), "60");

  EXPECT_EQ(NicSetOperatingMode("3"), 0u);
  // The same scheme with one-byte fields: bit 3 again selects the fourth, so three zero bytes come
  // before the 03.
  EXPECT_EQ(Sets(0x02).back(), Hex("0b00010800000000030000"));
  for (const char* bad : {"4", "03", ""}) EXPECT_EQ(NicSetOperatingMode(bad), 2u) << bad;
  // The count is still 1, so the three refused modes sent nothing. "03" is refused although its
  // number would be valid, which means the text itself is checked.
  EXPECT_EQ(Sets(0x02).size(), 1u);

  EXPECT_EQ(DnsSetPrimaryServerAddress("10.0.0.1"), 0u);
  EXPECT_EQ(Sets(0x06).back(), Concat({Hex("1200010200000a000001"), Zeros(8)}));
  // Too few parts give 14, whereas a part above 255 gives 2 (see "address 256" in the table
  // below). The earlier address stays stored.
  EXPECT_EQ(DnsSetPrimaryServerAddress("10.0.1"), 14u);
  EXPECT_EQ(Get(DnsGetPrimaryServerAddress, 16), "10.0.0.1");

  EXPECT_EQ(IPv6Enabled("1"), 0u);
  EXPECT_EQ(Sets(0x20).back(), Concat({Hex("150001010001"), Zeros(15)}));
  // The value may be written in hexadecimal; it is read back as plain "6".
  EXPECT_EQ(NicSetTeamingMode("0x6"), 0u);
  EXPECT_EQ(Sets(0x18).back(), Concat({Hex("1a0001010006"), Zeros(20)}));
  EXPECT_EQ(Get(NicGetTeamingMode), "6");

  EXPECT_EQ(NicSetIpAddress("10.1.2.3"), 0u);
  auto lan = Ledger("hxl.HXLIPMSetLANConfigurationParameter");
  ASSERT_FALSE(lan.empty());
  // The IP address does not travel in a group block but as a LAN configuration parameter, so it is
  // looked up in another ledger, as four bare bytes.
  EXPECT_EQ(qorsim::ToHex(lan.back().request), "0a010203");
  EXPECT_EQ(Get(NicGetIpAddress, 16), "10.1.2.3");
}

struct SetterCase {
  const char* what;
  AccessorStatus (*setter)(const char*);
  // A std::string, so that the rows own the long generated texts for as long as the setters are
  // given their c_str().
  std::string value;
  AccessorStatus status;
  uint8_t token;    // 0: no group write expected
  uint16_t mask;    // of the group write
};

TEST_F(NicAccessors, SetterTable) {
  const std::string s39(39, 'a'), s40(40, 'a'), s80(80, 'u'), s81(81, 'u'), s64(64, 'n'), s65(65, 'n'),
      s255(255, 'd'), s256(256, 'd'), s18(18, 'c'), s19(19, 'c');
  // Length limits come in pairs, the longest accepted text and one character more. The refusal
  // codes are not uniform: a controller name that is too long gives 9, the other long texts give
  // 2. The rows share one controller, so the getters after the loop see the last accepted value of
  // a field.
  SetterCase cases[] = {
      {"vlan 4094", NicSetVLanId, "4094", 0, 0, 0},
      {"vlan 65535 refused by the layer", NicSetVLanId, "65535", 11, 0, 0},
      {"vlan 65536", NicSetVLanId, "65536", 2, 0, 0},
      {"prefix 64", IPv6SetPrefixLen, "64", 0, 0x20, 0x8},
      {"prefix 300", IPv6SetPrefixLen, "300", 0, 0x20, 0x8},
      {"prefix empty", IPv6SetPrefixLen, "", 14, 0, 0},
      {"prefix five characters", IPv6SetPrefixLen, "12345", 2, 0, 0},
      {"ipv6 address 39", IPv6SetIPAddress, s39, 0, 0x20, 0x2},
      {"ipv6 address 40", IPv6SetIPAddress, s40, 2, 0, 0},
      {"url 80", IPv6URLSet, s80, 0, 0x23, 0x1},
      {"url 81", IPv6URLSet, s81, 2, 0, 0},
      {"controller name 64", DnsSetQorName, s64, 0, 0x06, 0x10},
      {"controller name 65", DnsSetQorName, s65, 9, 0, 0},
      {"domain 255", DnsSetDomainName, s255, 0, 0x06, 0x40},
      {"domain 256", DnsSetDomainName, s256, 2, 0, 0},
      {"teaming 7", NicSetTeamingMode, "7", 2, 0, 0},
      {"poll 1", NicSetTeamingPollMode, "1", 0, 0x18, 0x2},
      {"arp target", NicSetTeamingArpIpTarget, "10.0.0.9", 0, 0x18, 0x8},
      {"privilege 5", IpmiLanSetPrivilege, "5", 2, 0, 0},
      {"privilege 0 refused by the layer", IpmiLanSetPrivilege, "0", 11, 0, 0},
      {"mtu abc", NicSetMtu, "abc", 0, 0x03, 0x8},
      {"msl beyond 32 bits", NicSetTcpMsl, "4294967296", 14, 0, 0},
      {"boolean 2", NicEnable, "2", 2, 0, 0},
      {"subnet 32 characters", NicSetSubnetMask, std::string(32, '1'), 2, 0, 0},
      {"address 256", NicSetGatewayAddress, "10.0.0.256", 2, 0, 0},
  };
  for (const SetterCase& c : cases) {
    // The ledger keeps growing over the rows, so a row is judged by what it adds: nothing for
    // token 0, exactly one write otherwise.
    const size_t before = Ledger("extcfg.set").size();
    EXPECT_EQ(c.setter(c.value.c_str()), c.status) << c.what;
    auto sets = Ledger("extcfg.set");
    // Token 0 covers refusals as well as successes that use another command, such as VLAN 4094.
    if (c.token == 0) {
      EXPECT_EQ(sets.size(), before) << c.what;
      continue;
    }
    ASSERT_EQ(sets.size(), before + 1) << c.what;
    const Bytes& block = sets.back().request;
    EXPECT_EQ(block[3] | (block[4] << 8), c.mask) << c.what;
  }
  // 300 - 256 = 44. The setter limits the number of characters, not the value, so a prefix of 300
  // is accepted and loses its upper bits.
  EXPECT_EQ(Get(IPv6GetPrefixLen), "44");  // 300 stored in eight bits
  // "abc" was accepted by NicSetMtu in the table and stored as 0.
  EXPECT_EQ(Get(NicGetMtu), "0");
  EXPECT_EQ(Get(NicGetVLanId), "4094");
  EXPECT_EQ(Get(NicGetTeamingArpIpTarget, 256), "10.0.0.9");
}

TEST_F(NicAccessors, GetterTable) {
  // Field puts values straight into the stored groups, so the getters meet contents that their
  // setters may refuse, such as teaming mode 7.
  Field(0x02, 0x10, "\x02");            // NIC enabled holds 2
  Field(0x20, 0x80, "\x02");            // auto DNS 2
  Field(0x18, 0x1, "\x07");             // teaming mode 7
  Field(0x18, 0x2, "\x02");             // poll mode 2
  Field(0x06, 0x20, "\x02");            // domain from DHCP 2
  Field(0x06, 0x40, "example.");        // 8 characters
  Field(0x23, 0x1, "http://[fe80::1]/");
  // The getters treat a stored 2 differently: this one reads it as "0", IPv6GetAutoDns passes "2"
  // on, DnsDomainNameFromDhcp reads "1", and the poll mode fails with 15.
  EXPECT_EQ(Get(NicIsEnabled), "0");
  EXPECT_EQ(Get(NicIsEnabled, 1, 2), "G");  // below the minimum: unchanged
  EXPECT_EQ(Get(NicIsEnabled, 2), "0");
  EXPECT_EQ(Get(IPv6GetAutoDns), "2");
  EXPECT_EQ(Get(NicGetTeamingMode, 2, 15), "G");
  EXPECT_EQ(Get(NicGetTeamingPollMode, 2, 15), "G");
  EXPECT_EQ(Get(DnsDomainNameFromDhcp, 6), "1");
  // The size is checked against a fixed minimum of 6, although the text "1" would fit in two
  // bytes.
  EXPECT_EQ(Get(DnsDomainNameFromDhcp, 5, 2), "G");
  EXPECT_EQ(Get(DnsGetDomainName, 9), "example.");
  EXPECT_EQ(Get(DnsGetDomainName, 8, 2), "G");
  EXPECT_EQ(DnsSetDomainName("example.c"), 0u);  // 9 characters into 9 bytes (the write drops the cache)
  // The minimum size of 9 is met, but nine characters leave no room for the terminator. That case
  // has its own result, 10, and writes nothing.
  EXPECT_EQ(Get(DnsGetDomainName, 9, 10), "G");
  EXPECT_EQ(Get(NicGetTeamingArpIpTarget, 255, 2), "G");
  EXPECT_EQ(Get(NicGetTeamingArpIpTarget, 256), "");
  EXPECT_EQ(Get(IPv6URLGet, 82), "http://[fe80::1]/");
  // The stored URL has 17 characters, yet 81 bytes are refused: the minimum follows from the
  // longest URL of 80 characters, not from the text at hand.
  EXPECT_EQ(Get(IPv6URLGet, 81, 2), "G");
  EXPECT_EQ(Get(NicGetMtu, 10, 2), "G");
  // Eleven bytes hold the ten digits of the largest 32-bit number and a terminator, so 10 is
  // refused even for "0".
  EXPECT_EQ(Get(NicGetMtu, 11), "0");
}

TEST_F(NicAccessors, ExtendedAddressesAreEntriesOfTheGroupTable) {
  // The read layout: ... a 16-byte run, then 13 entries {prefix, length, 40 characters}.
  std::string data = qorsim::SimGroupZeroData(0x20);
  // Offsets within the read data: 10 fields of the write part with empty texts = 10 bytes, then the run.
  const size_t entries = 10 + 16;
  // The stored length decides, not the text: 15 of the 18 characters are read, which cuts the
  // address after "a:". The literals are joined separately because a hexadecimal escape would
  // otherwise swallow the digits of "2001".
  std::string entry13 = std::string("\x40") + '\x0f' + "2001:db8::13:a:b:c";  // prefix 64, 15 characters
  // The table starts with address 3, so address 13 is the eleventh entry. Ten empty entries of two
  // bytes, prefix and length, are skipped, and the two bytes of the empty entry 13 are replaced by
  // the filled one.
  data = data.substr(0, entries + 2 * 10) + entry13 + data.substr(entries + 2 * 10 + 2);
  qorsim::ExtCfgPutRecord(state(), 0x20, 0, data);
  EXPECT_EQ(Get(IPv6GetExtAddr13, 41), "2001:db8::13:a:");
  EXPECT_EQ(Get(IPv6GetExtAddr13PrefixLen), "64");
  // Entry 15 lies behind the filled entry, so an empty text here shows that the variable lengths
  // before it were stepped over correctly.
  EXPECT_EQ(Get(IPv6GetExtAddr15), "");
  EXPECT_EQ(Get(IPv6GetExtAddr3), "");
}

TEST_F(NicAccessors, SelectionLomAndMac) {
  Set("nic.selection", "03");
  EXPECT_EQ(Get(NicGetNicSelection, 2, 2), "G");  // "Shared with failover - All LOMs" does not fit
  EXPECT_EQ(Get(NicGetNicSelection), "Shared with failover - All LOMs");
  Set("lom.0", "0300");
  EXPECT_EQ(Get(NicGetActiveLOM), "NIC3");
  Set("lom.2", "0012");
  EXPECT_EQ(Get(NicGetLOMLinkSpeed), "1Gb/s");
  EXPECT_EQ(Get(NicGetLOMLinkMode), "Full Duplex");
  Faults("ipmi.oem.lomstatus 1 transport\n");
  // On a failed read the text "Unknown" is still written, together with result 11, so the output
  // is not left untouched here.
  EXPECT_EQ(Get(NicGetLOMLinkStatus, 300, 11), "Unknown");

  Set("nic.mac", "00:10:18:9a:ab:cd");
  EXPECT_EQ(Get(NicGetMacAddress, 18), "00:10:18:9a:ab:cd");
  Set("chassis.mac", "000000000000");
  qexaPresent = 0x81;  // a modular server; the chassis MAC is all zeros
  // With an all-zero chassis MAC the modular server falls back to the NIC's own address; a filled
  // one takes precedence below.
  EXPECT_EQ(Get(NicGetMacAddress, 18), "00:10:18:9a:ab:cd");
  Set("chassis.mac", "a0b0c0d0e0f0");
  EXPECT_EQ(Get(NicGetMacAddress, 18), "a0:b0:c0:d0:e0:f0");
  // qexaPresent is a global and would otherwise carry the modular setting on into later code.
  qexaPresent = 0;
  // Twelve digits and five colons make 17 characters, so 18 bytes are needed with the terminator.
  EXPECT_EQ(Get(NicGetMacAddress, 17, 2), "G");
}

// Zeroes the whole structure and sets byte 778 alone, so the result 7 below can come from nothing
// else in it.
QorIpmiStatus LockedAdCfg(QorIpmi*, QorAdCfg* out) {
  memset(out, 0, sizeof *out);
  reinterpret_cast<uint8_t*>(out)[778] = 1;
  return 0;
}
// Fails the link setting write, so that NicReset has to stop with this status before it writes
// group 0x02.
QorIpmiStatus FailingDisable(QorIpmi*, uint32_t, const QorNicLinkSetGroup*) { return 11; }
// A controller that stores a 255-byte length for a 40-byte room.
QorIpmiStatus OverlongLength(QorIpmi*, QorIPv6ExtGroup* out) {
  memset(out, 'x', sizeof *out);
  out->AddressLen = 255;
  out->DnsServer1Len = 255;
  return 0;
}

TEST_F(NicAccessors, LockFlagResetAndOverlongLengths) {
  table_.getQorAdCfg = LockedAdCfg;
  EXPECT_EQ(IpmiLanEnable("1"), 7u);
  EXPECT_TRUE(Ledger("hxl.HXLIPMSetChannelAccessInfo").empty());
  // The lock is still set, yet the result is 2 and not 7: the value is checked before the lock.
  EXPECT_EQ(IpmiLanEnable("yes"), 2u);

  table_.setQorNicLinkSetGroup = FailingDisable;
  EXPECT_EQ(NicReset(), 11u);
  EXPECT_TRUE(Sets(0x02).empty());

  table_.getQorIPv6ExtGroup = OverlongLength;
  EXPECT_EQ(Get(IPv6GetIPAddress, 41), std::string(40, 'x'));  // cut to the field's room
  // The claimed length of 255 is first cut to 40, and the size check then works with the cut
  // length plus the terminator.
  EXPECT_EQ(Get(IPv6GetDnsSr1Address, 40, 2), "G");              // 40 characters do not fit 40 bytes

  Field(0x06, 0x02, std::string(4, '\xff'));
  EXPECT_EQ(Get(DnsGetPrimaryServerAddress, 12, 2), "G");  // "255.255.255.255" does not fit 12
  EXPECT_EQ(Get(DnsGetPrimaryServerAddress, 16), "255.255.255.255");
  EXPECT_EQ(Get(DnsGetPrimaryServerAddress, 11, 2), "G");
}

TEST_F(NicAccessors, EncryptionKeyNeverTraced) {
  uint8_t key[20];
  // The bytes run from 0xA0 to 0xB3 and are all different, so a shifted or shortened key would not
  // compare equal.
  for (int i = 0; i < 20; ++i) key[i] = static_cast<uint8_t>(0xA0 + i);
  EXPECT_EQ(IpmiLanSetEncryptionKey(key, 19), 2u);
  EXPECT_EQ(IpmiLanSetEncryptionKey(key, 20), 0u);
  auto writes = Ledger("hxl.HXLIPMSetChannelSecurityKeys");
  ASSERT_EQ(writes.size(), 1u);
  // The key is searched for inside the request, because the request may hold other bytes around
  // it.
  EXPECT_NE(qorsim::ToHex(writes[0].request).find(qorsim::ToHex(Bytes(key, key + 20))), std::string::npos);
  uint8_t back[20] = {};
  EXPECT_EQ(IpmiLanGetEncryptionKey(back, 20), 0u);
  EXPECT_EQ(std::memcmp(back, key, 20), 0);
  EXPECT_EQ(IpmiLanGetEncryptionKey(back, 19), 2u);
}

TEST_F(NicAccessors, TrapCommunityAndTrapSending) {
  EXPECT_EQ(IpmiLanSetPetCommunityName(std::string(19, 'c').c_str()), 2u);
  EXPECT_EQ(IpmiLanSetPetCommunityName(std::string(18, 'c').c_str()), 0u);
  // The longest community name has 18 characters, so the getter needs 19 bytes.
  EXPECT_EQ(Get(IpmiLanGetPetCommunityName, 19), std::string(18, 'c'));
  EXPECT_EQ(Get(IpmiLanGetPetCommunityName, 18, 2), "G");
  EXPECT_EQ(IpmiLanAlertsEnable("1"), 0u);
  EXPECT_EQ(Get(IpmiLanAlertsEnabled), "1");
  EXPECT_EQ(IpmiLanAlertsEnable("0"), 0u);
  EXPECT_EQ(Get(IpmiLanAlertsEnabled), "0");
  EXPECT_EQ(IpmiLanAlertsEnable("2"), 2u);
}

TEST(AccessorHelpers, Table) {
  uint8_t a[4] = {9, 9, 9, 9};
  // Text after the fourth number is ignored, so a caller that needs strict input has to check for
  // it separately.
  EXPECT_EQ(SscanfIPaddress("10.1.2.3xyz", a), 0u);
  EXPECT_EQ(Bytes(a, a + 4), (Bytes{10, 1, 2, 3}));
  EXPECT_EQ(SscanfIPaddress("10.1.2", a), 14u);
  EXPECT_EQ(SscanfIPaddress("10.1.2.256", a), 2u);
  EXPECT_EQ(Bytes(a, a + 4), (Bytes{10, 1, 2, 3}));  // kept on failure
  char text[16];
  const uint8_t zero[4] = {0, 0, 0, 0}, full[4] = {255, 255, 255, 255};
  EXPECT_EQ(SprintfIPaddress(text, zero), 0u);
  EXPECT_STREQ(text, "0.0.0.0");
  EXPECT_EQ(SprintfIPaddress(text, full), 0u);
  EXPECT_STREQ(text, "255.255.255.255");
  // Only the one-character texts "0" and "1" count as boolean. The function returns 1 for valid
  // and 0 for invalid, the reverse of the accessors' status, where 0 means success.
  for (const char* no : {"", "2", "01", "10", "x", "00"}) EXPECT_EQ(ValidateBooleanValue(no), 0u) << no;
  EXPECT_EQ(ValidateBooleanValue(nullptr), 0u);
  EXPECT_EQ(ValidateBooleanValue("0"), 1u);
  EXPECT_EQ(ValidateBooleanValue("1"), 1u);

  TokenList list;
  // Splitting stops at the first empty token, so "c" after the double comma is lost. For the same
  // reason ",a" below gives no tokens at all.
  EXPECT_EQ(TokenizeString("a,b,,c", ',', &list), 0u);
  ASSERT_EQ(list.count, 2u);
  EXPECT_STREQ(list.tokens[0], "a");
  EXPECT_STREQ(list.tokens[1], "b");
  FreeTokens(&list);
  EXPECT_EQ(TokenizeString(",a", ',', &list), 0u);
  EXPECT_EQ(list.count, 0u);
  FreeTokens(&list);
  EXPECT_EQ(TokenizeString("", ',', &list), 0u);
  EXPECT_EQ(list.count, 0u);
  // Even without tokens the list owns an allocated array, so FreeTokens is needed after every
  // successful call, including one with count 0.
  EXPECT_NE(list.tokens, nullptr);
  FreeTokens(&list);
  EXPECT_EQ(TokenizeString("one two three", ' ', &list), 0u);
  EXPECT_EQ(list.count, 3u);
  FreeTokens(&list);
  // A null array makes FreeTokens return without touching the list, so the count of 5 stays.
  TokenList empty = {5, nullptr};
  FreeTokens(&empty);
  EXPECT_EQ(empty.count, 5u);
  EXPECT_EQ(TokenizeString("a", '\0', &list), 2u);
}

TEST(AccessorTables, RowsFollowTheClassOrder) {
  auto nic = NicAccessorEntries();
  // Position matters as much as the name: rows are looked up by number, so a row inserted in the
  // middle shifts those after it and fails these checks.
  ASSERT_EQ(nic.size(), 37u);
  EXPECT_STREQ(nic[9].name, "MTU");
  EXPECT_STREQ(nic[23].name, "TeamingMode");
  // Row 5 can only be read; a null setter says so, and callers must test for it.
  EXPECT_EQ(nic[5].set, nullptr);
  EXPECT_STREQ(nic[36].name, "LOMLinkMode");
  auto ipv6 = Ipv6AccessorEntries();
  ASSERT_EQ(ipv6.size(), 38u);
  EXPECT_STREQ(ipv6[12].name, "ExtAddr3PrefixLength");
  EXPECT_STREQ(ipv6[37].name, "ExtendedAddress15");
  // The names run against their use: IPv6Enable is the getter and IPv6Enabled the setter.
  EXPECT_EQ(ipv6[0].get, IPv6Enable);
  EXPECT_EQ(ipv6[0].set, IPv6Enabled);
  EXPECT_EQ(DnsAccessorEntries().size(), 7u);
  EXPECT_EQ(IpmiLanAccessorEntries().size(), 4u);
}

}  // namespace
