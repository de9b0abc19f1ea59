// The raw OEM and chassis requests over the stand-in library: the bytes of every request in the
// HXLIPMCommand ledger, the instance searches, the failure rules and the SD card's status word.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ipmi_oem.h"
#include "link_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the raw requests that the power, boot, sensor and SD card calls put on the wire. A test
// stores simulated answers with Set, arms failures with Faults, makes a call through table_, then
// compares the return code, the output values and the bytes that Sent picks from the ledger. The
// ledger grows throughout a test, so back() is the latest request, front() the first, and sizes
// are running totals. TearDown also fails a test whose simulator recorded a violation.
QorIpmiStatus NotReady(QorIpmi*, uint32_t* status) {
  *status = 0;
  // The query itself succeeds and just the status word is 0, so callers see a controller that is
  // not ready rather than a failed query. They answer the first with 8.
  return 0;
}

// Adds the request filter and the closing check to the simulator fixture, so the tests below need
// no set-up or clean-up of their own.
class OemTest : public linktest::SimTableTest {
 protected:
  // The request messages (netFn/LUN, command, data) of the raw requests named `row`.
  std::vector<Bytes> Sent(const std::string& row) const {
    std::vector<Bytes> out;
    // A row matches when the recorded arguments end with it. The size test must come first: with
    // shorter arguments the unsigned subtraction would wrap and compare would throw. Matches keep
    // ledger order, which the request-sequence checks rely on.
    for (const auto& r : Ledger("hxl.HXLIPMCommand"))
      if (r.args.size() >= row.size() && r.args.compare(r.args.size() - row.size(), row.size(), row) == 0)
        out.push_back(r.request);
    return out;
  }
  void TearDown() override {
    // A recorded violation fails the test even when the expectations in its body all held.
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    SimTableTest::TearDown();
  }
};

TEST_F(OemTest, DirectRequestsAndTheirReplies) {
  // The argument 8 travels as the last data byte, behind a 0x03 that the call supplies itself.
  EXPECT_EQ(setBootFlagsClearOverride(&table_, 8), 0u);
  EXPECT_EQ(Sent("chassis.setbootoptions").back(), (Bytes{0x00, 0x08, 0x03, 0x08}));

  Set("boot.flags", "8004000000");
  uint8_t flags[5] = {};
  EXPECT_EQ(getBootFlags(&table_, flags), 0u);
  EXPECT_EQ(Bytes(flags, flags + 5), (Bytes{0x80, 0x04, 0x00, 0x00, 0x00}));
  // The read names 0x05 and two zero bytes. The write below uses the same 0x05, followed by the
  // caller's five flag bytes in unchanged order.
  EXPECT_EQ(Sent("chassis.getbootoptions").back(), (Bytes{0x00, 0x09, 0x05, 0x00, 0x00}));

  const uint8_t write[5] = {0xC0, 0x08, 0x00, 0x00, 0x00};
  EXPECT_EQ(setBootFlags(&table_, write), 0u);
  EXPECT_EQ(Sent("chassis.setbootoptions").back(), (Bytes{0x00, 0x08, 0x05, 0xC0, 0x08, 0x00, 0x00, 0x00}));

  Set("chassis.mac", "aabbccddeeff");
  uint8_t mac[6] = {};
  EXPECT_EQ(getChassisAssignedMACAddress(&table_, mac), 0u);
  EXPECT_EQ(Bytes(mac, mac + 6), (Bytes{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
  EXPECT_EQ(Sent("oem.chassismac").back(), (Bytes{0xC0, 0xC9, 0x01}));

  Set("lom.2", "0112");
  // The argument goes in as the LOM number and comes back as the status, so it must be set again
  // before the next call. With 01 12 stored, asking for 2 yields the second byte, 0x12, and asking
  // for 0 yields the first, 0x01.
  uint8_t lom = 2;
  EXPECT_EQ(getLOMStatus(&table_, &lom), 0u);
  EXPECT_EQ(lom, 0x12);
  Set("lom.0", "0112");
  lom = 0;
  EXPECT_EQ(getLOMStatus(&table_, &lom), 0u);
  EXPECT_EQ(lom, 0x01);
  EXPECT_EQ(Sent("oem.lomstatus").front(), (Bytes{0xC0, 0xC1, 0x02, 0x00, 0x00}));

  uint8_t mode = 0;
  EXPECT_EQ(getNicSelection(&table_, &mode), 0u);
  EXPECT_EQ(mode, 0x02);
  EXPECT_EQ(Sent("oem.nicselection").back(), (Bytes{0xC0, 0x25}));

  // The number counts matching requests from this Faults call on, not from the start of the test:
  // one boot option read has already gone out, yet 1 hits the next one.
  Faults("ipmi.chassis.getbootoptions 1 cc 0xC1\n");
  uint8_t kept[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(getBootFlags(&table_, kept), 11u);
  // A refused read leaves the caller's buffer alone. The null table below gives 4 instead of 11,
  // so bad arguments and failed requests can be told apart.
  EXPECT_EQ(kept[0], 9);
  EXPECT_EQ(getBootFlags(nullptr, kept), 4u);
}

TEST_F(OemTest, MacTableInBlocksOfSixteen) {
  std::string table;
  // Byte i has the high digit i % 16 and the low digit (i * 7) % 16, so byte 3 is 0x35. The
  // pattern repeats every 16 bytes, so it is the request bytes below that prove the block offsets.
  for (int i = 0; i < 40; ++i) table += "0123456789abcdef"[i % 16], table += "0123456789abcdef"[(i * 7) % 16];
  Set("mac.table", table);
  uint8_t length = 0;
  uint8_t out[256] = {};
  EXPECT_EQ(getMacAddress(&table_, &length, out), 0u);
  EXPECT_EQ(length, 40);
  auto sent = Sent("app.getsysinfo");
  ASSERT_EQ(sent.size(), 4u);
  // The first request asks for offset 0 and length 0 and yields the table length. The 40 bytes are
  // then fetched as 16 + 16 + 8, with the offset and the length as the last two request bytes.
  EXPECT_EQ(sent[0], (Bytes{0x18, 0x59, 0x00, 0xDA, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(sent[1], (Bytes{0x18, 0x59, 0x00, 0xDA, 0x00, 0x00, 0, 16}));
  EXPECT_EQ(sent[2], (Bytes{0x18, 0x59, 0x00, 0xDA, 0x00, 0x00, 16, 16}));
  EXPECT_EQ(sent[3], (Bytes{0x18, 0x59, 0x00, 0xDA, 0x00, 0x00, 32, 8}));
  Bytes expected;
  qorsim::FromHex(table, &expected);
  EXPECT_EQ(Bytes(out, out + 40), expected);
  EXPECT_EQ(Bytes(out + 40, out + 48), Bytes(8, 0));  // a whole 16-byte block copied

  // An empty table is a success with length 0, not an error.
  Set("mac.table", "");
  EXPECT_EQ(getMacAddress(&table_, &length, out), 0u);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Sent("app.getsysinfo").size(), 5u);  // one request only

  Set("mac.table", table);
  // Request 1 is the length query and request 2 the first block, which is why the fault is
  // numbered 3.
  Faults("ipmi.app.getsysinfo 3 transport\n");  // the second block
  // The fill shows how far the copy got. A failed call does not roll back, so callers may find
  // part of the table in their buffer.
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(getMacAddress(&table_, &length, out), 11u);
  EXPECT_EQ(Bytes(out, out + 16), Bytes(expected.begin(), expected.begin() + 16));
  EXPECT_EQ(out[16], 0xEE);  // the first block kept, nothing after it
}

TEST_F(OemTest, RedundancyJudgesTheCompletionCode) {
  Set("redundancy.policy", "12");
  uint8_t policy = 7;
  EXPECT_EQ(getQorSensorRedundancyPolicy(&table_, 0, &policy), 0u);
  // The stored byte 0x12 comes back as 2, so the 1 in its upper digit is not part of the result.
  EXPECT_EQ(policy, 2);
  // The three faults fall on the next three calls in order: the policy read gets 0x80, the second
  // policy read 0xC9 and the cap read 0xC9.
  Faults("ipmi.app.getsysinfo 1 cc 0x80\nipmi.app.getsysinfo 2 cc 0xC9\nipmi.app.getsysinfo 3 cc 0xC9\n");
  EXPECT_EQ(getQorSensorRedundancyPolicy(&table_, 0, &policy), 0u);
  // For this read 0x80 is no failure: the call succeeds and the completion code itself becomes the
  // value.
  EXPECT_EQ(policy, 0x80);
  policy = 7;
  EXPECT_EQ(getQorSensorRedundancyPolicy(&table_, 0, &policy), 11u);  // refused: no reading
  EXPECT_EQ(policy, 7);
  uint8_t cap = 9;
  EXPECT_EQ(getQorSensorRedundancyCap(&table_, 0, &cap), 11u);
  // Unlike the policy read, which kept its 7, the cap read clears its output when refused: 9
  // becomes 0.
  EXPECT_EQ(cap, 0);
  EXPECT_EQ(Sent("app.getsysinfo").front(), (Bytes{0x18, 0x59, 0x00, 0xFE, 0x00, 0x00}));

  EXPECT_EQ(setQorSensorRedundancyPolicy(&table_, 0, 3), 0u);
  EXPECT_EQ(Sent("app.setsysinfo").back(), (Bytes{0x18, 0x58, 0xFE, 0x00, 0x03, 0x00, 0x00, 0x00}));
  // The write is stricter than the read: here 0x80 is a failure as well, just like 0xCC.
  Faults("ipmi.app.setsysinfo 1 cc 0x80\nipmi.app.setsysinfo 2 cc 0xCC\n");
  EXPECT_EQ(setQorSensorRedundancyPolicy(&table_, 0, 3), 11u);
  EXPECT_EQ(setQorSensorRedundancyPolicy(&table_, 0, 3), 11u);  // a refused policy is not applied

  // The first case takes the second byte, 0xE0, although the third is 5. The second case has a
  // zero there and takes the third byte. The third case starts with cb and gives 0x80. The call
  // returns 0 in each of them, so the state is the sole sign of trouble.
  struct Case {
    const char* sensor;
    uint8_t state;
  } cases[] = {{"00e005", 0xE0}, {"000005", 5}, {"cb0005", 0x80}};
  for (const Case& c : cases) {
    Set("redundancy.sensor", c.sensor);
    uint8_t state = 1;
    EXPECT_EQ(getQorSensorRedundancyStatus(&table_, 0, &state), 0u) << c.sensor;
    EXPECT_EQ(state, c.state) << c.sensor;
  }
  EXPECT_EQ(Sent("se.sensorreading").back(), (Bytes{0x10, 0x2D, 0x74}));
}

TEST_F(OemTest, PowerRequestsAndCaps) {
  uint16_t cap = 300;
  EXPECT_EQ(setQorPowerGroupCapWatts(&table_, &cap), 0u);
  // 300 is 0x012C and goes out low byte first as 2C 01, with zeros filling the rest of the
  // request.
  EXPECT_EQ(Sent("app.setsysinfo").back(),
            (Bytes{0x18, 0x58, 0xEA, 0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  uint16_t watts = 0;
  EXPECT_EQ(getQorPowerGroupCapWatts(&table_, &watts), 0u);
  EXPECT_EQ(watts, 300);
  // A cap of 0 is accepted but not sent: the call returns 0 and the count of writes stays at 1.
  cap = 0;
  EXPECT_EQ(setQorPowerGroupCapWatts(&table_, &cap), 0u);
  EXPECT_EQ(Sent("app.setsysinfo").size(), 1u);

  // The words are stored low byte first, with one byte between the cap and the maximum: 58 02 is
  // 0x0258, or 600, and c8 00 is 200.
  Set("power.ea", "2c01005802c800");  // cap 300, max 600, min 200
  EXPECT_EQ(getQorPowerGroupMax(&table_, &watts), 0u);
  EXPECT_EQ(watts, 600);
  EXPECT_EQ(getQorPowerGroupMin(&table_, &watts), 0u);
  EXPECT_EQ(watts, 200);
  EXPECT_EQ(Sent("app.getsysinfo").back(), (Bytes{0x18, 0x59, 0x00, 0xEA, 0x00, 0x00}));
  // The two dots keep the fault armed for each later request too. The minimum read then returns 1,
  // not 11, and leaves the caller's 77 in place.
  Faults("ipmi.app.getsysinfo 1.. cc 0xC1\n");
  watts = 77;
  EXPECT_EQ(getQorPowerGroupMin(&table_, &watts), 1u);
  EXPECT_EQ(watts, 77);
  // This call succeeds with 0 even while system information requests are being refused.
  EXPECT_EQ(getQorPowerGetLastDayAvg(&table_, &watts), 0u);
  EXPECT_EQ(watts, 0);

  uint8_t on = 1;
  EXPECT_EQ(enableQorPowerGroupCap(&table_, &on), 0u);
  EXPECT_EQ(Sent("oem.capenable").back(), (Bytes{0xC0, 0xBA, 0x00, 0x01}));
  uint8_t enabled = 0;
  EXPECT_EQ(getQorPowerGroupEnabled(&table_, &enabled), 0u);
  EXPECT_EQ(enabled, 1);
  // The write above starts its data with 0x00 and carries the flag. The read starts with 0x01 and
  // puts 0xFF in the flag's place.
  EXPECT_EQ(Sent("oem.capenable").back(), (Bytes{0xC0, 0xBA, 0x01, 0xFF}));

  uint16_t pcie = 5;
  // The PCIe pair never reaches the wire: the read clears 5 to 0, the write accepts 9, and the
  // ledger holds no request for either.
  EXPECT_EQ(getQorPciePowerAllocation(&table_, &pcie), 0u);
  EXPECT_EQ(pcie, 0);
  EXPECT_EQ(setQorPciePowerAllocation(&table_, 9), 0u);
  EXPECT_TRUE(Sent("oem.pcie").empty());
}

TEST_F(OemTest, InstanceSearches) {
  Set("power.instances", "3");
  Set("power.b3", "d2000a00");
  uint16_t watts = 0;
  EXPECT_EQ(getQorPowerGroupConsumption(&table_, &watts), 0u);
  EXPECT_EQ(watts, 210);
  auto sent = Sent("oem.consumption");
  // The search starts at instance 0 and stops at the first that answers. With just instance 3
  // present that takes four requests, 0 to 3, and d2 00 then reads as 210 watts.
  ASSERT_EQ(sent.size(), 4u);
  for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(sent[i], (Bytes{0xC0, 0xB3, 0x0A, i}));

  Set("power.instances", "");
  watts = 5;
  EXPECT_EQ(getQorPowerGroupConsumption(&table_, &watts), 0u);
  EXPECT_EQ(watts, 0);
  // Without an answer the consumption search gives up after nine requests and still returns 0,
  // with the watts cleared.
  EXPECT_EQ(Sent("oem.consumption").size(), 4u + 9u);
  watts = 5;
  EXPECT_EQ(getQorPowerGroupPeakPower(&table_, &watts), 0u);
  EXPECT_EQ(watts, 0);
  // This search starts at instance 1, not 0, so it gives up after eight requests.
  EXPECT_EQ(Sent("oem.powerstats").size(), 8u);
  EXPECT_EQ(Sent("oem.powerstats").front(), (Bytes{0xC0, 0x9C, 0x0A, 0x01}));
  uint8_t flag = 1;
  // An unanswered clear returns 1, whereas the consumption and peak reads above turned the same
  // silence into a success with 0.
  EXPECT_EQ(clearQorPowerData(&table_, &flag), 1u);
  EXPECT_EQ(Sent("oem.powerclear").size(), 8u);
  EXPECT_EQ(Sent("oem.powerclear").front(), (Bytes{0xC0, 0x9D, 0x0A, 0x01, 0x03}));
  watts = 5;
  EXPECT_EQ(getQorPowerGroupAvailable(&table_, &watts), 1u);  // nothing answered: no reading
  EXPECT_EQ(watts, 5);
  EXPECT_EQ(Sent("oem.psinfo").size(), 8u);

  // A flag of 0 or 2 succeeds without a request, so the count stays at 8. The flag 1 used below
  // does send one.
  for (uint8_t f : {uint8_t{0}, uint8_t{2}}) {
    flag = f;
    EXPECT_EQ(setPowerPeakPowerClear(&table_, &flag), 0u);
  }
  EXPECT_EQ(Sent("oem.powerclear").size(), 8u);
  Set("power.instances", "2");
  flag = 1;
  EXPECT_EQ(setQorPowerCumulPowerClear(&table_, &flag), 0u);
  // The search ended at instance 2. The last byte is 0x01 here, where clearQorPowerData sent 0x03.
  EXPECT_EQ(Sent("oem.powerclear").back(), (Bytes{0xC0, 0x9D, 0x0A, 0x02, 0x01}));
}

TEST_F(OemTest, HeadroomAndOneSupply) {
  // Seven requests fail and the eighth answers, which is still within the limit of eight tries.
  // The first word, 64 00, is 100 watts.
  Set("power.headroom.fail", "7");
  Set("power.headroom", "6400c800");
  uint16_t watts = 0;
  EXPECT_EQ(getQorPowerGetInstHeadroom(&table_, &watts), 0u);
  EXPECT_EQ(watts, 100);
  EXPECT_EQ(Sent("oem.headroom").size(), 8u);
  Set("power.headroom.fail", "100");
  watts = 5;
  // With more failures than tries the call stops after eight, bringing the total to 16, and
  // reports 0 watts as a success.
  EXPECT_EQ(getQorPowerGetPeakHeadroom(&table_, &watts), 0u);
  EXPECT_EQ(watts, 0);
  EXPECT_EQ(Sent("oem.headroom").size(), 16u);

  Set("power.instances", "2");
  // The reply ends with the eight text bytes 41 to 39, the type 01, the maximum 4c 04 read low
  // byte first as 0x044C, and the status 05. The four getters below each take their own part of
  // it.
  Set("power.b0", "b0040c0000000000000041422e30312e3939014c0405");
  uint8_t version[9];
  std::memset(version, 'x', sizeof version);
  EXPECT_EQ(getQorPowerSupplyFwVer(&table_, 2, version), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(version), 9), "AB.01.99x");  // 8 bytes, no terminator
  uint16_t type = 0;
  EXPECT_EQ(getQorPowerSupplyType(&table_, 2, &type), 0u);
  EXPECT_EQ(type, 1);
  uint16_t maxOut = 0;
  EXPECT_EQ(getQorPowerSupplyMaxOpPower(&table_, 2, &maxOut), 0u);
  EXPECT_EQ(maxOut, 0x044C);
  uint8_t status = 0;
  EXPECT_EQ(getQorPowerSupplyStatus(&table_, 2, &status), 0u);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(Sent("oem.psinfo").back(), (Bytes{0xC0, 0xB0, 0x0A, 0x02}));
  std::memset(version, 'x', sizeof version);
  // Silence is a success here as well. Just the first byte is zeroed, so the rest of the buffer
  // still holds old content.
  EXPECT_EQ(getQorPowerSupplyFwVer(&table_, 4, version), 0u);  // supply 4 does not answer
  EXPECT_EQ(version[0], 0);
  EXPECT_EQ(version[1], 'x');
}

TEST_F(OemTest, ReadinessGatesPowerSdAndNicButNotBootFlags) {
  // The calls reach the readiness query through the table, so replacing the pointer is enough to
  // block them before they send anything.
  table_.getQorStatus = NotReady;
  uint8_t mode = 0;
  EXPECT_EQ(getNicSelection(&table_, &mode), 8u);
  uint16_t watts = 0;
  EXPECT_EQ(getQorPowerGroupConsumption(&table_, &watts), 8u);
  uint32_t size = 0, word = 0;
  EXPECT_EQ(getQorMemvolSDSize(&table_, &size, &word), 8u);
  EXPECT_TRUE(Ledger("hxl.HXLIPMCommand").empty());
  uint8_t flags[5];
  EXPECT_EQ(getBootFlags(&table_, flags), 0u);
  EXPECT_EQ(Ledger("hxl.HXLIPMCommand").size(), 1u);
}

TEST_F(OemTest, SdCardInformationAndTheStatusWord) {
  // After the status byte 00, the byte 9d supplies the five flags. The sizes follow low byte
  // first: 00 40 00 00 is 0x4000 and c0 30 00 00 is 0x30C0.
  Set("sd.card", "009d00400000c0300000");
  struct Case {
    QorIpmiStatus (*read)(QorIpmi*, uint32_t*, uint32_t*);
    uint32_t value;
  } cases[] = {
      {getQorMemvolSDHealth, 1},      {getQorMemvolSDPresent, 1}, {getQorMemvolSDWriteProtect, 1},
      {getQorMemvolSDEnabled, 1},     {getQorMemvolSDInitialized, 1}, {getQorMemvolSDSize, 0x4000},
      {getQorMemvolSDAvailableSize, 0x30C0},
  };
  for (const Case& c : cases) {
    uint32_t value = 7, word = 7;
    EXPECT_EQ(c.read(&table_, &value, &word), 0u);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(word, 0u);
  }
  EXPECT_EQ(Sent("oem.memvol").front(), (Bytes{0xC0, 0xA4, 0x00, 0x00, 0x00}));

  Set("sd.card", "059d00400000c0300000");
  Set("sd.cc", "0x80");  // the card answers completion code 0x80 with its data
  uint32_t value = 0, word = 0;
  EXPECT_EQ(getQorMemvolSDSize(&table_, &value, &word), 0u);
  // The word joins two sources: the reply's first data byte, 05, shifted left by 16, and the
  // completion code 0x80 in the low byte. The size is still delivered beside this non-zero word.
  EXPECT_EQ(word, 0x00050080u);
  EXPECT_EQ(value, 0x4000u);
  MemvolPartitionLabel label = {{'x', 'x', 'x', 'x', 'x', 'x'}};
  uint32_t boot = 9;
  EXPECT_EQ(getQorMemvolSDBootPartition(&table_, &boot, &label, &word), 0u);
  EXPECT_EQ(word, 0x00050080u);
  EXPECT_EQ(boot, 9u);  // a non-zero status word fills nothing more
  EXPECT_EQ(label.text[0], 'x');

  // Without any reply there is nothing to build a word from, so the call returns 11 and the
  // caller's 3 survives.
  Faults("ipmi.oem.memvol 1.. transport\n");
  word = 3;
  EXPECT_EQ(getQorMemvolSDSize(&table_, &value, &word), 11u);
  EXPECT_EQ(word, 3u);
}

// A fault of one sub-command gives its status word; a faulted change is not applied.
TEST_F(OemTest, ASubCommandFaultGivesItsStatusWord) {
  const MemvolPartitionLabel label = {{'B', 'A', 'C', 'K', 'U', 'P'}};
  uint32_t word = 0;
  ASSERT_EQ(MemvolPartitionCreate(&table_, 3, &label, 1, 4, 1, 512, &word), 0u);
  // 22 and 11 are sub-command bytes in hex: 0x22 changes the access type and 0x11 reads partition
  // information. Each is counted on its own, so the read fault waits until after both changes.
  Faults("memvol.22 1 cc 0x080000\nmemvol.22 2 cc 0x1A0002\nmemvol.11 1 cc 0x000007\n");
  const uint32_t mask = 0x0004;
  // The return code is 0 although the change was refused. A caller must look at the status word to
  // notice.
  EXPECT_EQ(setMemvolPartitionAccessType(&table_, 0, &mask, &word), 0u);
  EXPECT_EQ(word, 0x00080000u);
  EXPECT_EQ(setMemvolPartitionAccessType(&table_, 0, &mask, &word), 0u);
  EXPECT_EQ(word, 0x001A0002u);
  uint32_t access = 9;
  EXPECT_EQ(getMemvolPartitionAccessType(&table_, 3, &access, &word), 0u);
  EXPECT_EQ(word, 0x00000007u);
  EXPECT_EQ(access, 1u) << "neither refused change was applied; the faulted read still answers";
  EXPECT_EQ(getMemvolPartitionAccessType(&table_, 3, &access, &word), 0u);
  EXPECT_EQ(word, 0u);
}

TEST_F(OemTest, PartitionsCreatedAttachedAndRead) {
  const MemvolPartitionLabel label = {{'B', 'A', 'C', 'K', 'U', 'P'}};
  uint32_t word = 0;
  EXPECT_EQ(MemvolPartitionCreate(&table_, 3, &label, 1, 4, 1, 512, &word), 0u);
  // The arguments 1, 4 and 1 fit into 0xA1 as 1 + (4 << 3) + (1 << 7), or 1 + 32 + 128. The size
  // 512 is 0x0200 and follows low byte first.
  EXPECT_EQ(Sent("oem.memvol").back(), (Bytes{0xC0, 0xA4, 0x20, 0x03, 'B', 'A', 'C', 'K', 'U', 'P', 0xA1, 0x00,
                                              0x02, 0x00, 0x00, 0x00, 0x00}));
  // The argument's high byte, 0x01, is sent first and its low byte, 0x04, second, unlike the size
  // above. Partition 3 is bit 2 of the mask, hence 0x04.
  EXPECT_EQ(setMemvolPartitionAttach(&table_, 0x0104, &word), 0u);
  EXPECT_EQ(Sent("oem.memvol").back(), (Bytes{0xC0, 0xA4, 0x12, 0x01, 0x04, 0x00, 0x00}));
  uint16_t mask = 0;
  EXPECT_EQ(getQorMemvolPartitionIndexInfo(&table_, &mask, &word), 0u);
  EXPECT_EQ(mask, 0x0004);
  struct Case {
    QorIpmiStatus (*read)(QorIpmi*, uint32_t, uint32_t*, uint32_t*);
    uint32_t value;
  } cases[] = {{getMemvolPartitionEmulationType, 1}, {getMemvolPartitionAccessType, 1},
               {getMemvolPartitionAttachState, 1},   {getMemvolPartitionFormatType, 4},
               {getMemvolPartitionSize, 512}};
  for (const Case& c : cases) {
    uint32_t value = 99;
    EXPECT_EQ(c.read(&table_, 3, &value, &word), 0u);
    EXPECT_EQ(value, c.value);
  }
  MemvolPartitionLabel back = {};
  EXPECT_EQ(getMemvolPartitionOSVolLabel(&table_, 3, &back, &word), 0u);
  EXPECT_EQ(std::memcmp(back.text, "BACKUP", 6), 0);
  EXPECT_EQ(Sent("oem.memvol").back(), (Bytes{0xC0, 0xA4, 0x11, 0x03}));

  // The size query asks twice; the second answer decides.
  const size_t before = Sent("oem.memvol").size();
  // The failure of the first request is not reported: the call returns 0 and the size from the
  // second.
  Faults("ipmi.oem.memvol 1 transport\n");
  uint32_t size = 0;
  EXPECT_EQ(getMemvolPartitionSize(&table_, 3, &size, &word), 0u);
  EXPECT_EQ(size, 512u);
  auto sent = Sent("oem.memvol");
  ASSERT_EQ(sent.size(), before + 2);
  EXPECT_EQ(sent[before], sent[before + 1]);
  EXPECT_EQ(sent[before], (Bytes{0xC0, 0xA4, 0x11, 0x03, 0x00, 0x00}));

  uint32_t access = 0x0004;
  EXPECT_EQ(setMemvolPartitionAccessType(&table_, 0, &access, &word), 0u);
  EXPECT_EQ(Sent("oem.memvol").back(), (Bytes{0xC0, 0xA4, 0x22, 0x00, 0x04, 0x00}));
  EXPECT_EQ(MemvolPartitionDelete(&table_, 0x0004, &word), 0u);
  EXPECT_EQ(getQorMemvolPartitionIndexInfo(&table_, &mask, &word), 0u);
  EXPECT_EQ(mask, 0);
}

TEST_F(OemTest, BootPartitionAndStatusRecords) {
  uint32_t word = 0;
  const MemvolPartitionLabel label = {{'V', 'M', 'D', 'I', 'S', 'K'}};
  uint32_t value = 0;
  // A value of 0 sets the byte after 0x14 to 1 and leaves the index 0. The value 2 below clears
  // that byte and sends the index 2.
  EXPECT_EQ(setQorMemvolSDBootPartition(&table_, &value, &label, &word), 0u);
  EXPECT_EQ(Sent("oem.memvol").back(),
            (Bytes{0xC0, 0xA4, 0x14, 0x01, 0x00, 'V', 'M', 'D', 'I', 'S', 'K', 0x00, 0x00}));
  value = 2;
  EXPECT_EQ(setQorMemvolSDBootPartition(&table_, &value, &label, &word), 0u);
  EXPECT_EQ(Sent("oem.memvol").back(),
            (Bytes{0xC0, 0xA4, 0x14, 0x00, 0x02, 'V', 'M', 'D', 'I', 'S', 'K', 0x00, 0x00}));
  MemvolPartitionLabel back = {};
  uint32_t boot = 0;
  EXPECT_EQ(getQorMemvolSDBootPartition(&table_, &boot, &back, &word), 0u);
  EXPECT_EQ(boot, 2u);
  EXPECT_EQ(std::memcmp(back.text, "VMDISK", 6), 0);

  // In order: status 1a (26), percent 32 (50), four data bytes read low byte first as 1, command
  // code 21 and partition index 1a.
  Set("sd.op.0", "1a3201000000211a");
  MemvolStatusRecord card = {};
  EXPECT_EQ(getQorMemvolSDStatus(&table_, &card, &word), 0u);
  EXPECT_EQ(card.status, 26);
  EXPECT_EQ(card.percent, 50);
  EXPECT_EQ(card.commandCode, 0x21);
  EXPECT_EQ(card.partitionIndex, 0x1A);
  EXPECT_EQ(card.data, 1u);

  // The card's own status byte is 7, so the 8 in the final status word cannot be the card's.
  Set("sd.card", "070000000000000000");
  // One request goes out per partition, so the ninth failing leaves records 0 to 7 filled, record
  // 8 zero and the status word unchanged.
  Faults("ipmi.oem.memvol 9 transport\n");
  MemvolStatusRecord records[16] = {};
  word = 0xABCD;
  EXPECT_EQ(getQorMemvolPartitionStatus(&table_, records, &word), 11u);
  EXPECT_EQ(word, 0xABCDu);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(records[k].status, 8) << k;
    EXPECT_EQ(records[k].partitionIndex, k + 1) << k;
  }
  EXPECT_EQ(records[8].partitionIndex, 0);
  Faults("");
  EXPECT_EQ(getQorMemvolPartitionStatus(&table_, records, &word), 0u);
  EXPECT_EQ(records[15].partitionIndex, 16);
  EXPECT_EQ(word, 0x00080000u);  // data 0 of the selector-16 reply (its status byte)
}

TEST_F(OemTest, AddnInfoByte) {
  Set("generation", "10");
  EXPECT_EQ(getQorAddnInfo(&table_), 1u);
  EXPECT_EQ(Sent("app.getsysinfo").back(), (Bytes{0x18, 0x59, 0x00, 0xDD, 0x02, 0x00}));
  Set("generation", "13");
  EXPECT_EQ(getQorAddnInfo(&table_), 0u);
  // The result is a flag, not a status code: a failed read gives 1, the same as generation 10
  // does.
  Faults("ipmi.app.getsysinfo 1 transport\n");
  EXPECT_EQ(getQorAddnInfo(&table_), 1u);
}

}  // namespace
