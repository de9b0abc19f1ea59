// SMTP, SNMP and trap-destination accessors over the stand-in library: the limits, the destination
// and policy-entry numbers, the bytes sent, the traces, and the communities kept out of them.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "alert.h"
#include "qoripmi.h"
#include "sim_state.h"
#include "tracelog.h"

namespace {

constexpr const char* kPefGet = "hxl.HXLIPMGetPEFConfiguration";
constexpr const char* kLanSet = "hxl.HXLIPMSetLANConfigurationParameter";

// Groups 0x05 (SNMP) and 0x12 (SMTP) start zeroed here; policy entries and the IPv4 trap
// destination are seeded inside the tests that use them.
class AlertAccessors : public acctest::TracedAccessorTest {
 protected:
  void SetUp() override {
    TracedAccessorTest::SetUp();
    for (uint8_t token : {0x05, 0x12}) Group(token);
  }
  // The trace since the last call, line numbers as "N".
  std::string Trace() { return std::regex_replace(RawTrace(), std::regex(R"(\[[0-9]+\]:)"), "[N]:"); }
  // GetText calls its getter with a buffer and a size only, so accessors that also take a
  // destination number are passed as lambdas that bind it.
  template <typename Getter>
  std::string Get(Getter getter, uint16_t size, AccessorStatus want = 0) {
    return GetText(getter, size, want);
  }
  // Keeps the ledger's order, so back() is the latest call on the channel.
  std::vector<std::string> Args(const char* channel) const {
    std::vector<std::string> out;
    for (const auto& r : Ledger(channel)) out.push_back(r.args);
    return out;
  }

};

// The last part, 300, is 0x12C; only its low eight bits, 0x2C, are kept, so the address is sent as
// 0a 00 00 2c and reads back as 10.0.0.44. The three bytes in front of it, 02 11 22, come from the
// seeded parameter, so the setter must carry them over.
TEST_F(AlertAccessors, TrapDestinationAddressKeepsTheLowBitsInTextOrder) {
  Set("lan.1.19.2.0", "02112200000000334455667788");
  EXPECT_EQ(PetSetDestinationAddress(2, "10.0.0.300"), 0u);
  auto sets = Ledger(kLanSet);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(qorsim::ToHex(sets[0].request).substr(0, 14), "0211220a00002c");
  EXPECT_EQ(Get([](char* o, uint16_t s) { return PetGetDestinationAddress(2, o, s); }, 33), "10.0.0.44");
  // The getter wants 33 bytes even for this nine-character address: the limit is fixed and does
  // not follow the stored text.
  EXPECT_EQ(Get([](char* o, uint16_t s) { return PetGetDestinationAddress(2, o, s); }, 32, 2), "G");
  Trace();

  // Too few parts is status 14, a bad destination number status 2; the trace compared below covers
  // both calls together.
  EXPECT_EQ(PetSetDestinationAddress(2, "10.0.0"), 14u);
  EXPECT_EQ(PetSetDestinationAddress(5, "10.0.0.1"), 2u);
  EXPECT_EQ(Trace(), "ERROR: pet [N]: ** ASSERT FAILED\nERROR: pet [N]: Invalid alert index specified: 5\n");
  const std::string s33(33, '1');
  EXPECT_EQ(PetSetDestinationAddress(2, s33.c_str()), 2u);
  EXPECT_EQ(Trace(), "ERROR: pet [N]: Invalid IP address specified: " + s33 + "\n");
  EXPECT_EQ(PetSetDestinationAddress(2, nullptr), 2u);
  // Still the single write from the start of the test: none of the refused calls reached the
  // controller.
  EXPECT_EQ(Ledger(kLanSet).size(), 1u);
}

// IPv4 number N names policy entry N itself, while IPv6 number N names entry N + 4, so IPv6 number
// 2 reads set=6. The IPv4 accessor takes 39 but refuses 40 and 0.
TEST_F(AlertAccessors, AlertEnableUsesPolicyEntryNOrNPlusFour) {
  Set("pef.9.6", "160100");
  Set("pef.9.39", "270100");
  EXPECT_EQ(Get([](char* o, uint16_t s) { return PetIpv6GetAlertEnable(2, o, s); }, 2), "0");
  EXPECT_EQ(Args(kPefGet).back(), "param=0x09 set=6 block=0 len=5");
  EXPECT_EQ(Get([](char* o, uint16_t s) { return PetGetAlertEnable(39, o, s); }, 2), "0");
  EXPECT_EQ(Args(kPefGet).back(), "param=0x09 set=39 block=0 len=5");
  Trace();
  const size_t reads = Ledger(kPefGet).size();
  EXPECT_EQ(Get([](char* o, uint16_t s) { return PetGetAlertEnable(40, o, s); }, 2, 2), "G");
  EXPECT_EQ(Get([](char* o, uint16_t s) { return PetGetAlertEnable(0, o, s); }, 2, 2), "G");
  EXPECT_EQ(Trace(), "ERROR: pet [N]: Invalid PEF index specified: 40\nERROR: pet [N]: Invalid PEF index specified: 0\n");
  // One digit and its terminator need two bytes; like the bad numbers above, a short output is
  // refused before any policy entry is read, as the unchanged read count shows.
  EXPECT_EQ(Get([](char* o, uint16_t s) { return PetGetAlertEnable(1, o, s); }, 1, 2), "G");
  EXPECT_EQ(Ledger(kPefGet).size(), reads);

  Set("pef.9.7", "170100");
  EXPECT_EQ(PetSetAlertEnable(7, "1"), 0u);
  // The read before this one was of entry 39, so this read of entry 7 was made by the setter
  // itself. A setter test therefore needs its entry seeded first.
  EXPECT_EQ(Args(kPefGet).back(), "param=0x09 set=7 block=0 len=5");
  EXPECT_EQ(Get([](char* o, uint16_t s) { return PetGetAlertEnable(7, o, s); }, 2), "1");
  EXPECT_EQ(PetIpv6SetAlertEnable(2, "1"), 0u);
  EXPECT_EQ(Get([](char* o, uint16_t s) { return PetIpv6GetAlertEnable(2, o, s); }, 2), "1");
  EXPECT_EQ(PetSetAlertEnable(7, "2"), 2u);
}

TEST_F(AlertAccessors, Ipv6DestinationsAndEventIndices) {
  EXPECT_EQ(PetIpv6SetDestinationAddress(3, "fe80::1:2:3:4:5"), 0u);
  EXPECT_EQ(Get([](char* o, uint16_t s) { return PetIpv6GetDestinationAddress(3, o, s); }, 40), "fe80::1:2:3:4:5");
  EXPECT_EQ(Get([](char* o, uint16_t s) { return PetIpv6GetDestinationAddress(3, o, s); }, 39, 2), "G");
  EXPECT_EQ(PetIpv6SetDestinationAddress(3, "not an address"), 0u);  // no form check
  Trace();
  // Forty characters plus a terminator would not fit the 40-byte output that the getter asks for.
  EXPECT_EQ(PetIpv6SetDestinationAddress(3, std::string(40, 'f').c_str()), 2u);
  EXPECT_EQ(PetIpv6SetDestinationAddress(0, "fe80::1"), 2u);
  EXPECT_EQ(Trace(), "ERROR: petipv6 [N]: Invalid IP address specified: " + std::string(40, 'f') +
                         "\nERROR: petipv6 [N]: Invalid alert index specified: 0\n");

  // These getters give the destination number back as text. They check the output size as strictly
  // as the address getters, 33 bytes for IPv4 and 40 for IPv6, although one digit is returned.
  struct {
    AccessorStatus (*getter)(uint8_t, char*, uint16_t);
    uint8_t index;
    uint16_t size;
    AccessorStatus status;
    const char* out;
  } cases[] = {
      {PetGetEventIndex, 4, 33, 0, "4"},     {PetGetEventIndex, 4, 32, 2, "G"},
      {PetGetEventIndex, 5, 33, 2, "G"},     {PetIpv6GetEventIndex, 1, 40, 0, "1"},
      {PetIpv6GetEventIndex, 1, 39, 2, "G"}, {PetIpv6GetEventIndex, 0, 40, 2, "G"},
  };
  for (const auto& c : cases) {
    std::vector<char> out(c.size + 1, 'G');
    EXPECT_EQ(c.getter(c.index, out.data(), c.size), c.status) << int(c.index) << "/" << c.size;
    EXPECT_EQ(out[c.size], 'G');
    // After a refusal the first byte must still be the fill letter, which shows that the output
    // was left alone.
    EXPECT_EQ(c.status == 0 ? std::string(out.data()) : std::string(1, out[0]), c.out);
  }
  const std::string trace = Trace();
  EXPECT_NE(trace.find("ERROR: pet [N]: Invalid PET Event index specified: 5\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("ERROR: petipv6 [N]: Invalid PETIPV6 Event index specified: 0\n"), std::string::npos) << trace;
}

TEST_F(AlertAccessors, SmtpAndSnmpLimitsAndMasks) {
  // A row with token 0 expects no group write. Too long a server address gives status 2, too long
  // a community status 9.
  const acctest::SetterCase cases[] = {
      {"smtp 255", SmtpSetServerIpAddress, std::string(255, 'm'), 0, 0x12, 0x10},
      {"smtp 256", SmtpSetServerIpAddress, std::string(256, 'm'), 2, 0, 0},
      {"community 32", SnmpSetCommunityNameForGet, std::string(32, 'c'), 0, 0x05, 0x2},
      {"community 33", SnmpSetCommunityNameForGet, std::string(33, 'c'), 9, 0, 0},
      {"write community 32", SnmpSetCommunityNameForSet, std::string(32, 'w'), 0, 0x05, 0x4},
      {"write community 33", SnmpSetCommunityNameForSet, std::string(33, 'w'), 9, 0, 0},
      {"snmp enable", SnmpEnable, "1", 0, 0x05, 0x1},
      {"snmp enable 2", SnmpEnable, "2", 2, 0, 0},
  };
  // The rows run in order and refused values are not stored, so the reads below return the last
  // accepted value of each field.
  RunSetters(cases);
  EXPECT_EQ(Get(SmtpGetServerIpAddress, 257), std::string(255, 'm'));
  // The getter asks for 257 bytes, two more than the longest accepted address of 255 characters.
  EXPECT_EQ(Get(SmtpGetServerIpAddress, 256, 2), "G");
  EXPECT_EQ(Get(SnmpGetCommunityNameForGet, 33), std::string(32, 'c'));
  EXPECT_EQ(Get(SnmpGetCommunityNameForGet, 32, 2), "G");
  EXPECT_EQ(Get(SnmpGetCommunityNameForSet, 33), std::string(32, 'w'));
  EXPECT_EQ(Get(SnmpIsEnabled, 2), "1");
  // The communities never reach the trace.
  const std::string trace = Trace();
  // Nothing has emptied the capture since the test began, so this searches the trace of the
  // setters, including the refused ones, and of the getters.
  EXPECT_EQ(trace.find(std::string(32, 'c')), std::string::npos);
  EXPECT_EQ(trace.find(std::string(32, 'w')), std::string::npos);

  // An assertion, because the next line indexes the second row.
  ASSERT_EQ(SnmpAccessorEntries().size(), 2u);  // the write community has no row
  EXPECT_STREQ(SnmpAccessorEntries()[1].name, "CommunityName");
  EXPECT_STREQ(SmtpAccessorEntries()[0].name, "ServerIpAddress");
}

TEST_F(AlertAccessors, EmailDestinationsCheckTheLengthBeforeTheNumber) {
  const std::string a64(64, 'a'), a65(65, 'a');
  EXPECT_EQ(AlertSetEmailAddress(2, a64.c_str()), 0u);
  ASSERT_EQ(Sets(0x08).size(), 1u);
  const std::vector<uint8_t> sent = Sets(0x08)[0];
  // The mask is the little-endian pair at bytes 3 and 4, and the data starts at byte 5. The byte
  // at 5 + 1 is the length of the address, 64.
  EXPECT_EQ(sent[3] | (sent[4] << 8), 0x2);
  EXPECT_EQ(sent[5 + 1], 64);
  // Both arguments are wrong here, and status 9 shows which check comes first; with a 64-character
  // address the same number 5 gives status 2.
  EXPECT_EQ(AlertSetEmailAddress(5, a65.c_str()), 9u);  // the length first
  EXPECT_EQ(AlertSetEmailAddress(5, a64.c_str()), 2u);
  EXPECT_EQ(AlertSetCustomMessage(1, std::string(33, 'm').c_str()), 9u);
  EXPECT_EQ(AlertSetCustomMessage(1, std::string(32, 'm').c_str()), 0u);
  EXPECT_EQ(AlertEnable(2, "1"), 0u);
  // One write each for the address, the message and the enable switch; the refused calls added
  // none.
  EXPECT_EQ(Sets(0x08).size(), 3u);
  auto address = [](char* o, uint16_t s) { return AlertGetEmailAddress(2, o, s); };
  EXPECT_EQ(Get(address, 64, 2), "G");
  EXPECT_EQ(Get(address, 65), a64);  // the enable write left the address alone
  EXPECT_EQ(Get([](char* o, uint16_t s) { return AlertEnabled(2, o, s); }, 2), "1");
  EXPECT_EQ(Get([](char* o, uint16_t s) { return AlertGetCustomMessage(1, o, s); }, 33), std::string(32, 'm'));
  EXPECT_EQ(Get([](char* o, uint16_t s) { return AlertGetCustomMessage(0, o, s); }, 33, 2), "G");
  // The destination number within the output.
  EXPECT_EQ(Get([](char* o, uint16_t s) { return AlertGetAlertID(3, o, s); }, 2), "3");
  EXPECT_EQ(Get([](char* o, uint16_t s) { return AlertGetAlertID(3, o, s); }, 1, 2), "G");
  EXPECT_EQ(Get([](char* o, uint16_t s) { return AlertGetAlertID(5, o, s); }, 2, 2), "G");
}

}  // namespace
