// Serial/modem and Serial over LAN settings over the stand-in library: each case stores the
// parameter's bytes, runs one operation and compares the bytes written with bytes worked out by
// hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ipmi_serial.h"
#include "ipmi_sol.h"
#include "std_fixture.h"

namespace {

constexpr const char* kSerialGet = "hxl.HXLIPMGetSerialConfigurationParameter";
constexpr const char* kSerialSet = "hxl.HXLIPMSetSerialConfigurationParameter";
constexpr const char* kSolGet = "hxl.HXLIPMGetSOLConfigurationParameter";
constexpr const char* kSolSet = "hxl.HXLIPMSetSOLConfigurationParameter";

using Call = std::function<QorIpmiStatus(QorIpmi*, uint64_t*)>;

// One row of a table test. For a refused value, the number of reads tells when the refusal came: 0
// for a SOL interval of 0, which is turned down before anything is sent, and 1 for a SOL privilege
// of 5, which is turned down after the current byte was fetched.
struct ParamCase {
  const char* name;
  const char* storeKey;  // "" for none
  // Hex text of the parameter's current bytes; ignored when storeKey is empty.
  const char* stored;
  Call call;
  QorIpmiStatus result;
  uint64_t out;  // checked for a read that succeeded
  // Hex of the set requests in the order sent, so {"4355", "0355"} stands for two writes of two
  // bytes. An empty list means that no write may go out.
  std::vector<std::string> written;
  size_t reads;
};

// Yields a plain function that fits Call directly. The getters write to outputs of 8, 32 or 64
// bits, and widening them to uint64_t lets one table hold them together.
template <typename T, QorIpmiStatus (*Get)(QorIpmi*, T*)>
constexpr auto Read = stdtest::WidenedRead<uint64_t, T, Get>;
// Has to be called with the value to set; the result is a Call that carries this value and ignores
// the output pointer.
template <typename V, QorIpmiStatus (*Put)(QorIpmi*, V)>
constexpr auto Write = stdtest::ValueWrite<uint64_t, V, Put>;

class ParamTest : public stdtest::StdIpmiTest {
 protected:
  // The get and set channel names are passed in because serial and SOL share this check but log
  // under different names. Bytes are stored before the call, since the read-modify-write setters
  // start from what the controller returns.
  void Check(const ParamCase& c, const char* get, const char* set) {
    if (c.storeKey[0] != '\0') Set(c.storeKey, c.stored);
    // A marker that no row expects as a result, so an output that was never filled in can be told
    // from a real value.
    uint64_t out = 0xDEAD;
    EXPECT_EQ(c.call(&table_, &out), c.result);
    EXPECT_EQ(Ledger(get).size(), c.reads);
    EXPECT_EQ(Sent(set), c.written);
    // Picks out successful reads: a setter that succeeds has sent bytes, and its wrapper never
    // touches out, so comparing it would be meaningless.
    if (c.written.empty() && c.reads != 0 && c.result == 0) {
      EXPECT_EQ(out, c.out);
    }
    // A failing call must leave the marker in place. WidenedRead copies its value only on status
    // 0, and a setter's wrapper has no use for the pointer.
    if (c.result != 0) {
      EXPECT_EQ(out, 0xDEADu);
    }
  }
};

// ---- Serial and modem ----

class SerialTest : public ParamTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(SerialTest, TheOperationChangesOnlyItsBits) { Check(GetParam(), kSerialGet, kSerialSet); }

// Store keys are made of channel, parameter, set and block, with the parameter in decimal: 29 is
// the param=0x1d seen in the ledger. Channel 2 is the serial channel unless a test stores another
// channel list.
constexpr const char* kTerm = "serial.2.29.0.0";
constexpr const char* kMsg = "serial.2.7.0.0";
constexpr const char* kMode = "serial.2.3.0.0";
using S = std::vector<std::string>;

// In the first row 0x01 gains echo bit 0x02 and becomes 0x03, sent as 0x43 and then as 0x03, while
// 0x55 passes through. Delete control is a two-bit field under mask 0x0c, so switching it on turns
// 0x0c into 0x04, and a stored 11 reads as off. The newline rows split byte 1 into nibbles: output
// 2 makes 0x51 into 0x21, input 2 makes it 0x52. Flow control 0x40 on 0x95 keeps 0x15 and gives
// 0x55; mode 4 on 0x81 gives 0x84.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialTest,
    ::testing::Values(
        // Terminal-mode options: bit 6 set in the first write, cleared in the second; byte 1 unchanged.
        ParamCase{"EchoOn", kTerm, "0155", Write<int32_t, setSerialEchoCtrlState>(1), 0, 0, S{"4355", "0355"}, 1},
        ParamCase{"EchoOff", kTerm, "0355", Write<int32_t, setSerialEchoCtrlState>(0), 0, 0, S{"4155", "0155"}, 1},
        ParamCase{"EchoRead", kTerm, "0255", Read<uint32_t, getSerialEchoCtrlState>, 0, 1, S{}, 1},
        ParamCase{"HandshakeOn", kTerm, "0000", Write<int32_t, setSerialHandshakeState>(1), 0, 0, S{"4100", "0100"}, 1},
        ParamCase{"HandshakeRead", kTerm, "fe00", Read<uint32_t, getSerialHandshakeState>, 0, 0, S{}, 1},
        ParamCase{"LineEditTwoClears", kTerm, "2100", Write<int32_t, setSerialLineEditState>(2), 0, 0, S{"4100", "0100"}, 1},
        ParamCase{"LineEditRead", kTerm, "2000", Read<uint32_t, getSerialLineEditState>, 0, 1, S{}, 1},
        ParamCase{"DeleteControlOn", kTerm, "0c00", Write<int32_t, setSerialDelBkspState>(1), 0, 0, S{"4400", "0400"}, 1},
        ParamCase{"DeleteControlOff", kTerm, "0700", Write<int32_t, setSerialDelBkspState>(0), 0, 0, S{"4300", "0300"}, 1},
        ParamCase{"DeleteControl11ReadsOff", kTerm, "0c00", Read<uint32_t, getSerialDelBkspState>, 0, 0, S{}, 1},
        ParamCase{"DeleteControl01ReadsOn", kTerm, "0400", Read<uint32_t, getSerialDelBkspState>, 0, 1, S{}, 1},
        // Newline sequences: byte 1 only, one write with byte 0 as read.
        ParamCase{"OutputNewline", kTerm, "0351", Write<uint32_t, setSerialNewLineSeq>(2), 0, 0, S{"0321"}, 1},
        ParamCase{"InputNewline", kTerm, "0351", Write<int32_t, setSerialInputNewLineSeq>(2), 0, 0, S{"0352"}, 1},
        ParamCase{"OutputNewlineRead", kTerm, "0351", Read<uint32_t, getSerialNewLineSeq>, 0, 5, S{}, 1},
        ParamCase{"InputNewlineRead", kTerm, "0351", Read<uint32_t, getSerialInputNewLineSeq>, 0, 1, S{}, 1},
        // Bit rate: byte 1 replaced by the code after the read; byte 0 goes back as read.
        ParamCase{"Rate57600", kMsg, "95f6", Write<uint64_t, setSerialBaudRate>(57600), 0, 0, S{"9509"}, 1},
        ParamCase{"Rate4800IsRefusedAfterTheRead", kMsg, "95f6", Write<uint64_t, setSerialBaudRate>(4800), 4, 0, S{}, 1},
        ParamCase{"RateReadLowNibble", kMsg, "001a", Read<uint64_t, getSerialBaudRate>, 0, 115200, S{}, 1},
        ParamCase{"RateCode5IsBadData", kMsg, "0005", Read<uint64_t, getSerialBaudRate>, 13, 0, S{}, 1},
        // Flow control: bits 6-7 of byte 0.
        ParamCase{"FlowRead", kMsg, "9506", Read<uint32_t, getSerialFlowCtrl>, 0, 0x80, S{}, 1},
        ParamCase{"FlowSet", kMsg, "9506", Write<uint32_t, setSerialFlowCtrl>(0x40), 0, 0, S{"5506"}, 1},
        // Connection mode: bits 0-2 of parameter 3.
        ParamCase{"ModeTerminal", kMode, "81", Write<uint32_t, setSerialConnectMode>(4), 0, 0, S{"84"}, 1},
        ParamCase{"ModeReadTerminal", kMode, "84", Read<uint32_t, getSerialConnectMode>, 0, 4, S{}, 1},
        ParamCase{"ModeRead6IsUnknown", kMode, "86", Read<uint32_t, getSerialConnectMode>, 12, 0, S{}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

using SerialFlowTest = ParamTest;

TEST_F(SerialFlowTest, ParametersTravelOnTheSerialChannelWithTheirLengths) {
  // With this list the serial requests go to channel 6, which shows that the channel is looked up
  // and not fixed at 2.
  Set("channels", "1:4 6:5");
  EXPECT_EQ(setSerialEchoCtrlState(&table_, 1), 0u);
  uint32_t mode = 0;
  EXPECT_EQ(getSerialConnectMode(&table_, &mode), 12u);  // never written: 0
  // A read asks for one byte more than the parameter's data: 3 for the two terminal-mode bytes, 2
  // for the single mode byte. The writes below send the data length itself.
  EXPECT_EQ(Args(kSerialGet),
            (S{"channel=6 param=0x1d set=0 block=0 len=3", "channel=6 param=0x03 set=0 block=0 len=2"}));
  EXPECT_EQ(Args(kSerialSet), (S{"channel=6 param=0x1d len=2", "channel=6 param=0x1d len=2"}));
  // The echo bit 0x02 is left alone in byte 0, because the second write took bit 6 out again.
  EXPECT_EQ(Value("serial.6.29.0.0"), "0200");
}

TEST_F(SerialFlowTest, AFailedFirstTerminalWriteSendsNoSecondAndAFailedReadNoWrite) {
  // The numbers count set requests across both calls below: request 1 is the first call's only
  // write, requests 2 and 3 are the second call's pair.
  Faults("hxl.HXLIPMSetSerialConfigurationParameter 1 cc 0xc1\nhxl.HXLIPMSetSerialConfigurationParameter 3 cc 0xc1\n");
  EXPECT_EQ(setSerialLineEditState(&table_, 1), 11u);
  EXPECT_EQ(Ledger(kSerialSet).size(), 1u);
  // Second run: the first write goes through, the second fails.
  EXPECT_EQ(setSerialLineEditState(&table_, 1), 11u);
  // 0x60 is line editing 0x20 plus bit 6 (0x40). The setter sends nothing to undo the first write
  // when the second one fails.
  EXPECT_EQ(Value("serial.2.29.0.0"), "6000");  // the first write stood: bit 6 stays set
  Faults("hxl.HXLIPMGetSerialConfigurationParameter 1.. cc 0xc1\n");
  // With a working read, 4800 gives 4, as in the table above; 11 here proves that the rate is
  // looked at after the read.
  EXPECT_EQ(setSerialBaudRate(&table_, 4800), 11u);  // the read fails first, whatever the rate
  EXPECT_EQ(setSerialNewLineSeq(&table_, 1), 11u);
  // Still the one write of the first call and the two of the second: neither setter wrote after
  // its failed read.
  EXPECT_EQ(Ledger(kSerialSet).size(), 3u);
}

TEST_F(SerialFlowTest, NewlineSequencesTraceTheBytesTheyWorkOn) {
  Set(kTerm, "0351");
  StartTrace();
  EXPECT_EQ(setSerialNewLineSeq(&table_, 2), 0u);
  EXPECT_EQ(setSerialInputNewLineSeq(&table_, 2), 0u);
  uint32_t sequence = 0;
  EXPECT_EQ(getSerialNewLineSeq(&table_, &sequence), 0u);
  const std::string out = StopTrace();
  EXPECT_EQ(sequence, 2u);
  // Each search starts where the previous line was found, so the lines must appear in this order.
  // Once one is missing, at is npos and the later searches fail too.
  size_t at = 0;
  // Output 2 on 0x51 keeps the low nibble 1 and gives 0x21. Input 2 then keeps the high nibble
  // 0x20 and gives 0x22, which the getter shifts right by four to return 2.
  for (const char* line : {": Seq input: 2\n", ": NewLineSeq1: 51\n", ": NewLineSeq2: 1\n", ": NewLineSeq3: 21\n",
                           ": NewLineSeq1: 20\n", ": NewLineSeq2: 22\n", ": Returned seq from IPMI: 22\n",
                           ": Shifter seq: 2\n", ": *pSeq to be returned to upper layer: 2\n"}) {
    at = out.find(line, at);
    EXPECT_NE(at, std::string::npos) << line;
  }
  EXPECT_EQ(Sent(kSerialSet), (S{"0321", "0322"}));
}

TEST_F(SerialFlowTest, ThePrivilegeLimitIsTheChannelAccessPairOfTheSerialChannel) {
  // The stored access byte 0xe2 goes out as 0x22: its top two bits are cleared, which in the IPMI
  // command means that the access settings stay unchanged.
  Set("chanaccess.2.nv", "e203");
  StartTrace();
  EXPECT_EQ(setSerialChanPrivLimit(&table_, 4), 0u);
  const std::string out = StopTrace();
  EXPECT_EQ(Args("hxl.HXLIPMGetChannelAccessInfo"), S{"channel=2 which=0x40"});
  EXPECT_EQ(Args("hxl.HXLIPMSetChannelAccessInfo"), (S{"channel=2", "channel=2"}));
  // Limit 4 is sent twice, as 0x44 for the non-volatile setting and then as 0x84 for the volatile
  // one; the top two bits choose the target.
  EXPECT_EQ(Sent("hxl.HXLIPMSetChannelAccessInfo"), (S{"2244", "2284"}));
  EXPECT_NE(out.find("\nHXLIPMSetChannelAccessInfo:\naccessChannelNumber: 0x02 \nchannelDataByte: 0x22 \n"
                     "channelLimits: 0x44 \n\n"),
            std::string::npos);
  uint32_t limit = 0;
  EXPECT_EQ(getSerialChanPrivLimit(&table_, &limit), 0u);
  EXPECT_EQ(limit, 4u);
  // Limit 0 is refused with 4, and the count below still shows the two earlier writes.
  EXPECT_EQ(setSerialChanPrivLimit(&table_, 0), 4u);
  EXPECT_EQ(Ledger("hxl.HXLIPMSetChannelAccessInfo").size(), 2u);
}

// ---- Serial over LAN ----

class SolTest : public ParamTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(SolTest, TheOperationChangesOnlyItsBits) { Check(GetParam(), kSolGet, kSolSet); }

// Interval and threshold share parameter 3, so setting one must send the other back as read: 20 is
// 0x14 and gives 1460, 50 is 0x32 and gives 0c32. The privilege setter keeps nothing of the old
// byte, so 0xc2 becomes 0x03, though its getter masks 0xc4 down to 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolTest,
    ::testing::Values(
        ParamCase{"EnableKeepsBits1To7", "sol.1.1.0.0", "02", Write<int32_t, setSolState>(1), 0, 0, S{"03"}, 1},
        ParamCase{"TwoDisables", "sol.1.1.0.0", "03", Write<int32_t, setSolState>(2), 0, 0, S{"02"}, 1},
        ParamCase{"StateRead", "sol.1.1.0.0", "fe", Read<uint32_t, getSolState>, 0, 0, S{}, 1},
        ParamCase{"Interval", "sol.1.3.0.0", "0c60", Write<uint8_t, setSolAccumInterval>(20), 0, 0, S{"1460"}, 1},
        ParamCase{"Threshold", "sol.1.3.0.0", "0c60", Write<uint8_t, setSolSendThld>(50), 0, 0, S{"0c32"}, 1},
        ParamCase{"IntervalZeroSendsNothing", "", "", Write<uint8_t, setSolAccumInterval>(0), 4, 0, S{}, 0},
        ParamCase{"ThresholdZeroSendsNothing", "", "", Write<uint8_t, setSolSendThld>(0), 4, 0, S{}, 0},
        ParamCase{"IntervalRead", "sol.1.3.0.0", "0c60", Read<uint8_t, getSolAccumInterval>, 0, 12, S{}, 1},
        ParamCase{"ThresholdRead", "sol.1.3.0.0", "0c60", Read<uint8_t, getSolSendThld>, 0, 0x60, S{}, 1},
        // Rate: mapped first, then written to the non-volatile and the volatile parameter.
        ParamCase{"RateZero", "", "", Write<uint64_t, setSolBaudRate>(0), 0, 0, S{"00", "00"}, 0},
        ParamCase{"Rate19200", "", "", Write<uint64_t, setSolBaudRate>(19200), 0, 0, S{"07", "07"}, 0},
        ParamCase{"Rate14400SendsNothing", "", "", Write<uint64_t, setSolBaudRate>(14400), 4, 0, S{}, 0},
        ParamCase{"RateCode5IsBadData", "sol.1.5.0.0", "05", Read<uint64_t, getSolBaudRate>, 13, 0, S{}, 1},
        ParamCase{"RateCode10", "sol.1.5.0.0", "0a", Read<uint64_t, getSolBaudRate>, 0, 115200, S{}, 1},
        // Privilege: checked after the read, written as the whole byte.
        ParamCase{"PrivilegeWrittenWhole", "sol.1.2.0.0", "c2", Write<int32_t, setSolMinReqPriv>(3), 0, 0, S{"03"}, 1},
        ParamCase{"Privilege5ReadThenRefused", "sol.1.2.0.0", "c2", Write<int32_t, setSolMinReqPriv>(5), 4, 0, S{}, 1},
        ParamCase{"Privilege1ReadThenRefused", "sol.1.2.0.0", "c2", Write<int32_t, setSolMinReqPriv>(1), 4, 0, S{}, 1},
        ParamCase{"PrivilegeRead", "sol.1.2.0.0", "c4", Read<uint32_t, getSolMinReqPriv>, 0, 4, S{}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

using SolFlowTest = ParamTest;

TEST_F(SolFlowTest, TheRateGoesToTheVolatileParameterOnlyAfterTheNonVolatileOne) {
  // The first rate change uses set requests 1 and 2, so this rule hits the parameter 5 write of
  // the second change.
  Faults("hxl.HXLIPMSetSOLConfigurationParameter 3 cc 0xc1\n");
  EXPECT_EQ(setSolBaudRate(&table_, 57600), 0u);
  EXPECT_EQ(Args(kSolSet), (S{"channel=1 param=0x05 len=1", "channel=1 param=0x06 len=1"}));
  EXPECT_EQ(setSolBaudRate(&table_, 9600), 11u);
  EXPECT_EQ(Ledger(kSolSet).size(), 3u);  // no parameter 6 write after the failed parameter 5 one
  EXPECT_EQ(Value("sol.1.5.0.0"), "09");
  EXPECT_EQ(Value("sol.1.6.0.0"), "09");
  uint64_t rate = 0;
  // The read goes to parameter 5, which still holds code 9 from the first change, hence 57600 and
  // not 9600.
  EXPECT_EQ(getSolBaudRate(&table_, &rate), 0u);
  EXPECT_EQ(rate, 57600u);
  EXPECT_EQ(Args(kSolGet), S{"channel=1 param=0x05 set=0 block=0 len=2"});
}

TEST_F(SolFlowTest, AFailedReadWritesNothingAndGives11WhateverThePrivilege) {
  Faults("hxl.HXLIPMGetSOLConfigurationParameter 1.. cc 0xc1\n");
  // The status is that of the failed read, because the privilege is judged only after it.
  EXPECT_EQ(setSolMinReqPriv(&table_, 9), 11u);
  EXPECT_EQ(setSolState(&table_, 1), 11u);
  EXPECT_EQ(setSolSendThld(&table_, 5), 11u);
  EXPECT_TRUE(Ledger(kSolSet).empty());
}

TEST_F(SolFlowTest, TheSolPairUsesSelectorsZeroAndNamesItselfInTraces) {
  uint8_t data[2] = {};
  StartTrace();
  Faults("hxl.HXLIPMGetSOLConfigurationParameter 1 cc 0xc1\n");
  // The caller passes a data length of 2, and the trace shows 3 being requested, the same extra
  // byte as in the serial reads.
  EXPECT_EQ(getSolCfgParam(table_.pPrivateData, 3, 2, data), 11u);
  const std::string out = StopTrace();
  EXPECT_NE(out.find("\ngetSolCfgParam:\n\n"), std::string::npos);
  EXPECT_NE(out.find("\nHXLIPMGetSOLConfigurationParameter:\nsolChannelNumber: 0x01\nparameterID: 0x03\n"
                     "setSelector: 0x00\nblockSelector: 0x00\nparameterDataLen: 0x03\n\n"),
            std::string::npos);
  EXPECT_NE(out.find("\nHXLIPMGetSOLConfigurationParameter IPMI Completion Code: 0xC1 -- Invalid Command\n"),
            std::string::npos);
  EXPECT_NE(out.find("\nQorIpmi::getSolCfgParam Return Code: 11 -- "), std::string::npos);
}

TEST_F(SolFlowTest, AMissingTableOrPointerGives4AndSendsNothing) {
  QorIpmi* none = nullptr;
  const std::vector<std::function<QorIpmiStatus()>> calls = {
      [&] { return setSolState(none, 1); },          [&] { return getSolState(&table_, nullptr); },
      [&] { return getSolAccumInterval(&table_, nullptr); }, [&] { return setSolBaudRate(none, 9600); },
      [&] { return getSolBaudRate(&table_, nullptr); }, [&] { return setSolMinReqPriv(none, 3); },
      [&] { return getSolMinReqPriv(&table_, nullptr); }, [&] { return getSolSendThld(&table_, nullptr); },
      [&] { return setSerialEchoCtrlState(none, 1); }, [&] { return getSerialBaudRate(&table_, nullptr); },
      [&] { return setSerialChanPrivLimit(none, 2); }, [&] { return getSerialChanPrivLimit(&table_, nullptr); },
      [&] { return getSerialNewLineSeq(&table_, nullptr); }, [&] { return setSerialFlowCtrl(none, 0x40); },
  };
  // Compared with an earlier count and not with zero, since setting up the table already leaves
  // requests in the ledger.
  const size_t before = Ledger("hxl").size();
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), 4u) << "call " << i;
  EXPECT_EQ(Ledger("hxl").size(), before);
}

}  // namespace
