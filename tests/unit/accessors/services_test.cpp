// Serial shell, IPMI serial, SOL, network service, lock-out, IP filter, IPsec and IKE accessors over
// the stand-in library: the bytes each setter sends, the texts each getter writes, sizes and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "services.h"
#include "sim_extcfg.h"
#include "sim_state.h"
#include "tracelog.h"

namespace {

using acctest::Bytes;
using acctest::Concat;
using acctest::Hex;
using acctest::Zeros;

// Traces written while it lives (every level, standard output, no timestamps).
class TraceCapture {
 public:
  // The initializers read the four trace settings before the body overwrites them, so the
  // destructor can put back what was there. The capture starts last, once traces already go to
  // standard output without timestamps.
  TraceCapture()
      : level_(traceLogLevel), component_(traceLogComponent), target_(traceLogTarget), stamps_(traceLogTimestamps) {
    TraceLogSetLevel(0xFFFFFFFF);
    TraceLogSetComponent(0xFFFFFFFF);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    TraceLogEnableTimestamps(0);
    testing::internal::CaptureStdout();
  }
  // GetCapturedStdout ends the capture, so it may run just once per object. done_ and text_ keep
  // its result, which lets a test ask for the text several times and lets the destructor call this
  // again without harm.
  std::string Text() {
    if (!done_) text_ = testing::internal::GetCapturedStdout();
    done_ = true;
    return text_;
  }
  // Ends the capture even if the test never asked for the text. GoogleTest allows one
  // standard-output capture at a time, so a capture left open would abort the next TraceCapture
  // and swallow later output.
  ~TraceCapture() {
    Text();
    TraceLogSetLevel(level_);
    TraceLogSetComponent(component_);
    TraceLogSetTarget(target_);
    TraceLogEnableTimestamps(stamps_);
  }

 private:
  uint32_t level_, component_, target_, stamps_;
  bool done_ = false;
  std::string text_;
};

class ServiceAccessors : public acctest::AccessorTest {
 protected:
  void SetUp() override {
    AccessorTest::SetUp();
    for (uint8_t token : {0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x12, 0x13, 0x1D, 0x1E, 0x25}) Group(token);
    // Token 0x21 gets sixteen zeroed records and 0x22 gets four, both counted from 1. Untouched
    // policies therefore read "0", and the tests use 0, 17 and 5 as the first indexes outside
    // these ranges.
    for (uint8_t i = 1; i <= 16; ++i) qorsim::ExtCfgPutRecord(state(), 0x21, i, qorsim::SimGroupZeroData(0x21));
    for (uint8_t i = 1; i <= 4; ++i) qorsim::ExtCfgPutRecord(state(), 0x22, i, qorsim::SimGroupZeroData(0x22));
  }
  // The output as written, "G" when unchanged; the guard byte past the size must stay.
  template <typename Call>
  std::string Out(Call call, uint16_t size, AccessorStatus want, char fill = 'G') {
    // One byte more than the getter is told about, filled throughout. That last byte is the guard:
    // a getter that writes its terminator one place too far changes it and fails the check below.
    std::vector<char> out(size + 1, fill);
    EXPECT_EQ(call(out.data(), size), want);
    EXPECT_EQ(out[size], fill);
    // "G" means that all size bytes still hold the fill, which is different from a getter that
    // wrote an empty text: that one leaves a NUL first and yields "". With a NUL fill the two
    // cases look alike, so "G" is also what an untouched NUL buffer gives.
    if (std::string(out.data(), size) == std::string(size, fill)) return "G";
    // strnlen keeps the read inside the size even when the getter left no terminator.
    return std::string(out.data(), strnlen(out.data(), size));
  }
  std::string Get(AccessorStatus (*getter)(char*, uint16_t), uint16_t size = 300, AccessorStatus want = 0) {
    return Out([&](char* o, uint16_t s) { return getter(o, s); }, size, want);
  }
  std::string GetAt(AccessorStatus (*getter)(uint8_t, char*, uint16_t), uint8_t index, uint16_t size = 300,
                    AccessorStatus want = 0) {
    return Out([&](char* o, uint16_t s) { return getter(index, o, s); }, size, want);
  }
  // The index and data bytes of the last write of a token.
  Bytes LastSet(uint8_t token) {
    // Without any write this returns an empty block, so a comparison fails cleanly instead of
    // calling back() on an empty vector.
    auto sets = Sets(token);
    return sets.empty() ? Bytes{} : sets.back();
  }
  std::string LastStd(const char* command) {
    auto writes = Ledger(std::string("hxl.") + command);
    return writes.empty() ? "" : qorsim::ToHex(writes.back().request);
  }
};

// Each expected block is a five-byte header and then the group's data. The header holds the whole
// block's length in two bytes, low byte first, then 01, then the field mask in two bytes, low byte
// first.
TEST_F(ServiceAccessors, GroupWritesCarryOneFieldInItsPlace) {
  EXPECT_EQ(IkeSetEncryption(2, "1"), 0u);
  ASSERT_EQ(Sets(0x22).size(), 1u);
  // 0f00 is 15, five header bytes plus ten of data. The mask 8000 reads as 0x0080, and the value 1
  // sits at data byte 8, counted from 0.
  EXPECT_EQ(Sets(0x22)[0], Concat({Hex("0f00018000"), Hex("00000000000000000100")}));
  EXPECT_NE(Ledger("extcfg.set").back().args.find("index=2"), std::string::npos);
  EXPECT_EQ(GetAt(IkeGetEncryption, 2), "1");
  EXPECT_EQ(GetAt(IkeGetAuth, 2), "0");
  EXPECT_EQ(GetAt(IkeGetEncryption, 1), "0");  // another policy untouched

  EXPECT_EQ(IPSecSetRemotePrefix(1, "24"), 0u);
  EXPECT_EQ(LastSet(0x21), Concat({Hex("1c00010400"), Hex("000018"), Zeros(20)}));
  // This field has no range check of its own: 280 is 0x118, the stored byte keeps 0x18, and the
  // getter gives 24 with a success status from the setter.
  EXPECT_EQ(IPSecSetRemotePrefix(1, "280"), 0u);
  EXPECT_EQ(GetAt(IPSecGetRemotePrefix, 1), "24");

  EXPECT_EQ(WebserverSetHttpPortNumber("8080"), 0u);
  // 8080 is 0x1F90, sent low byte first as 90 1f from data byte 7.
  EXPECT_EQ(LastSet(0x0C), Concat({Hex("1000011000"), Zeros(7), Hex("901f0000")}));
  // The number text may be hexadecimal: "0x17" arrives as the byte 17, port 23.
  EXPECT_EQ(TelnetSetPortNumber("0x17"), 0u);
  EXPECT_EQ(LastSet(0x0B), Concat({Hex("0f00011000"), Zeros(7), Hex("170000")}));
  EXPECT_EQ(SshSetIdleTimeout("65536"), 0u);
  // 65536 is 0x10000, so its single set byte is the third of a little-endian field. The web idle
  // timeout below takes the same text but keeps sixteen bits, which is why it reads back as 0.
  EXPECT_EQ(LastSet(0x0A), Hex("0e00010800000000000001000000"));
  EXPECT_EQ(WebserverSetIdleTimeout("65536"), 0u);
  EXPECT_EQ(Get(WebserverGetIdleTimeout), "0");

  EXPECT_EQ(QorctlSetMaxConnections("4"), 0u);
  EXPECT_EQ(LastSet(0x12), Concat({Hex("1200010400"), Zeros(5), Hex("04"), Zeros(7)}));
  EXPECT_EQ(SecSetEnforcedIpBlockFailcount("300"), 0u);
  // 300 is 0x12C and the one-byte field keeps 2c, hence the 44 read at the end of this group.
  // Reading it after the penalty time was written also shows that the second write left the first
  // field alone.
  EXPECT_EQ(LastSet(0x13), Concat({Hex("1800011000"), Zeros(10), Hex("2c"), Zeros(8)}));
  // 305419896 is 0x12345678. Its four bytes all differ, so a wrong offset or byte order would give
  // another number.
  EXPECT_EQ(SecSetEnforcedIpBlockPenaltyTime("305419896"), 0u);  // the unaligned u32 at 15
  EXPECT_EQ(Get(SecGetEnforcedIpBlockPenaltyTime), "305419896");
  EXPECT_EQ(Get(SecGetEnforcedIpBlockFailcount), "44");

  const std::string key32(32, 'k');
  EXPECT_EQ(SerialSetEscKey(key32.c_str()), 0u);
  const Bytes shell = LastSet(0x11);
  // The size is asserted first because the lines below index into the block. Data byte 12 then
  // holds the key's length, 0x20 for 32 characters.
  ASSERT_EQ(shell.size(), 5u + 50u);
  EXPECT_EQ(shell[3] | (shell[4] << 8), 0x40);
  EXPECT_EQ(shell[5 + 12], 0x20);
  const size_t before = Ledger("extcfg.set").size();
  // One character more than the field takes gives status 9, and the unchanged ledger count proves
  // that it is refused before anything is sent.
  EXPECT_EQ(SerialSetEscKey(std::string(33, 'k').c_str()), 9u);
  EXPECT_EQ(Ledger("extcfg.set").size(), before);
}

// The mask names one flag, yet both data bytes carry the value: setting sends 0101 and clearing
// sends 0000. In group 0x1D the two flags differ by mask, 0x0001 and 0x0002.
TEST_F(ServiceAccessors, DisableFlagsAndTheirSlotPairs) {
  EXPECT_EQ(LocalConsredDisable("1"), 0u);
  EXPECT_EQ(LastSet(0x1E), Hex("07000101000101"));
  EXPECT_EQ(Get(LocalConsredDisabled), "1");
  EXPECT_EQ(LocalConsredDisable("0"), 0u);
  EXPECT_EQ(LastSet(0x1E), Hex("07000101000000"));
  EXPECT_EQ(TqbCfgDisable("1"), 0u);
  EXPECT_EQ(LastSet(0x1D), Hex("07000101000101"));
  EXPECT_EQ(LocalCfgDisable("1"), 0u);
  EXPECT_EQ(LastSet(0x1D), Hex("07000102000101"));
  EXPECT_EQ(Get(TqbCfgDisabled), "1");
  EXPECT_EQ(Get(LocalCfgDisabled), "1");
  // The POST-time flag is byte 1 of the console-redirection record, which is also its session limit.
  EXPECT_EQ(PostConsredDisable("1"), 0u);
  EXPECT_EQ(LastSet(0x0D), Concat({Hex("1100010200"), Hex("0001"), Zeros(10)}));
  EXPECT_EQ(Get(PostConsredDisabled), "1");
  // Follows from the shared byte: writing the flag as 1 makes the session limit read 1 as well. A
  // change to either accessor's offset shows up here.
  EXPECT_EQ(Get(ConsredGetMaxConnections), "1");
  EXPECT_EQ(PostConsredDisable("2"), 2u);
}

struct SetterCase {
  const char* what;
  AccessorStatus (*setter)(const char*);
  std::string value;
  AccessorStatus status;
  // An empty string is a third form: some standard command must have been logged, but the row does
  // not say which.
  const char* sent;  // the standard command written, or a group token as "0x.." ; null: nothing sent
  std::string bytes; // hex of that write's request (standard commands), or the mask (groups)
};

// The rows share one fixture and run in order, so the values checked after the loop come from the
// last accepted row of each setter. Moving or adding an accepted row can change those
// expectations.
TEST_F(ServiceAccessors, SetterTable) {
  // One character beyond the longest number text accepted: the 63-character row below passes where
  // the 64-character one is refused with 2.
  const std::string n64(64, '1');
  const char* kSerial = "HXLIPMSetSerialConfigurationParameter";
  const char* kSol = "HXLIPMSetSOLConfigurationParameter";
  SetterCase cases[] = {
      {"mode basic", IpmiSerialSetConnectionMode, "1", 0, kSerial, ""},
      {"mode terminal", IpmiSerialSetConnectionMode, "0", 0, kSerial, ""},
      {"mode 2", IpmiSerialSetConnectionMode, "2", 2, nullptr, ""},
      {"mode 01", IpmiSerialSetConnectionMode, "01", 2, nullptr, ""},
      {"mode abc", IpmiSerialSetConnectionMode, "abc", 2, nullptr, ""},
      {"flow 2", IpmiSerialSetFlowControl, "2", 0, kSerial, ""},
      {"flow 3", IpmiSerialSetFlowControl, "3", 2, nullptr, ""},
      {"serial privilege 1", IpmiSerialSetChannelPrivilegeLimit, "1", 0, "", ""},
      {"serial privilege 4", IpmiSerialSetChannelPrivilegeLimit, "4", 0, "", ""},
      {"serial privilege 5", IpmiSerialSetChannelPrivilegeLimit, "5", 2, nullptr, ""},
      {"serial privilege 0 refused by the layer", IpmiSerialSetChannelPrivilegeLimit, "0", 11, nullptr, ""},
      {"newline 5", IpmiSerialSetNewlineSequence, "5", 0, kSerial, ""},
      {"newline 6", IpmiSerialSetNewlineSequence, "6", 2, nullptr, ""},
      {"input newline 0", IpmiSerialSetInputNLSequence, "0", 2, nullptr, ""},
      {"input newline 3", IpmiSerialSetInputNLSequence, "3", 2, nullptr, ""},
      {"input newline 64 characters", IpmiSerialSetInputNLSequence, n64, 2, nullptr, ""},
      {"sol privilege 1", SolSetChannelPrivilegeLimit, "1", 2, nullptr, ""},
      {"sol privilege 5", SolSetChannelPrivilegeLimit, "5", 2, nullptr, ""},
      {"sol privilege 0 refused by the layer", SolSetChannelPrivilegeLimit, "0", 11, nullptr, ""},
      {"sol privilege 3", SolSetChannelPrivilegeLimit, "3", 0, kSol, ""},
      {"sol interval 300", SolSetAccumulateInterval, "300", 0, kSol, ""},
      {"sol interval 0 refused by the layer", SolSetAccumulateInterval, "0", 11, nullptr, ""},
      {"sol rate unlisted", SolSetBaudRate, "4800", 11, nullptr, ""},
      {"http port 0", WebserverSetHttpPortNumber, "0", 2, nullptr, ""},
      {"http port 65536", WebserverSetHttpPortNumber, "65536", 2, nullptr, ""},
      {"https port 443", WebserverSetHttpsPortNumber, "443", 0, "0x0c", "0020"},
      {"km port 0", ConsredSetKMPortNumber, "0", 0, "0x0d", "0008"},
      {"video port 65536", ConsredSetVideoPortNumber, "65536", 2, nullptr, ""},
      {"web max 256", WebserverSetMaxConnections, "256", 2, nullptr, ""},
      {"ssh max 256", SshSetMaxConnections, "256", 0, "0x0a", "0002"},
      {"telnet max 256", TelnetSetMaxConnections, "256", 0, "0x0b", "0002"},
      {"64-character number", SshSetIdleTimeout, n64, 2, nullptr, ""},
      {"ssh port beyond 32 bits", SshSetPortNumber, "4294967296", 14, nullptr, ""},
      {"scl 2", SCLEnable, "2", 0, "0x25", "0001"},
      {"scl 3", SCLEnable, "3", 2, nullptr, ""},
      {"scl with a blank", SCLEnable, "1 ", 2, nullptr, ""},
      {"java 01", ConsredIEConsoleUsesJavaEnable, "01", 2, nullptr, ""},
      {"java 1", ConsredIEConsoleUsesJavaEnable, "1", 0, "0x0d", "0100"},
      {"access privilege 260", ConsredSetAccessPriv, "260", 0, "0x0d", "0200"},
      {"oob address 300", SecSetEnforcedClientIp, "192.168.1.300", 2, nullptr, ""},
      {"oob address 32 characters", SecSetEnforcedClientIp, std::string(32, '1'), 2, nullptr, ""},
      {"oob mask", SecSetEnforcedClientIpMask, "255.255.0.0", 0, "0x13", "0004"},
      {"smclp idle 63 characters", SmclpSetIdleTimeout, std::string(63, '1'), 0, nullptr, ""},
      {"smclp idle 64 characters", SmclpSetIdleTimeout, n64, 2, nullptr, ""},
      {"serial shell type 300", SerialSetShellType, "300", 0, "0x11", "0002"},
  };
  for (const SetterCase& c : cases) {
    // The ledger only grows during the test, so each row is judged by the difference from these
    // counts.
    const size_t groups = Ledger("extcfg.set").size(), hxl = Ledger("hxl").size();
    std::string before;
    if (c.sent != nullptr && c.sent[0] != '\0' && c.sent[0] != '0') before = LastStd(c.sent);
    EXPECT_EQ(c.setter(c.value.c_str()), c.status) << c.what;
    if (c.sent == nullptr) {
      EXPECT_EQ(Ledger("extcfg.set").size(), groups) << c.what;
      // Status 11 comes from the layer below, which may already have issued standard commands
      // before refusing. For those rows only the group writes must be unchanged; other refusals
      // must leave both ledgers as they were.
      if (c.status != 11) {
        EXPECT_EQ(Ledger("hxl").size(), hxl) << c.what;
      }
    } else if (c.sent[0] == '0') {
      ASSERT_EQ(Ledger("extcfg.set").size(), groups + 1) << c.what;
      const Bytes block = Ledger("extcfg.set").back().request;
      char mask[8];
      // Bytes 3 and 4 hold the mask, low byte first, so 20 00 becomes "0020" as in the HTTPS port
      // row. Four digits and the terminator fit the eight-byte buffer.
      snprintf(mask, sizeof mask, "%04x", block[3] | (block[4] << 8));
      EXPECT_EQ(mask, c.bytes) << c.what;
    } else {
      EXPECT_GT(Ledger("hxl").size(), hxl) << c.what;
    }
  }
  // What the standard values hold now.
  EXPECT_EQ(Get(IpmiSerialGetFlowControl), "2");
  EXPECT_EQ(Get(IpmiSerialGetNewlineSequence), "5");
  // Privilege 1 was followed by 4, and the refused 5 and 0 that came after left the 4 in place.
  EXPECT_EQ(Get(IpmiSerialGetChannelPrivilegeLimit), "4");
  EXPECT_EQ(Get(IpmiSerialGetConnectionMode), "0");
  EXPECT_EQ(Get(SolGetChannelPrivilegeLimit), "3");
  // The interval 300 was accepted but kept in one byte: 300 - 256 = 44. In the same way 256 SSH
  // sessions read as 0, access privilege 260 as 4 and shell type 300 as 44.
  EXPECT_EQ(Get(SolGetAccumulateInterval), "44");
  EXPECT_EQ(Get(SshGetMaxConnections), "0");
  EXPECT_EQ(Get(ConsredGetAccessPriv), "4");
  EXPECT_EQ(Get(SCLEnabled), "2");
  EXPECT_EQ(Get(SecGetEnforcedClientIpMask, 16), "255.255.0.0");
  EXPECT_EQ(Get(SerialGetShellType), "44");
}

// All three texts give status 2, so the trace is what tells the refusals apart: "5" and "0000"
// reach the message about an invalid mode, while "2" fails an assertion without it.
TEST_F(ServiceAccessors, ConnectionModeTracesAnInvalidMode) {
  for (const char* text : {"5", "0000"}) {
    // Declared inside the loop so that each capture is closed and the trace settings are restored
    // before the next one starts.
    TraceCapture trace;
    EXPECT_EQ(IpmiSerialSetConnectionMode(text), 2u) << text;
    EXPECT_NE(trace.Text().find(std::string("]: Invalid connection mode specified: ") + text + "\n"), std::string::npos)
        << trace.Text();
  }
  TraceCapture trace;
  EXPECT_EQ(IpmiSerialSetConnectionMode("2"), 2u);
  EXPECT_EQ(trace.Text().find("Invalid connection mode"), std::string::npos);
  EXPECT_NE(trace.Text().find("** ASSERT FAILED"), std::string::npos);
}

// Port 0 is refused with 2, yet both messages appear, and in this order. The second one therefore
// marks the end of the attempt and says nothing about success.
TEST_F(ServiceAccessors, HttpsPortWriteIsTracedWhateverTheResult) {
  TraceCapture trace;
  EXPECT_EQ(WebserverSetHttpsPortNumber("0"), 2u);
  const std::string text = trace.Text();
  const size_t about = text.find("]: HTTPS port about to be set\n"), set = text.find("]: HTTPS port set\n");
  ASSERT_NE(about, std::string::npos) << text;
  EXPECT_NE(set, std::string::npos) << text;
  EXPECT_LT(about, set);
  // With timestamps off the level name opens the line, so the output must start with it at
  // position 0.
  EXPECT_EQ(text.compare(0, 7, "DEBUG: "), 0) << text;
}

TEST_F(ServiceAccessors, GetterTable) {
  // Plants 255 in the access privilege, the widest text a one-byte field can give; the size checks
  // further down need three digits plus the terminator.
  Field(0x0D, 0x200, "\xff");
  Field(0x11, 0x40, "abcd");
  EXPECT_EQ(Get(SerialGetEscKey, 4, 10), "G");  // stored length equal to the size
  EXPECT_EQ(Get(SerialGetEscKey, 5), "abcd");
  EXPECT_EQ(Get(SerialGetConsoleLoginCommand, 1), "");
  EXPECT_EQ(Get(SerialGetMaxSessions, 8, 1), "G");

  // The explicit length keeps the zero byte, which a plain C string would drop. 50 00, low byte
  // first, is port 80.
  Field(0x0C, 0x10, std::string("\x50\x00", 2));
  EXPECT_EQ(Get(WebserverGetHttpPortNumber, 3), "80");
  EXPECT_EQ(Get(WebserverGetHttpPortNumber, 2, 2), "G");
  EXPECT_EQ(WebserverSetHttpPortNumber("8080"), 0u);
  // The same size was enough for "80" but not for "8080", which needs five bytes. The getter
  // refuses and leaves the buffer alone instead of cutting the text.
  EXPECT_EQ(Get(WebserverGetHttpPortNumber, 3, 2), "G");  // nothing past the third byte
  EXPECT_EQ(Get(WebserverGetHttpsPortNumber, 3, 2), "G");
  // This getter has a fixed minimum of five bytes, though the "0" it gives on the next line would
  // need only two.
  EXPECT_EQ(Get(ConsredGetKMPortNumber, 4, 2), "G");
  EXPECT_EQ(Get(ConsredGetKMPortNumber, 5), "0");

  Field(0x13, 0x2, std::string("\x0a\x00\x00\x01", 4));
  EXPECT_EQ(Get(SecGetEnforcedClientIp, 11, 2), "G");
  EXPECT_EQ(Get(SecGetEnforcedClientIp, 12), "10.0.0.1");
  EXPECT_EQ(SecSetEnforcedClientIp("192.168.100.200"), 0u);
  EXPECT_EQ(Get(SecGetEnforcedClientIp, 12, 2), "G");
  EXPECT_EQ(Get(SecGetEnforcedClientIp, 16), "192.168.100.200");
  EXPECT_EQ(Get(SecGetEnforcedClientIpMask, 15, 2), "G");
  EXPECT_EQ(Get(SecGetEnforcedClientIpMask, 16), "0.0.0.0");

  // Three bytes bring a success status with nothing written, so a caller cannot take status 0 as
  // proof of a text here; two bytes are refused.
  EXPECT_EQ(Get(SmclpGetIdleTimeout, 3), "G");
  EXPECT_EQ(Get(SmclpGetIdleTimeout, 2, 2), "G");
  EXPECT_EQ(Get(QorctlGetActiveConnections, 300, 2), "G");
  // A stored 2 reads as "0": the getter does not pass the raw byte on.
  Field(0x0A, 0x1, "\x02");
  EXPECT_EQ(Get(SshEnabled, 2), "0");
  EXPECT_EQ(Get(SshEnabled, 1, 2), "G");
  EXPECT_EQ(Get(ConsredGetAccessPriv, 2, 2), "G");  // "255" does not fit 2
  EXPECT_EQ(Get(ConsredGetAccessPriv, 4), "255");

  EXPECT_EQ(GetAt(IPSecGetInstanceID, 16, 4), "16");
  // "16" and its terminator would fit three bytes, but the minimum is four. The lines below keep
  // the size valid and move the index just outside 1 to 16 and 1 to 4.
  EXPECT_EQ(GetAt(IPSecGetInstanceID, 16, 3, 2), "G");
  EXPECT_EQ(GetAt(IPSecGetInstanceID, 0, 4, 2), "G");
  EXPECT_EQ(GetAt(IPSecGetInstanceID, 17, 4, 2), "G");
  EXPECT_EQ(GetAt(IkeGetInstanceID, 4, 4), "4");
  EXPECT_EQ(GetAt(IkeGetInstanceID, 5, 4, 2), "G");
  EXPECT_EQ(GetAt(IkeGetFrPlyName, 0, 300, 2), "G");
}

// Values the configuration layer would not hand over, put in its place.
QorIpmiStatus ModeTwo(QorIpmi*, uint32_t* out) { *out = 2; return 0; }
QorIpmiStatus FlowBoth(QorIpmi*, uint32_t* out) { *out = 0xC0; return 0; }

TEST_F(ServiceAccessors, UnknownStandardCodes) {
  // Replaces single entries of the fixture's function table, so the getters meet these codes
  // without any setter having to accept them.
  table_.getSerialConnectMode = ModeTwo;
  table_.getSerialFlowCtrl = FlowBoth;
  EXPECT_EQ(Get(IpmiSerialGetConnectionMode, 2, 15), "G");
  // A size of 1 gives 2 and not 15, so the size is judged before the unknown mode.
  EXPECT_EQ(Get(IpmiSerialGetConnectionMode, 1, 2), "G");
  // Unlike an unknown mode, 0xC0 with both bits set is not an error: it falls back to "0".
  EXPECT_EQ(Get(IpmiSerialGetFlowControl, 2), "0");
}

// The names and tunnel addresses hold 20 and 40 characters without counting a terminator, so the
// longest text needs an output of 21 or 41 bytes.
TEST_F(ServiceAccessors, PolicyTextsAndNumbers) {
  const std::string name20(20, 'p');
  EXPECT_EQ(IPSecSetFrPlyName(3, name20.c_str()), 0u);
  EXPECT_EQ(IPSecSetFrPlyName(3, (name20 + "p").c_str()), 2u);
  EXPECT_EQ(GetAt(IPSecGetFrPlyName, 3, 21), name20);  // exactly the stored characters
  EXPECT_EQ(GetAt(IPSecGetFrPlyName, 3, 20, 2), "G");
  EXPECT_EQ(IPSecSetTunnelAddr(3, std::string(40, 'a').c_str()), 0u);
  EXPECT_EQ(IPSecSetTunnelAddr(3, std::string(41, 'a').c_str()), 2u);
  EXPECT_EQ(GetAt(IPSecGetTunnelAddr, 3, 41), std::string(40, 'a'));
  EXPECT_EQ(GetAt(IPSecGetFrPlyName, 3, 21), name20);  // the tunnel write left the name

  struct Case {
    const char* what;
    AccessorStatus (*setter)(uint8_t, const char*);
    uint8_t index;
    const char* value;
    AccessorStatus status;
  } cases[] = {
      {"prefix empty", IPSecSetRemotePrefix, 1, "", 2},
      {"prefix abc", IPSecSetRemotePrefix, 1, "abc", 14},
      {"prefix index 17", IPSecSetRemotePrefix, 17, "24", 2},
      {"direction 2", IPSecSetProtocolPortDir, 1, "2", 2},
      {"direction 1 index 17", IPSecSetProtocolPortDir, 17, "1", 2},
      {"direction 1", IPSecSetRemotePortDir, 16, "1", 0},
      {"transform setting 65537", IPSecSetTrnfmGrpSet, 2, "65537", 0},
      {"tunnel setting beyond 32 bits", IPSecSetTunnelTrnfmGrpSet, 2, "4294967296", 14},
      {"local port", IPSecSetLocalPort, 2, "500", 0},
      {"name index 0", IPSecSetFrPlyName, 0, "x", 2},
      {"pfs 2", IkeSetPfsMode, 1, "2", 0},
      {"pfs 3", IkeSetPfsMode, 1, "3", 2},
      {"dh 2", IkeSetDhGrp, 1, "2", 2},
      {"hash 1 index 5", IkeSetHash, 5, "1", 2},
      {"lifetime beyond 32 bits", IkeSetSaLifetime, 1, "4294967296", 14},
      {"lifetime", IkeSetSaLifetime, 1, "28800", 0},
  };
  for (const Case& c : cases) {
    const size_t before = Ledger("extcfg.set").size();
    EXPECT_EQ(c.setter(c.index, c.value), c.status) << c.what;
    // An accepted value makes exactly one group write and a refused one makes none, whichever
    // status it gives. An empty text gives 2, while "abc" and numbers beyond 32 bits give 14.
    EXPECT_EQ(Ledger("extcfg.set").size(), before + (c.status == 0 ? 1 : 0)) << c.what;
  }
  // 65537 was accepted and cut to sixteen bits: 65537 - 65536 = 1.
  EXPECT_EQ(GetAt(IPSecGetTrnfmGrpSet, 2), "1");
  EXPECT_EQ(GetAt(IPSecGetRemotePortDir, 16), "1");
  EXPECT_EQ(GetAt(IkeGetPfsMode, 1), "2");
  EXPECT_EQ(GetAt(IkeGetSaLifetime, 1), "28800");
  // "28800" has five characters and needs six bytes with its terminator.
  EXPECT_EQ(GetAt(IkeGetSaLifetime, 1, 5, 2), "G");  // no minimum of its own, but nothing past the size

  // The port getters need an output larger than the text it already holds.
  auto port = [&](AccessorStatus (*getter)(uint8_t, char*, uint16_t), uint8_t index, uint16_t size, char fill,
                  AccessorStatus want) {
    // The fill is the caller's choice because these getters look at the buffer's earlier content.
    // A NUL fill counts as an empty text and passes, while a buffer full of 'x' has no end within
    // its size.
    return Out([&](char* o, uint16_t s) { return getter(index, o, s); }, size, want, fill);
  };
  EXPECT_EQ(port(IPSecGetLocalPort, 2, 6, '\0', 0), "500");
  EXPECT_EQ(port(IPSecGetLocalPort, 2, 6, 'x', 2), "G");  // no NUL within the size
  EXPECT_EQ(port(IPSecGetProtocolPort, 2, 6, '\0', 0), "0");
  EXPECT_EQ(port(IPSecGetRemotePort, 17, 6, '\0', 2), "G");
}

}  // namespace
