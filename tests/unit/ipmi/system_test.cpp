// System information, generation, FRU field, device ID, chassis, watchdog and IPv6 alert
// destinations over the stand-in library.
#include <gtest/gtest.h>

#include <cstring>

#include "ipmi_system.h"
#include "link_test_support.h"
#include "qoripmi.h"
#include "vclock.h"

namespace {

class SystemTest : public linktest::SimTableTest {
 protected:
  void TearDown() override {
    // Looked at before the base class tears down, while the ledger and state of this test are
    // still in place.
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    SimTableTest::TearDown();
  }
  size_t Requests() const { return Ledger("hxl.HXLIPMGetSystemInfoParameter").size(); }
};

// Requests and characters follow from the length: the first set carries 14 characters, each later
// one up to 16, and reading stops at a limit on the number of sets.
struct StringCase {
  const char* name;
  uint8_t parameter;
  size_t length;
  size_t requests;
  size_t characters;
};

class StringParameterTest : public SystemTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(StringParameterTest, SetsAreReadAsTheLengthAsksAndTheTextIsCut) {
  const StringCase& c = GetParam();
  std::string text;
  // The letters repeat every 26 characters while sets advance by 16, so a set copied to the wrong
  // place or read twice changes the text.
  for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('A' + i % 26);
  char key[16];
  snprintf(key, sizeof key, "sysinfo.%02x", c.parameter);
  Set(key, text);
  // Starts at a value that the operation has to replace with 0, and the buffer is filled with x so
  // that a missing terminator shows up in the comparison.
  uint32_t encoding = 9;
  char out[256];
  memset(out, 'x', sizeof out);
  auto op = c.parameter == 1 ? getBiosVersion : c.parameter == 2 ? getHostname : getOsName;
  EXPECT_EQ(op(&table_, &encoding, out), 0u);
  EXPECT_EQ(encoding, 0u);
  EXPECT_EQ(Requests(), c.requests);
  EXPECT_EQ(std::string(out), text.substr(0, c.characters));
}

// For 100 characters, 86 remain after the first set and need six more, so seven requests. Length
// 255 would need 17 sets but stops at 16, which hold 14 + 15 * 16 = 254 characters. The OS name
// stops at four sets, 14 + 3 * 16 = 62. An empty string still costs one request, because the
// length arrives in the first set.
INSTANTIATE_TEST_SUITE_P(Cases, StringParameterTest,
                         ::testing::Values(StringCase{"Length14", 2, 14, 1, 14}, StringCase{"Length15", 2, 15, 2, 15},
                                           StringCase{"Length30", 1, 30, 2, 30},
                                           StringCase{"Length100", 2, 100, 7, 100},
                                           StringCase{"Length255", 2, 255, 16, 254},
                                           StringCase{"OsName100", 4, 100, 4, 62},
                                           StringCase{"OsName62", 4, 62, 4, 62},
                                           StringCase{"Empty", 1, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemTest, StringRequestsCarryTheParameterAndEachSetSelector) {
  // 14 + 16 = 30 characters fit in two sets, so the 31st forces set 2.
  Set("sysinfo.02", "a-host-name-of-31-characters-xy");
  uint32_t encoding = 0;
  char out[256];
  ASSERT_EQ(getHostname(&table_, &encoding, out), 0u);
  std::vector<std::string> args;
  for (const auto& rec : Ledger("hxl.HXLIPMGetSystemInfoParameter")) args.push_back(rec.args);
  EXPECT_EQ(args, (std::vector<std::string>{"param=0x02 set=0 block=0 len=18", "param=0x02 set=1 block=0 len=18",
                                            "param=0x02 set=2 block=0 len=18"}));
}

TEST_F(SystemTest, ANonAsciiEncodingHandsOutTheRawBytesBesideTheEncoding) {
  Set("sysinfo.01", "abc");
  // The low four bits are the encoding, so 0x12 is reported as 2.
  Set("sysinfo.01.encoding", "0x12");
  uint32_t encoding = 0;
  char out[256];
  ASSERT_EQ(getBiosVersion(&table_, &encoding, out), 0u);
  EXPECT_EQ(encoding, 2u);
  // The raw bytes begin with the length byte 3. The literal is split because a, b and c are hex
  // digits and would otherwise be read as part of the \x escape; the explicit size avoids relying
  // on a terminator.
  EXPECT_EQ(std::string(out, 4), std::string("\x03" "abc", 4));
}

TEST_F(SystemTest, AFailedSetFailsTheStringReadWith11) {
  // A 40-character name needs three sets, so request 2 fails in the middle of the text.
  Faults("hxl.HXLIPMGetSystemInfoParameter 2 cc 0xc9\n");
  Set("sysinfo.02", std::string(40, 'h'));
  uint32_t encoding = 0;
  char out[256];
  EXPECT_EQ(getHostname(&table_, &encoding, out), 11u);
  EXPECT_EQ(getHostname(&table_, nullptr, out), 4u);
  EXPECT_EQ(getHostname(nullptr, &encoding, out), 4u);
}

// Generation is what the caller should receive and requests is how many sets were fetched, which
// depends on the stored length byte alone.
struct GenerationCase {
  const char* name;
  const char* length;  // stored length byte of parameter 0xdd
  uint8_t generation;
  size_t requests;
};

class GenerationTest : public SystemTest, public ::testing::WithParamInterface<GenerationCase> {};

TEST_P(GenerationTest, TheGenerationIsByte40AndNeedsALengthOf31) {
  const GenerationCase& c = GetParam();
  Set("generation", "11");
  Set("sysinfo.dd.length", c.length);
  // Preset to 77 so that the 0 reported for a short record is seen to be written by the call,
  // which still returns success.
  uint8_t generation = 77;
  EXPECT_EQ(getGenInfo(&table_, &generation), 0u);
  EXPECT_EQ(generation, c.generation);
  EXPECT_EQ(Requests(), c.requests);
}

// The sets hold 14 and then 16 bytes: length 30 is complete after two requests, 31 needs a third
// and 48 a fourth. At 30 the record is one byte too short, so the generation is given as 0.
INSTANTIATE_TEST_SUITE_P(Cases, GenerationTest,
                         ::testing::Values(GenerationCase{"Length30", "30", 0, 2},
                                           GenerationCase{"Length31", "31", 11, 3},
                                           GenerationCase{"Length48", "48", 11, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemTest, AFailedGenerationReadLeavesTheByteAlone) {
  Faults("hxl.HXLIPMGetSystemInfoParameter 1 cc 0xc1\n");
  uint8_t generation = 77;
  EXPECT_EQ(getGenInfo(&table_, &generation), 11u);
  EXPECT_EQ(generation, 77);
  EXPECT_EQ(getGenInfo(&table_, nullptr), 4u);
}

// The top two bits of the first argument select the type and the low six give the byte count. The
// size argument is one more than the data bytes passed.
TEST(DecodeString, FruFieldsBySixBitBcdPlusAndPlainTypes) {
  char out[64];
  // 6-bit packed "ABCDEFGH": six bytes give eight characters.
  const uint8_t packed[] = {0xA1, 0x38, 0x92, 0xA5, 0x79, 0xA2};
  // 0x86 is type 2 with 6 bytes. Characters are taken from the low bits up: 0xA1 gives 0x21, plus
  // 0x20 is 'A'; its two left-over bits join the low four of 0x38 to give 0x22, which is 'B'.
  decodeString(0x86, packed, 7, out);
  EXPECT_STREQ(out, "ABCDEFGH");
  const uint8_t bcd[] = {0x21, 0xBA};
  // The low nibble comes first, so 0x21 reads "12"; nibble A is a space, B a dash and, in the next
  // case, C a dot.
  decodeString(0x42, bcd, 3, out);
  EXPECT_STREQ(out, "12 -");
  const uint8_t bcdDot[] = {0xC9};
  decodeString(0x41, bcdDot, 2, out);
  EXPECT_STREQ(out, "9.");
  const uint8_t plain[] = {'F', 'o', 'o'};
  decodeString(0xC3, plain, 4, out);
  EXPECT_STREQ(out, "Foo");
  decodeString(0x03, plain, 4, out);
  EXPECT_STREQ(out, "Foo");
  // A field that claims more bytes than its area holds stops at the area's end.
  decodeString(0xFF, plain, 4, out);
  EXPECT_STREQ(out, "Foo");
  // At most 63 characters.
  uint8_t long6[63];
  memset(long6, 0, sizeof long6);
  // The zero bytes decode to spaces, which strlen counts; 63 of them and the terminator just fill
  // out.
  decodeString(0xBF, long6, 64, out);  // 63 bytes of 6-bit packed would be 84 characters
  EXPECT_EQ(strlen(out), 63u);
}

TEST_F(SystemTest, SysInfoCollectsFruFieldDescriptionTagAndRevision) {
  // Byte 1 gives the area length in units of 8 bytes, byte 3 is the type/length byte (0xc6: plain
  // text, 6 bytes), and the text starts at byte 4.
  Set("fru.area4", "0102" "00" "c6" "526573656c6c" "0000000000000000");
  Set("sysinfo.d1", "My rack server");
  Set("sysinfo.c5", "ABCDEFGHIJKL");  // length 12: seven characters stay
  Set("sysinfo.f4", "3");
  SysInfoRecord rec;
  // A non-zero fill, so that fields left unwritten cannot pass for terminated strings or zero
  // values.
  memset(&rec, 0x55, sizeof rec);
  ASSERT_EQ(getSysInfo(&table_, &rec), 0u);
  EXPECT_STREQ(rec.resellerName, "Resell");
  EXPECT_EQ(rec.descriptionEncoding, 0);
  EXPECT_STREQ(rec.description, "My rack server");
  EXPECT_EQ(std::string(rec.unitTag, 7), "ABCDEFG");
  EXPECT_EQ(rec.revision, 3);
  auto fru = Ledger("hxl.HXLIPMReadFRUData");
  ASSERT_EQ(fru.size(), 1u);
  EXPECT_EQ(fru[0].args, "rsSA=0x20 channel=0 dev=0 area=4 rec=0");
}

TEST_F(SystemTest, TheDefaultFruAreaHoldsTheWholeResellerName) {
  SysInfoRecord rec;
  ASSERT_EQ(getSysInfo(&table_, &rec), 0u);
  EXPECT_STREQ(rec.resellerName, "Reseller Name");
}

TEST_F(SystemTest, AFruFieldLongerThanItsAreaIsCutAtTheAreaEnd) {
  // Area of 8 bytes: the field (type/length 0xff = 63 bytes) may use bytes 4 to 7 only.
  Set("fru.area4", "0101" "00" "ff" "41424344" "45464748494a");
  SysInfoRecord rec;
  ASSERT_EQ(getSysInfo(&table_, &rec), 0u);
  EXPECT_STREQ(rec.resellerName, "ABCD");
}

TEST_F(SystemTest, AFailingRevisionReadGives255AndSuccess) {
  Faults("hxl.HXLIPMGetSystemInfoParameter 3 cc 0xcb\n");  // 0xd1 (one set), 0xc5, then 0xf4
  // The description must fit into one set. With more than 14 characters it would take a second
  // request, and the rule above would then hit the 0xc5 read instead of the revision.
  Set("sysinfo.d1", "short");
  SysInfoRecord rec;
  EXPECT_EQ(getSysInfo(&table_, &rec), 0u);
  EXPECT_EQ(rec.revision, 255);
}

TEST_F(SystemTest, AFruReadWithoutReplyLeavesTheFieldEmptyButAFailedOneFails) {
  // Each getSysInfo call makes one FRU read, so rule 1 belongs to the first call and rule 2 to the
  // second.
  Faults("hxl.HXLIPMReadFRUData 1 short\nhxl.HXLIPMReadFRUData 2 cc 0xcb\n");
  SysInfoRecord rec;
  EXPECT_EQ(getSysInfo(&table_, &rec), 0u);
  EXPECT_STREQ(rec.resellerName, "");
  EXPECT_EQ(getSysInfo(&table_, &rec), 11u);
  EXPECT_EQ(getSysInfo(&table_, nullptr), 4u);
}

TEST_F(SystemTest, DeviceIdChassisAndWatchdogCopyTheirAnswers) {
  Set("bmc.deviceid", "2081071002bfe7bd00000100010203");
  Set("chassis.status", "41102001");
  Set("watchdog", "0401000058025702");
  BmcDeviceIdRecord id;
  ASSERT_EQ(getBmcInfo(&table_, &id), 0u);
  EXPECT_EQ(id.firmwareRevision1, 0x07);
  EXPECT_EQ(id.auxFirmwareRevision[3], 0x03);
  uint32_t chassis = 0;
  ASSERT_EQ(getChassisStatus(&table_, &chassis), 0u);
  // The four status bytes 41 10 20 01 are put together with the first byte lowest.
  EXPECT_EQ(chassis, 0x01201041u);
  WatchdogTimerRecord wd;
  ASSERT_EQ(getWatchdogTimer(&table_, &wd), 0u);
  EXPECT_EQ(wd.presentCountdown[0], 0x57);
  EXPECT_EQ(getBmcInfo(&table_, nullptr), 4u);
  EXPECT_EQ(getChassisStatus(&table_, nullptr), 4u);
  EXPECT_EQ(getWatchdogTimer(nullptr, &wd), 4u);
}

TEST_F(SystemTest, ChassisControlSwitchesPowerAndACompletionCodeIsNotRetried) {
  EXPECT_EQ(executeChassisCtrl(&table_, 0x100), 0u);  // low byte 0: power down
  // Starts with bit 0 set, so the power bit must really come back cleared.
  uint32_t chassis = 1;
  ASSERT_EQ(getChassisStatus(&table_, &chassis), 0u);
  EXPECT_EQ(chassis & 1, 0u);
  Faults("hxl.HXLIPMChassisControl 1 cc 0xc1\n");  // counted from the rule on
  EXPECT_EQ(executeChassisCtrl(&table_, 1), 11u);
  auto calls = Ledger("hxl.HXLIPMChassisControl");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, "control=0");
  EXPECT_EQ(calls[1].result, "status=0xc1");
}

TEST_F(SystemTest, TimedOutRequestsAreSentFourTimesWithAPauseAfterEach) {
  Faults("hxl.HXLIPMChassisControl 1.. timeout\nhxl.HXLIPMGetDeviceID 1x2 timeout 3\n");
  // Pauses run on a virtual clock, so the test can measure them without waiting.
  const long long start = qortest::VirtualSleptMs();
  EXPECT_EQ(executeChassisCtrl(&table_, 2), 11u);
  // Four attempts with 1000 ms after each, the last one included.
  EXPECT_EQ(qortest::VirtualSleptMs() - start, 4000);
  EXPECT_EQ(Ledger("hxl.HXLIPMChassisControl").size(), 4u);
  // Two time-outs, then the answer; the slave address is asked before every attempt.
  BmcDeviceIdRecord id;
  EXPECT_EQ(getBmcInfo(&table_, &id), 0u);
  EXPECT_EQ(qortest::VirtualSleptMs() - start, 6000);
  EXPECT_EQ(Ledger("hxl.HXLIPMGetDeviceID").size(), 3u);
  // Three attempts at the device ID account for the three extra address requests, so the chassis
  // control attempts above asked for none.
  EXPECT_EQ(Ledger("hxl.HXLIPMGetBMCSlaveAddress").size(), 1u + 3u);  // one at start-up
}

TEST_F(SystemTest, SysInfoFailsWithoutALoadedLibrary) {
  QorIpmi empty = {};
  SysInfoRecord rec;
  uint8_t generation = 5;
  EXPECT_EQ(getSysInfo(&empty, &rec), 11u);
  EXPECT_EQ(getGenInfo(&empty, &generation), 4u);  // no private data
  EXPECT_EQ(generation, 5);
}

// The first block has 7 bytes ahead of the text and room for 11 characters; later blocks have 2
// bytes ahead and room for 16. Twelve characters thus give lengths 18 and 3.
struct Ipv6Case {
  const char* name;
  size_t length;
  std::vector<std::string> writes;  // "len=<n>" of each block
};

class Ipv6Test : public SystemTest, public ::testing::WithParamInterface<Ipv6Case> {};

TEST_P(Ipv6Test, AddressesAreWrittenInSetsAndReadBack) {
  const Ipv6Case& c = GetParam();
  std::string address;
  for (size_t i = 0; i < c.length; ++i) address += "0123456789abcdef:"[i % 17];
  ASSERT_EQ(setPetIpv6AlertDest(&table_, 2, address.c_str()), 0u);
  std::vector<std::string> writes;
  for (const auto& rec : Ledger("hxl.HXLIPMSetSystemInfoParameter")) writes.push_back(rec.args);
  EXPECT_EQ(writes, c.writes);
  // The longest case is 39 characters, which leaves one byte for the terminator.
  char back[40];
  memset(back, 'x', sizeof back);
  ASSERT_EQ(getPetIpv6AlertDest(&table_, 2, back), 0u);
  EXPECT_EQ(std::string(back), address);
  // Reading takes one request for the first 11 characters and one for every further 16 or part of
  // 16: 39 leaves 28, so two more.
  EXPECT_EQ(Requests(), 1 + (c.length > 11 ? (c.length - 11 + 15) / 16 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ipv6Test,
    ::testing::Values(Ipv6Case{"Empty", 0, {"param=0xf0 len=7"}}, Ipv6Case{"Eleven", 11, {"param=0xf0 len=18"}},
                      Ipv6Case{"Twelve", 12, {"param=0xf0 len=18", "param=0xf0 len=3"}},
                      Ipv6Case{"TwentySeven", 27, {"param=0xf0 len=18", "param=0xf0 len=18"}},
                      Ipv6Case{"ThirtyNine", 39, {"param=0xf0 len=18", "param=0xf0 len=18", "param=0xf0 len=14"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemTest, Ipv6BlocksCarryTheSetSelectorDestinationAndLength) {
  ASSERT_EQ(setPetIpv6AlertDest(&table_, 3, "fe80::1:2:3:4:5"), 0u);
  auto writes = Ledger("hxl.HXLIPMSetSystemInfoParameter");
  ASSERT_EQ(writes.size(), 2u);
  // The bytes are set 0, destination 3, a zero, the length byte, three zeros and 11 characters.
  // The length byte counts three more than the text: 15 + 3 = 18.
  const std::vector<uint8_t> set0 = {0, 3, 0, 18, 0, 0, 0, 'f', 'e', '8', '0', ':', ':', '1', ':', '2', ':', '3'};
  const std::vector<uint8_t> set1 = {1, 3, ':', '4', ':', '5'};
  EXPECT_EQ(writes[0].request, set0);
  EXPECT_EQ(writes[1].request, set1);
}

TEST_F(SystemTest, Ipv6ReadsOfALongStoredTextStayWithinTheCallersBuffer) {
  Set("sysinfo.f0.1.0", "000100" "ff" "000000" "6161616161616161616161");  // length byte 255 -> 252 characters
  // 252 characters need 16 sets after the first, so each of them is stored with 16 letters f. The
  // modulo keeps the selector a single digit after the leading zero.
  for (int set = 1; set <= 16; ++set) {
    Set("sysinfo.f0.1." + std::to_string(set), "0" + std::to_string(set % 10) + "01" + std::string(32, '6'));
  }
  char back[40];
  ASSERT_EQ(getPetIpv6AlertDest(&table_, 1, back), 0u);
  EXPECT_EQ(strlen(back), 39u);
  EXPECT_EQ(std::string(back, 11), std::string(11, 'a'));
}

TEST_F(SystemTest, Ipv6WritesOfATooLongTextOrWithoutArgumentsSendNothing) {
  // 253 + 3 = 256 no longer fits the length byte, so the text is refused before any block is sent.
  EXPECT_EQ(setPetIpv6AlertDest(&table_, 1, std::string(253, 'a').c_str()), 4u);
  EXPECT_EQ(setPetIpv6AlertDest(&table_, 1, nullptr), 11u);
  EXPECT_EQ(setPetIpv6AlertDest(nullptr, 1, "x"), 4u);
  EXPECT_EQ(getPetIpv6AlertDest(&table_, 1, nullptr), 4u);
  EXPECT_TRUE(Ledger("hxl.HXLIPMSetSystemInfoParameter").empty());
}

TEST_F(SystemTest, AFailedIpv6BlockEndsTheWriteWith11) {
  // The 19-character address needs two blocks, 11 and 8 characters. The first is already stored
  // when the second fails, and no further request is sent to restore it.
  Faults("hxl.HXLIPMSetSystemInfoParameter 2 cc 0xcc\n");
  EXPECT_EQ(setPetIpv6AlertDest(&table_, 1, "2001:db8::1234:5678"), 11u);
  EXPECT_EQ(Ledger("hxl.HXLIPMSetSystemInfoParameter").size(), 2u);
}

}  // namespace
