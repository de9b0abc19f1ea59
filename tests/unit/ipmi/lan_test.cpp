// LAN channel operations and the shared rules of the standard IPMI requests over the stand-in
// library: expected arguments and bytes are written out by hand from the worked examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "ipmi_lan.h"
#include "ipmi_std.h"
#include "link_test_support.h"
#include "std_fixture.h"
#include "qoripmi.h"
#include "tracelog.h"
#include "vclock.h"

namespace {

// These names select records in the ledger of requests, and the fault lines in the tests begin
// with the same names.
constexpr const char* kGet = "hxl.HXLIPMGetLANConfigurationParameter";
constexpr const char* kSet = "hxl.HXLIPMSetLANConfigurationParameter";
constexpr const char* kGetAccess = "hxl.HXLIPMGetChannelAccessInfo";
constexpr const char* kSetAccess = "hxl.HXLIPMSetChannelAccessInfo";
constexpr const char* kKeys = "hxl.HXLIPMSetChannelSecurityKeys";

// The tests call through table_ and then compare three views: Ledger for the requests made, Sent
// for the bytes written and Value for what the simulated controller holds afterwards.
class LanTest : public stdtest::StdIpmiTest {
 protected:
  // Stored data of a LAN parameter (set and block selector 0) on channel 1.
  void Store(int parameter, const std::string& hex) const { Set("lan.1." + std::to_string(parameter) + ".0.0", hex); }
};

// ---- Retry rule ----

struct RetryCase {
  // Becomes the suffix of the test's name, so it has to be made of letters and digits.
  const char* name;
  // The number picks the requests that fail, counted from 1: "1" is the first, "1.." the first and
  // all later ones, "1x2" the first two.
  const char* faults;
  bool write;
  QorIpmiStatus result;
  // Requests sent in all, the first attempt included.
  size_t requests;
  // Virtual time, 1000 ms for each time-out. The last one waits too: four time-outs make 4000, not
  // 3000.
  long long sleptMs;
};

class RetryTest : public LanTest, public ::testing::WithParamInterface<RetryCase> {};

// Status 11 alone does not tell a request that was given up after retries from one that ended at
// once, so the number of requests and the time slept are checked as well.
TEST_P(RetryTest, TimeOutsAreAskedAgainAfterASecondAndAnythingElseEndsAtOnce) {
  const RetryCase& c = GetParam();
  Faults(c.faults);
  // Only the difference counts, so waits made before this point do not matter.
  const long long start = qortest::VirtualSleptMs();
  uint8_t address[4] = {};
  const uint8_t newAddress[4] = {10, 0, 0, 9};
  EXPECT_EQ(c.write ? setNicIpAddr(&table_, newAddress) : getNicIpAddr(&table_, address), c.result);
  EXPECT_EQ(Ledger(c.write ? kSet : kGet).size(), c.requests);
  EXPECT_EQ(qortest::VirtualSleptMs() - start, c.sleptMs);
  // Only a read that succeeded has an address to compare.
  if (c.result == 0 && !c.write) {
    EXPECT_EQ(qorsim::ToHex(address), "c0a80078");  // 192.168.0.120
  }
}

// In WriteTimeOutThenSuccess requests 1 and 2 time out and request 3 passes: 3 requests and 2 *
// 1000 ms. A completion code, a missing reply or a refusal is a final answer and is not asked
// again.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetryTest,
    ::testing::Values(RetryCase{"FourTimeOuts", "hxl.HXLIPMGetLANConfigurationParameter 1.. timeout\n", false, 11, 4, 4000},
                      RetryCase{"TimeOutThenSuccess", "hxl.HXLIPMGetLANConfigurationParameter 1 timeout\n", false, 0, 2,
                                1000},
                      RetryCase{"Status3CountsAsTimeOut", "hxl.HXLIPMGetLANConfigurationParameter 1.. timeout 3\n", false,
                                11, 4, 4000},
                      RetryCase{"CompletionCodeC1", "hxl.HXLIPMGetLANConfigurationParameter 1 cc 0xc1\n", false, 11, 1, 0},
                      RetryCase{"NoReply", "hxl.HXLIPMGetLANConfigurationParameter 1 short\n", false, 11, 1, 0},
                      RetryCase{"WriteFourTimeOuts", "hxl.HXLIPMSetLANConfigurationParameter 1.. timeout\n", true, 11, 4,
                                4000},
                      RetryCase{"WriteTimeOutThenSuccess", "hxl.HXLIPMSetLANConfigurationParameter 1x2 timeout\n", true,
                                0, 3, 2000},
                      RetryCase{"WriteRefused", "hxl.HXLIPMSetLANConfigurationParameter 1 refuse 0xd4\n", true, 11, 1,
                                0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanTest, TimeOutTracesCountDownAndAFailureNamesTheParameterReadAndTheOperation) {
  Faults("hxl.HXLIPMGetLANConfigurationParameter 1.. timeout\n");
  StartTrace();
  uint8_t address[4];
  EXPECT_EQ(getNicIpAddr(&table_, address), 11u);
  const std::string out = StopTrace();
  size_t at = 0;
  // Each search starts where the last one ended, so the counts must appear in falling order. The
  // total of four below rules out further retries.
  for (int count : {3, 2, 1, 0}) {
    at = out.find("IPMI Timeout occured. Retry count: " + std::to_string(count) + "\n", at);
    EXPECT_NE(at, std::string::npos) << "count " << count;
  }
  EXPECT_EQ(linktest::Count(out, "Retry count:"), 4u);
  // The failure is traced once at each level, first by the parameter read and then by the
  // operation that called it.
  EXPECT_EQ(linktest::Count(out, "\nQorIpmi::getLanCfgParam Return Code: 11 -- Command failed\n\n"), 1u);
  EXPECT_EQ(linktest::Count(out, "\nQorIpmi::getNicIpAddr Return Code: 11 -- Command failed\n\n"), 1u);
}

// ---- Parameter records and fields ----

TEST_F(LanTest, AddressesTravelInTheCallersOrderAndReadsAskOneByteMoreForTheRevision) {
  struct Pair {
    int parameter;
    QorIpmiStatus (*set)(QorIpmi*, const uint8_t*);
    QorIpmiStatus (*get)(QorIpmi*, uint8_t*);
    const char* args;
    const char* key;
  };
  // The three parameters share one form: four bytes, sent as given, without any swap.
  const Pair pairs[] = {{3, setNicIpAddr, getNicIpAddr, "channel=1 param=0x03 len=4", "nic.ipv4.address"},
                        {6, setNicSubnetMask, getNicSubnetMask, "channel=1 param=0x06 len=4", "nic.ipv4.netmask"},
                        {12, setNicGateway, getNicGateway, "channel=1 param=0x0c len=4", "nic.ipv4.gateway"}};
  const uint8_t address[4] = {10, 1, 2, 3};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.parameter);
    // The ledger grows over the passes of the loop, so each pass compares with the count it
    // started from.
    const size_t before = Ledger(kSet).size();
    ASSERT_EQ(p.set(&table_, address), 0u);
    const auto sets = Ledger(kSet);
    ASSERT_EQ(sets.size(), before + 1);
    EXPECT_EQ(sets.back().args, p.args);
    EXPECT_EQ(qorsim::ToHex(sets.back().request), "0a010203");
    uint8_t back[4] = {};
    ASSERT_EQ(p.get(&table_, back), 0u);
    EXPECT_EQ(qorsim::ToHex(back), "0a010203");
    // The reply is the revision byte and then the four address bytes. Only the address reaches the
    // caller, whose array has room for just four.
    EXPECT_EQ(Ledger(kGet).back().args.substr(Ledger(kGet).back().args.size() - 5), "len=5");
    // The controller's own view (getniccfg) agrees.
    EXPECT_EQ(Value(p.key), "10.1.2.3");
  }
}

TEST_F(LanTest, TheMacIsSixBytesAfterTheRevisionAndTheDefaultsAreTheControllersValues) {
  // One byte longer than a MAC and filled with 0xEE: the last byte must still be ee, so the
  // revision byte in the 7-byte reply does not make the copy too long.
  uint8_t mac[7];
  memset(mac, 0xEE, sizeof mac);
  ASSERT_EQ(getNicMacAddr(&table_, mac), 0u);
  EXPECT_EQ(qorsim::ToHex(mac), "001a2b3c4d5eee");
  EXPECT_EQ(Args(kGet), std::vector<std::string>{"channel=1 param=0x05 set=0 block=0 len=7"});
  uint8_t gateway[4];
  ASSERT_EQ(getNicGateway(&table_, gateway), 0u);
  EXPECT_EQ(qorsim::ToHex(gateway), "c0a80001");
  // Starts at 9 so that a result of 0 must have been written by the call.
  uint32_t dhcp = 9;
  ASSERT_EQ(getNicUseDhcpState(&table_, &dhcp), 0u);
  EXPECT_EQ(dhcp, 0u);
}

struct FieldCase {
  const char* name;
  int parameter;
  const char* stored;  // "" for the default
  // Getters and setters share this signature; a setter has its value bound in and leaves the
  // output alone.
  std::function<QorIpmiStatus(QorIpmi*, uint32_t*)> call;
  QorIpmiStatus result;
  uint32_t out;         // checked for a successful read
  const char* written;  // bytes of the one write, "" for none
  // A setter that must keep neighbouring bits reads first and counts 1 here. One that replaces the
  // whole byte, or refuses its value, counts 0.
  size_t reads;
};

class FieldTest : public LanTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTest, ValuesMapOntoTheirBitsAndTheOtherBitsStay) {
  const FieldCase& c = GetParam();
  if (c.stored[0] != '\0') Store(c.parameter, c.stored);
  // A value that no row expects, so a failed call that touches the output is caught below.
  uint32_t out = 0xDEAD;
  EXPECT_EQ(c.call(&table_, &out), c.result);
  EXPECT_EQ(Ledger(kGet).size(), c.reads);
  std::vector<std::string> expected;
  if (c.written[0] != '\0') expected.push_back(c.written);
  // Comparing the whole list catches a missing write, a wrong one and a second one.
  EXPECT_EQ(Sent(kSet), expected);
  if (c.result == 0 && c.written[0] == '\0') {
    EXPECT_EQ(out, c.out);
  }
  // An unknown address source gives status 12 and a refused VLAN ID gives 4; in both cases the
  // output keeps its old value.
  if (c.result != 0) {
    EXPECT_EQ(out, 0xDEADu);
  }
}

// The getters write 16 or 8 bits; the wrappers widen them to the 32-bit output that FieldCase
// uses.
constexpr auto ReadVlanId = stdtest::WidenedRead<uint32_t, uint16_t, getNicVlanID>;
constexpr auto ReadPriority = stdtest::WidenedRead<uint32_t, uint8_t, getNicVlanPriority>;
// Makes, from a setter and a value, a function that fits FieldCase::call.
template <typename V, QorIpmiStatus (*Put)(QorIpmi*, V)>
constexpr auto Writes = stdtest::ValueWrite<uint32_t, V, Put>;
constexpr auto WriteDhcp = Writes<int32_t, setNicUseDhcpState>;
constexpr auto WriteVlanState = Writes<int32_t, setNicVlanState>;
constexpr auto WriteVlanId = Writes<uint32_t, setNicVlanID>;

// The VLAN bytes are stored low byte first. "0570" is 0x7005: the write of 0xABC keeps bits 12 to
// 14 and gives 0x7ABC, sent as "bc7a". For on/off settings only the value 1 means on, so 2 writes
// the DHCP source 01 and clears the VLAN enable bit. An ID of 4096 does not fit in 12 bits and is
// refused before the read.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTest,
    ::testing::Values(
        FieldCase{"SourceOnlyLowNibbleCounts", 4, "12", getNicUseDhcpState, 0, 1, "", 1},
        FieldCase{"SourceStatic", 4, "01", getNicUseDhcpState, 0, 0, "", 1},
        FieldCase{"SourceZeroIsUnknown", 4, "00", getNicUseDhcpState, 12, 0, "", 1},
        FieldCase{"SourceThreeIsUnknown", 4, "03", getNicUseDhcpState, 12, 0, "", 1},
        FieldCase{"DhcpOneWritesTwo", 4, "", WriteDhcp(1), 0, 0, "02", 0},
        FieldCase{"DhcpZeroWritesOne", 4, "", WriteDhcp(0), 0, 0, "01", 0},
        FieldCase{"DhcpTwoWritesOne", 4, "", WriteDhcp(2), 0, 0, "01", 0},
        FieldCase{"VlanIdIsTheLow12Bits", 20, "fe8f", ReadVlanId, 0, 4094, "", 1},
        FieldCase{"VlanEnabledIsBit15", 20, "6480", getNicVlanState, 0, 1, "", 1},
        FieldCase{"VlanDisabled", 20, "6470", getNicVlanState, 0, 0, "", 1},
        FieldCase{"VlanIdKeepsTheEnableBit", 20, "0580", WriteVlanId(100), 0, 0, "6480", 1},
        FieldCase{"VlanIdKeepsBits12To14", 20, "0570", WriteVlanId(0xABC), 0, 0, "bc7a", 1},
        FieldCase{"VlanId4096IsRefused", 20, "0580", WriteVlanId(4096), 4, 0, "", 0},
        FieldCase{"VlanEnable", 20, "6400", WriteVlanState(1), 0, 0, "6480", 1},
        FieldCase{"VlanTwoDisables", 20, "6480", WriteVlanState(2), 0, 0, "6400", 1},
        FieldCase{"VlanDisableKeepsBits12To14", 20, "64f0", WriteVlanState(0), 0, 0, "6470", 1},
        FieldCase{"PriorityRead", 21, "07", ReadPriority, 0, 7, "", 1},
        FieldCase{"PriorityWritesTheLowByte", 21, "", Writes<int32_t, setNicVlanPriority>(0x105), 0, 0, "05", 0},
        FieldCase{"VlanDefaultsToZero", 0, "", ReadVlanId, 0, 0, "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Both setters need the stored bytes to keep the bits they do not change, so without them there is
// nothing correct to write. Two reads for two calls also show that a completion code is not
// retried.
TEST_F(LanTest, AFailedVlanReadSendsNoWrite) {
  Faults("hxl.HXLIPMGetLANConfigurationParameter 1.. cc 0xc1\n");
  EXPECT_EQ(setNicVlanID(&table_, 100), 11u);
  EXPECT_EQ(setNicVlanState(&table_, 1), 11u);
  EXPECT_EQ(Ledger(kGet).size(), 2u);
  EXPECT_TRUE(Ledger(kSet).empty());
}

// ---- Channel access ----

TEST(ChanAccessPlan, EachMemberMakesItsBytesAndMarksTheRightOne) {
  // A plan is two writes of an access byte and a privilege byte, the non-volatile one first. Bits
  // 7-6 of the changed byte are the mark, 0x40 for non-volatile and 0x80 for volatile. On the
  // other byte they are zero, which leaves that setting as it is.
  struct Case {
    ChanAccessEdit edit;
    uint8_t access, privilege;
    int32_t value;
    uint8_t expected[2][2];
  };
  // Row three: 0xDF loses its mark bits and its low three mode bits, leaving 0x18; a value other
  // than 0 sets mode 2, giving 0x1A, and the marks make 0x5A and 0x9A. Alerting works the other
  // way round: bit 5 is a disable bit, so the value 1 clears it (0x3A to 0x1A) and 0 sets it.
  const Case cases[] = {
      {ChanAccessEdit::AccessMode, 0x22, 0x44, 0, {{0x60, 0x04}, {0xA0, 0x04}}},
      {ChanAccessEdit::AccessMode, 0x22, 0x44, 1, {{0x62, 0x04}, {0xA2, 0x04}}},
      {ChanAccessEdit::AccessMode, 0xDF, 0x0F, 7, {{0x5A, 0x0F}, {0x9A, 0x0F}}},
      {ChanAccessEdit::PrivilegeLimit, 0xE2, 0x03, 4, {{0x22, 0x44}, {0x22, 0x84}}},
      {ChanAccessEdit::PefAlerting, 0x3A, 0x14, 1, {{0x5A, 0x04}, {0x9A, 0x04}}},
      {ChanAccessEdit::PefAlerting, 0x1A, 0x14, 0, {{0x7A, 0x04}, {0xBA, 0x04}}},
  };
  for (const Case& c : cases) {
    const ChanAccessWrites w = ChanAccessPlan(c.edit, c.access, c.privilege, c.value);
    // Compares all four bytes at once, the non-volatile pair and then the volatile one.
    EXPECT_EQ(memcmp(w.write, c.expected, sizeof c.expected), 0)
        << static_cast<int>(c.edit) << " access " << int(c.access) << " value " << c.value << ": "
        << qorsim::ToHex(std::vector<uint8_t>(&w.write[0][0], &w.write[0][0] + 4));
  }
}

TEST_F(LanTest, ChannelStateReadsTheNonVolatilePairAndWritesNonVolatileThenVolatile) {
  // Access byte 0x22, then privilege byte 0x44.
  Set("chanaccess.1.nv", "2244");
  EXPECT_EQ(setLanChanState(&table_, 0), 0u);
  EXPECT_EQ(Args(kGetAccess), std::vector<std::string>{"channel=1 which=0x40"});
  EXPECT_EQ(Sent(kSetAccess), (std::vector<std::string>{"6004", "a004"}));
  // Both settings changed their access mode; the privilege bytes (bits 7-6 zero) stayed.
  EXPECT_EQ(Value("chanaccess.1.nv"), "2044");
  // The mark bits are not stored: 0xA0 was sent and 0x20 is kept.
  EXPECT_EQ(Value("chanaccess.1.v"), "2004");
  uint32_t on = 9;
  EXPECT_EQ(getLanChanState(&table_, &on), 0u);
  EXPECT_EQ(on, 0u);
  EXPECT_EQ(setLanChanState(&table_, 1), 0u);
  // The list covers both calls. The second pair starts from the stored 0x20 and sets mode 2 again,
  // which gives 0x62 and 0xA2.
  EXPECT_EQ(Sent(kSetAccess), (std::vector<std::string>{"6004", "a004", "6204", "a204"}));
  EXPECT_EQ(getLanChanState(&table_, &on), 0u);
  EXPECT_EQ(on, 1u);
}

TEST_F(LanTest, PrivilegeLimitCarriesTheMarksOnThePrivilegeByte) {
  // Bits 7-6 of the access byte are set on purpose. Sent back unchanged they would mark that byte
  // for writing too, so the plan clears them and 0xE2 goes out as 0x22.
  Set("chanaccess.1.nv", "e203");
  EXPECT_EQ(setLanChanPrivLimit(&table_, 4), 0u);
  EXPECT_EQ(Sent(kSetAccess), (std::vector<std::string>{"2244", "2284"}));
  EXPECT_EQ(Value("chanaccess.1.nv"), "e204");  // the access byte carried no mark: kept
  EXPECT_EQ(Value("chanaccess.1.v"), "0204");
  uint32_t limit = 0;
  EXPECT_EQ(getLanChanPrivLimit(&table_, &limit), 0u);
  EXPECT_EQ(limit, 4u);
  // A limit of 0 is refused before any request. The two reads counted below are those of the first
  // setter call and of the getter.
  EXPECT_EQ(setLanChanPrivLimit(&table_, 0), 4u);
  EXPECT_EQ(Ledger(kSetAccess).size(), 2u);
  EXPECT_EQ(Ledger(kGetAccess).size(), 2u);
}

TEST_F(LanTest, TheGettersReadOnlyTheNonVolatileSetting) {
  // The two settings differ in both fields: reading the volatile one would give on = 1 and limit 4
  // instead of 0 and 3.
  Set("chanaccess.1.nv", "00e3");
  Set("chanaccess.1.v", "0204");
  uint32_t on = 9, limit = 0;
  EXPECT_EQ(getLanChanState(&table_, &on), 0u);
  EXPECT_EQ(getLanChanPrivLimit(&table_, &limit), 0u);
  EXPECT_EQ(on, 0u);
  EXPECT_EQ(limit, 3u);
  EXPECT_EQ(Args(kGetAccess), (std::vector<std::string>{"channel=1 which=0x40", "channel=1 which=0x40"}));
}

TEST_F(LanTest, AFailedWriteEndsTheReadModifyWriteWhereItStands) {
  // The numbers count access writes over both runs: 1 is the first run's non-volatile write, 2 and
  // 3 are the second run's pair.
  Faults("hxl.HXLIPMSetChannelAccessInfo 1 cc 0xc1\nhxl.HXLIPMSetChannelAccessInfo 3 cc 0xc1\n");
  EXPECT_EQ(setLanChanState(&table_, 0), 11u);
  EXPECT_EQ(Ledger(kSetAccess).size(), 1u);  // no volatile write after the failed first one
  EXPECT_EQ(Value("chanaccess.1.v"), "(none)");
  // Second run: the non-volatile write goes through, the volatile one fails.
  EXPECT_EQ(setLanChanState(&table_, 0), 11u);
  EXPECT_EQ(Ledger(kSetAccess).size(), 3u);
  // The non-volatile change stays although the volatile write failed; nothing is rolled back.
  EXPECT_EQ(Value("chanaccess.1.nv"), "0004");
  EXPECT_EQ(Value("chanaccess.1.v"), "(none)");
  // With the read failing there is no plan to send, so the count of writes stays at 3.
  Faults("hxl.HXLIPMGetChannelAccessInfo 1.. cc 0xc1\n");
  EXPECT_EQ(setLanChanPrivLimit(&table_, 3), 11u);
  EXPECT_EQ(Ledger(kSetAccess).size(), 3u);
}

// ---- Channels ----

TEST_F(LanTest, EveryRequestNamesTheLanChannelFromTheLookUp) {
  // The LAN channel is 3 here instead of 1, so a channel number fixed in the code would show.
  // Channel 5 is there as one that must not be chosen.
  Set("channels", "3:4 5:5");
  uint8_t address[4] = {1, 2, 3, 4};
  uint8_t key[20] = {};
  uint32_t out = 0;
  EXPECT_EQ(setNicIpAddr(&table_, address), 0u);
  EXPECT_EQ(getNicSubnetMask(&table_, address), 0u);
  EXPECT_EQ(setNicVlanID(&table_, 5), 0u);
  EXPECT_EQ(setLanChanPrivLimit(&table_, 2), 0u);
  EXPECT_EQ(getLanChanState(&table_, &out), 0u);
  EXPECT_EQ(setChanSecurityKey(&table_, 1, key), 0u);
  EXPECT_EQ(getChanSecurityKey(&table_, 1, key), 0u);
  size_t requests = 0;
  for (const char* channel : {kGet, kSet, kGetAccess, kSetAccess, kKeys}) {
    for (const auto& rec : Ledger(channel)) {
      ++requests;
      // The channel is the first argument of each record, so the text before the first blank is
      // enough.
      EXPECT_EQ(rec.args.substr(0, rec.args.find(' ')), "channel=3") << channel << ": " << rec.args;
    }
  }
  // One write for the address, one read for the mask, a read and a write for the VLAN ID, a read
  // and two writes for the limit, one read for the state and one request for each key call. The
  // total guards against a loop that passes because it found no records.
  EXPECT_EQ(requests, 10u);
}

TEST_F(LanTest, AFailingChannelLookUpReturnsItsStatusAndSendsNothingElse) {
  // The look-up is a request of its own, not among the five names checked below, so those must
  // stay empty.
  Faults("hxl.HXLIPMGetChannelInfo 1.. cc 0xc1\n");
  uint8_t bytes[20] = {};
  uint32_t out = 0;
  EXPECT_EQ(getNicIpAddr(&table_, bytes), 11u);
  EXPECT_EQ(setNicVlanPriority(&table_, 3), 11u);
  EXPECT_EQ(setLanChanState(&table_, 1), 11u);
  EXPECT_EQ(getLanChanPrivLimit(&table_, &out), 11u);
  EXPECT_EQ(setChanSecurityKey(&table_, 1, bytes), 11u);
  for (const char* channel : {kGet, kSet, kGetAccess, kSetAccess, kKeys}) EXPECT_TRUE(Ledger(channel).empty()) << channel;
}

// ---- Security key and secrets in traces ----

TEST_F(LanTest, TheKeyIsSentAsOperationOneAndReadBackWithoutTheLockByte) {
  // Twenty different byte values, so a shifted or reordered key cannot compare equal.
  uint8_t key[20];
  for (int i = 0; i < 20; ++i) key[i] = static_cast<uint8_t>(0xA0 + i);
  ASSERT_EQ(setChanSecurityKey(&table_, 1, key), 0u);
  ASSERT_EQ(Ledger(kKeys).size(), 1u);
  EXPECT_EQ(Ledger(kKeys)[0].args, "channel=1 op=1 key=1 len=20");
  EXPECT_EQ(qorsim::ToHex(Ledger(kKeys)[0].request), "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3");

  // One byte longer than the key, to show that the call writes 20 bytes and no more.
  uint8_t back[21];
  memset(back, 0xEE, sizeof back);
  ASSERT_EQ(getChanSecurityKey(&table_, 1, back), 0u);
  EXPECT_EQ(Ledger(kKeys)[1].args, "channel=1 op=0 key=1 len=21");
  // The reply has the lock byte 02 in front of the key, which is why 21 bytes are asked for. The
  // caller gets the key from the second byte on.
  EXPECT_EQ(qorsim::ToHex(Ledger(kKeys)[1].response), "02a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3");
  EXPECT_EQ(qorsim::ToHex(back), "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3ee");
}

TEST_F(LanTest, AFailedKeyRequestGives11WithItsOwnTracesOnly) {
  // The set request gets a completion code and the get request after it a reply that is too short.
  // The two calls with a missing argument send nothing, so the ledger ends at 2.
  Faults("hxl.HXLIPMSetChannelSecurityKeys 1 cc 0xc1\nhxl.HXLIPMSetChannelSecurityKeys 2 short\n");
  uint8_t key[20] = {};
  StartTrace();
  EXPECT_EQ(setChanSecurityKey(&table_, 1, key), 11u);
  EXPECT_EQ(getChanSecurityKey(&table_, 1, key), 11u);
  EXPECT_EQ(getChanSecurityKey(nullptr, 1, key), 4u);
  EXPECT_EQ(setChanSecurityKey(&table_, 1, nullptr), 4u);
  const std::string out = StopTrace();
  EXPECT_EQ(linktest::Count(out, "\nHXLIPMSetChannelSecurityKeys IPMI Completion Code: 0xC1 -- Invalid Command\n"), 1u);
  EXPECT_EQ(linktest::Count(out, "\nQorIpmi::getChanSecurityKey: Invalid Input Parameter\n\n"), 1u);
  EXPECT_EQ(linktest::Count(out, "\nQorIpmi::setChanSecurityKey: Invalid Input Parameter\n\n"), 1u);
  // Unlike a failed LAN parameter read, a failed key request adds no return code line.
  EXPECT_EQ(linktest::Count(out, "Return Code:"), 0u);
  EXPECT_EQ(Ledger(kKeys).size(), 2u);
}

TEST_F(LanTest, KeysAndTheCommunityStringNeverShowInATrace) {
  // '#' only in the key sent, '~' only in the stored key, '{' only in the community string.
  uint8_t key[20];
  memset(key, '#', sizeof key);
  // 0x7e is '~', twenty times, stored as key 2 so that it differs from the key sent as key 1.
  Set("chankey.1.2", "7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e");
  const std::string community(18, '{');
  StartTrace();
  EXPECT_EQ(setChanSecurityKey(&table_, 1, key), 0u);
  uint8_t back[20] = {};
  EXPECT_EQ(getChanSecurityKey(&table_, 2, back), 0u);
  EXPECT_EQ(setLanCfgParam(table_.pPrivateData, 16, 18, reinterpret_cast<const uint8_t*>(community.data())), 0u);
  uint8_t read[18] = {};
  EXPECT_EQ(getLanCfgParam(table_.pPrivateData, 16, 0, 0, 18, read), 0u);
  // The counter-check: an address is not secret, and its four '@' must show in the dump. Without
  // that, a trace that printed no data at all would pass too.
  uint8_t address[4] = {'@', '@', '@', '@'};
  EXPECT_EQ(setNicIpAddr(&table_, address), 0u);
  const std::string out = StopTrace();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 20), std::string(20, '~'));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read), 18), std::string(18, '{'));
  for (char secret : {'#', '~', '{'}) EXPECT_EQ(std::count(out.begin(), out.end(), secret), 0) << secret;
  // One for each hidden transfer: the key and the community string, each sent once and read once.
  EXPECT_EQ(linktest::Count(out, "bytes not shown"), 4u);
  EXPECT_EQ(std::count(out.begin(), out.end(), '@'), 4);  // a plain write is dumped
  // The fields of the request itself are still traced. The length 0x13 is 19, the 18 bytes asked
  // for and the revision byte.
  EXPECT_NE(out.find("\nHXLIPMGetLANConfigurationParameter:\nlanChannelNumber: 0x01\nparameterID: 0x10\n"
                     "setSelector: 0x00\nblockSelector: 0x00\nparameterDataLen: 0x13\n\n"),
            std::string::npos);
}

TEST(StdTraceRequest, FieldsWithoutAValueShowZeroAndTheBlankFormEndsEachLineWithABlank) {
  // The forms of the serial privilege limit and the alert state writes.
  const HxlRequestFields row = {
      "HXLIPMSetChannelAccessInfo", {"channelNumber", "accessChannelNumber", "channelDataByte", "channelLimits"}, 1,
      true};
  // The timestamp setting is global to the trace log, so it is kept here and put back after the
  // capture.
  const uint32_t timestamps = traceLogTimestamps;
  // The expected text is compared whole, so it must hold no time.
  TraceLogEnableTimestamps(0);
  TraceLogSetLevel(0xFFFFFFFF);
  testing::internal::CaptureStdout();
  // Three values for four fields: the 1 in the row leaves the first field without a value, so
  // channelNumber shows 0x00 and the values start at accessChannelNumber.
  StdTraceRequest("serial.cpp", 7, row, {2, 0x62, 0x44});
  StdTraceRequest("lan.cpp", 8, kHxlGetChanAccessFields, {1, 0x40});
  const std::string out = testing::internal::GetCapturedStdout();
  TraceLogSetLevel(0);
  TraceLogEnableTimestamps(timestamps);
  EXPECT_EQ(out,
            "DEBUG: serial.cpp [7]: \nHXLIPMSetChannelAccessInfo:\nchannelNumber: 0x00 \naccessChannelNumber: 0x02 \n"
            "channelDataByte: 0x62 \nchannelLimits: 0x44 \n\n"
            "DEBUG: lan.cpp [8]: \nHXLIPMGetChannelAccessInfo:\naccessChannelNumber: 0x01\nchannelData: 0x40\n\n");
}

// ---- Missing arguments ----

TEST_F(LanTest, AMissingTableOrPointerGives4AndSendsNothing) {
  // Compared with the count at the end, so requests made before the calls do not matter.
  const size_t before = Ledger("hxl").size();
  uint8_t bytes[20] = {};
  uint32_t out = 0;
  uint16_t id = 0;
  uint8_t priority = 0;
  QorIpmi* none = nullptr;
  // Each call has one bad argument and the rest valid, so the status can only come from that one.
  // The read of 255 bytes has no null at all: it is refused for its length, which the revision
  // byte would take to 256.
  const std::vector<std::function<QorIpmiStatus()>> calls = {
      [&] { return setLanChanState(none, 1); },        [&] { return getLanChanState(none, &out); },
      [&] { return getLanChanState(&table_, nullptr); }, [&] { return setLanChanPrivLimit(none, 4); },
      [&] { return getLanChanPrivLimit(&table_, nullptr); }, [&] { return setNicGateway(&table_, nullptr); },
      [&] { return getNicGateway(none, bytes); },      [&] { return setNicIpAddr(none, bytes); },
      [&] { return getNicIpAddr(&table_, nullptr); },  [&] { return getNicMacAddr(&table_, nullptr); },
      [&] { return setNicSubnetMask(none, bytes); },   [&] { return getNicSubnetMask(&table_, nullptr); },
      [&] { return setNicUseDhcpState(none, 1); },     [&] { return getNicUseDhcpState(&table_, nullptr); },
      [&] { return setNicVlanState(none, 1); },        [&] { return getNicVlanState(&table_, nullptr); },
      [&] { return setNicVlanID(none, 5); },           [&] { return getNicVlanID(&table_, nullptr); },
      [&] { return getNicVlanID(none, &id); },         [&] { return setNicVlanPriority(none, 1); },
      [&] { return getNicVlanPriority(&table_, nullptr); }, [&] { return getNicVlanPriority(none, &priority); },
      [&] { return setChanSecurityKey(none, 1, bytes); }, [&] { return getChanSecurityKey(&table_, 1, nullptr); },
      [&] { return getLanCfgParam(nullptr, 3, 0, 0, 4, bytes); },
      [&] { return getLanCfgParam(table_.pPrivateData, 3, 0, 0, 4, nullptr); },
      [&] { return getLanCfgParam(table_.pPrivateData, 3, 0, 0, 255, bytes); },
      [&] { return setLanCfgParam(table_.pPrivateData, 3, 4, nullptr); },
  };
  // The index in the message tells which call failed, since the functions carry no name.
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), 4u) << "call " << i;
  EXPECT_EQ(Ledger("hxl").size(), before);
}

}  // namespace
